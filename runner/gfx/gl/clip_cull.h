#pragma once
// Triangles of a list that lie wholly beyond one side of the clip volume draw no fragment, yet a
// single vertex out of bounds sends the whole draw down the rasteriser's clipping path, where each
// of its triangles is taken through the clipper one by one: a batch of text with one row scrolled
// off the edge costs several times what its visible triangles do. Leaving such triangles out
// before the draw keeps the rest of the list on the fast path, with the very same pixels.

// Removes the triangles of `count` vertices of a triangle list (`stride` bytes apart, each
// starting with its position as three floats) whose three corners, placed by `wvp` (the 16
// floats of the world-view-projection matrix, column by column), lie beyond one and the same
// side, left, right, top or bottom, of the clip volume; returns the vertices left, in their
// order. Depth is not looked at (a clamp of depth keeps what its planes would clip), nor is a
// corner near a side: one within rounding of it stays. A trailing partial triangle is kept.
int ClipCull_Remove(unsigned char* vertices, int count, int stride, const float* wvp);
