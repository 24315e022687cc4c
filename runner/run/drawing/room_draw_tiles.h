#pragma once
// Putting tiles of a tileset on screen: the texture coordinates of a tileset, one tile with its
// orientation bits, and a whole tilemap element. The layer drawing and the script built-ins
// share these, so a rotated tile lands in the same place whichever of them draws it.
#include <cstdint>

class CBackground;
class CLayer;
struct CLayerTilemapElement;
struct Texture;
struct tagVXRECT;

// A tileset's place on its texture. Batched: the tile rectangles can be read straight off the
// texture (one quad per tile into the vertex batch); else the tileset's page entry is trimmed
// and each tile draws through the background's part draw.
struct STilesetUV {
    Texture* texture = nullptr;
    float uStart = 0, vStart = 0;
    float tileU = 0, tileV = 0;
    float stepU = 0, stepV = 0;
    float scaleU = 1, scaleV = 1;
    bool batched = false;
};
// False (texture null) when the tileset has no texture to draw from.
bool CalcLayerTilemapParams(const CBackground* tileset, STilesetUV* out);

// The texture corners of a tile quad, in the order top-left, top-right, bottom-left,
// bottom-right: mirror and flip reverse the image, then rotate turns it clockwise.
struct STileUV {
    float u[4], v[4];
};
STileUV Tile_Corners(uint32_t tileData, float uL, float vT, float uR, float vB);

// Where the part draw of one tile starts, relative to the tile's top-left corner, so that the
// mirrored, flipped or turned image covers the cell from its top-left corner. A turned tile is
// tile height wide and tile width high.
struct STileOffset {
    float dx, dy;
};
STileOffset Tile_PartOffset(uint32_t tileData, int tileWidth, int tileHeight);

// The image id a tile data word shows at a frame (masked by the global mask), 0 for none.
int Tile_ImageId(const CBackground* tileset, uint32_t tileData, int frame);

// One tile at (x, y); batched tiles at the depth given, part-drawn ones at the drawing depth.
void DrawTile(const tagVXRECT* rect, CBackground* tileset, uint32_t tileData, int frame, float x, float y, float depth);
// A tilemap element: with a layer at the layer's offset plus the element's position (cells
// outside the rect are skipped), without one at (x, y) and depth.
void DrawLayerTilemapElement(const tagVXRECT* rect, CLayer* layer, CLayerTilemapElement* element, float x, float y,
                             float depth);

// The script built-ins that draw tiles, which the layer module's table calls, and the tilesets
// as the layer model sees them.
void TileDraw_Install();
