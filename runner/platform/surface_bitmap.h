#pragma once
// A surface's pixels as a CPU bitmap, for the code that keeps images as bitmaps.
class IBitmap;

// The w x h pixels of the surface at (x, y) as a new 32-bit bitmap the caller deletes, the part
// outside the surface transparent black; null when there is no such surface or no graphics.
IBitmap* GR_Surface_Screenshot_Bitmap(int id, int x, int y, int w, int h);
