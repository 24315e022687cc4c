// Checks made before any input reaches the library. Debian's build of the library keeps its
// assertions, which end the process on inputs they refuse; every such input is tested here
// first, so a script meets an error report instead.
#pragma once

#include <cmath>

#include <box2d/box2d.h>

// Whether the library makes a polygon of these points: after welding points closer than half the
// linear slop, the convex hull must keep three points and enclose an area.
bool Physics_PolygonAccepted(const b2Vec2* points, int count);
// Whether the library makes a chain of these points: two at least (three for a loop), each at
// least the linear slop from the one before.
bool Physics_ChainAccepted(const b2Vec2* points, int count, bool loop);
// Whether the library makes an edge: its ends at least the linear slop apart.
bool Physics_EdgeAccepted(const b2Vec2& a, const b2Vec2& b);

inline bool Physics_Finite(float v) { return std::isfinite(v); }
