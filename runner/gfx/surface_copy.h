#pragma once
// A surface stretched over the whole of the view's target, put off as a copy the window can take.

// The whole surface drawn stretched to w x h at (x, y) in white and full alpha, by nearest texel
// and a whole number of pixels a texel, over all of the view's target: put off as a copy (see
// Graphics::PutOffStretchedCopy) and true; false, with nothing done, where the draw is needed.
bool GR_Surface_CopyStretched(int id, float x, float y, float w, float h);
