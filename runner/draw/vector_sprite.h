#pragma once
// Vector sprites: a dictionary of pre-triangulated shapes and bitmaps and a timeline of frames,
// each frame a depth-ordered list of placed objects with a transform, a colour transform and an
// optional mask depth. The data comes triangulated; drawing only transforms vertices into fixed
// scratch buffers and hands them to the vertex batch, with anti-aliasing fringes when asked.
#include <cstdint>
#include <vector>

#include "runner/gfx/gl/matrix.h"

struct VXTPageEntry;

// Pixels per twip.
extern float g_SWF_twipscale;

enum : int32_t { SWF_ITEM_OTHER = 0, SWF_ITEM_SHAPE = 1, SWF_ITEM_BITMAP = 2 };
enum : int32_t { SWF_FILL_SOLID = 1, SWF_FILL_GRADIENT = 2, SWF_FILL_BITMAP = 3 };
enum : int32_t { SWF_GRADIENT_LINEAR = 0, SWF_GRADIENT_RADIAL = 1 };

struct SWF_GradientRecord {
    int32_t ratio;  // 0..255
    uint32_t colour;
};

// One fill style; which fields count depends on the type (any other type draws nothing).
struct SWF_FillStyle {
    int32_t type = 0;
    uint32_t colour = 0;  // solid
    int32_t gradientKind = 0;
    int32_t bitmapFillKind = 0;  // 0..3; 0 and 2 repeat the bitmap
    int32_t bitmapId = 0;
    int32_t bitmapIndex = -1;  // dictionary index of the bitmap, -1 when not found
    int32_t tpe = -1;  // the sprite's own page entry, -1 for a texture of its own
    vxMatrix matrix{};
    std::vector<SWF_GradientRecord> records;
    int32_t textureId = -1;  // gradients: made at load
};

struct SWF_Point {
    float x, y;
};

struct SWF_Mesh {
    int32_t first = 0;  // not used by drawing
    int32_t fillStyle = -1, lineStyle = -1;
    std::vector<SWF_Point> fillVerts;
    std::vector<uint16_t> edgePairs;  // kept, not drawn
    std::vector<uint16_t> fillTris;  // three indices a triangle
    std::vector<SWF_Point> lineVerts;
    std::vector<uint16_t> lineTris;
    std::vector<uint16_t> fillAAEdges;  // two indices an edge
    std::vector<SWF_Point> fillAAVecs;  // one a fill vertex
    std::vector<uint16_t> lineAAEdges;
    std::vector<SWF_Point> lineAAVecs;
};

struct SWF_SubShape {
    std::vector<SWF_FillStyle> fills;
    std::vector<uint32_t> lines;  // line styles: colours
    std::vector<SWF_Mesh> meshes;
};

struct SWF_DictionaryItem {
    int32_t type = SWF_ITEM_OTHER;
    int32_t id = 0;
    // Shapes.
    int32_t bounds[4] = {};
    std::vector<SWF_SubShape> subShapes;
    // Bitmaps.
    int32_t bitmapKind = 0;
    int32_t textureId = -1;
    int32_t tpe = -1;
    int32_t width = 0, height = 0;
    // The colour, alpha and palette blocks while the data is being built; null afterwards.
    const uint8_t* blocks[3] = {};
    uint32_t blockBytes[3] = {};
};

struct SWF_TimelineObject {
    int32_t type = 0;  // 0 draws nothing
    int32_t index = 0;  // dictionary index
    int32_t depth = 0;
    int32_t clipDepth = 0;  // above 0: a mask up to that depth
    int32_t multiply[4] = {256, 256, 256, 256};  // 256 is 1.0
    int32_t add[4] = {};
    int32_t add2[4] = {};  // 0, then the green, blue and alpha adds
    float bounds[4] = {};  // pixels
    vxMatrix matrix{};
};

struct SWF_Frame {
    std::vector<SWF_TimelineObject> objects;
    float bounds[4] = {};  // pixels
};

struct SWF_Timeline {
    std::vector<SWF_Frame> frames;
    int32_t first = 0;
    float bounds[4] = {};  // x min, x max, y min, y max in pixels
    int32_t maskWidth = 0, maskHeight = 0;
};

// What a vector sprite owns: its items, timeline and the page entries named by v8 data.
struct SVectorData {
    std::vector<SWF_DictionaryItem> items;
    SWF_Timeline timeline;
    std::vector<VXTPageEntry*> entries;  // into the game data
};

// What reading leaves pointing into the data, for the build to use before the data goes.
struct SVectorDataBlocks {
    int version = 4;
    const uint8_t* jpegTables = nullptr;
    uint32_t jpegTableBytes = 0;
    std::vector<const uint8_t*> masks;
    std::vector<uint32_t> maskBytes;
};

// Reads vector data (the bytes from `data` to `end`) into `out`. False for data that is cut short
// or names an item, style or vertex that is not there: such a sprite is refused rather than drawn
// from garbage. Bounds are in pixels once read.
bool VectorData_Read(const uint8_t* data, const uint8_t* end, SVectorData* out, SVectorDataBlocks* blocks);

// The gradient's colour at position p (0..255).
uint32_t VectorData_SampleGradient(const SWF_FillStyle& style, int p);
// The gradient's texels: 256 x 1 for a linear, 64 x 64 for a radial one; empty for another kind.
std::vector<uint32_t> VectorData_GradientTexels(const SWF_FillStyle& style, int* width, int* height);
// One collision mask of width x height bytes from its run-length bytes; the rest stays 0 and
// bytes past the mask are left out.
std::vector<uint8_t> VectorData_UnpackMask(const uint8_t* bytes, uint32_t count, int width, int height);
// Textures for the bitmaps (v below 8) and gradients; freed by VectorData_FreeTextures.
void VectorData_MakeTextures(SVectorData* data, const SVectorDataBlocks& blocks);
void VectorData_FreeTextures(SVectorData* data);
// The immediate shapes' masks drawn from data that is going are dropped, not drawn again: their
// marks stay in the stencil until it is next cleared.
void VectorData_ForgetShapeMasks(const SVectorData* data);
