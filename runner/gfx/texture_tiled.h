#pragma once
// Drawing a texture, or the image of a texture-page entry, repeated across and down the view.
#include <cstdint>

struct VXTPageEntry;

// Whether a camera that is not a 2D one draws the frame (new generation only). Unset, none does.
// A 3D view has no edges on the room to tile to, so a page entry is then drawn once.
extern bool (*g_pfnTileCamera3D)();

// At most this many tiles are written by one call: a scale small enough to make sub-pixel tiles
// would otherwise ask for more vertices than memory holds.
constexpr int64_t kMaxTilesPerDraw = 1 << 20;

// A bare slot: tiles step by the slot's size times the scale (whole pixels) and cover the region
// (left, top, width, height); origin in slot pixels. One colour.
bool GR_Texture_Draw_Tiled(int id, float xo, float yo, float x, float y, float xs, float ys, bool htile, bool vtile,
                           float regionLeft, float regionTop, float regionW, float regionH, uint32_t colour,
                           float alpha);
// A page entry: tiles step by the untrimmed size times the scale and cover the room extents of
// the view; the origin and the region are not used.
bool GR_Texture_Draw_Tiled(VXTPageEntry* e, float xo, float yo, float x, float y, float xs, float ys, bool htile,
                           bool vtile, float regionLeft, float regionTop, float regionW, float regionH, uint32_t colour,
                           float alpha);
