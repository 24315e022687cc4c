#pragma once
// The transform of one evaluated track, and how a node's values take in its parent's.
#include "runner/gfx/gl/matrix.h"

struct TrackEval;

// m = m x (move by minus the origin, scale, rotate, move to the position): the origin point lands
// on (x, y), and a point goes through the old m first.
void MultiplyTrackMatrix(vxMatrix& m, float x, float y, float scalex, float scaley, float rotation, float xorigin,
                         float yorigin);

// A parent's colour, audio and image values combined into a child's; positions, rotations, scales
// and origins chain through the matrices instead.
void MergeParentValues(TrackEval& node, const TrackEval& parent);
