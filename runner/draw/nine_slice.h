#pragma once
// Nine-slice settings of a sprite: four borders cut each frame into a 3 x 3 grid; drawn at
// another size the corners keep theirs while edges and centre stretch, repeat, mirror, show one
// tile or hide. The settings are a script object (prototype "NineSlice") whose properties
// scripts read and write; the triangles built for the last size and frame are kept, so a tiled
// layout is built once and then only copied.
#include <cstdint>
#include <vector>

#include "runner/core/object_base.h"

class CSprite;

enum : int32_t {
    NINESLICE_STRETCH = 0,
    NINESLICE_REPEAT = 1,
    NINESLICE_MIRROR = 2,
    NINESLICE_SINGLE = 3,
    NINESLICE_HIDE = 4,
};
// Indices of the tile modes.
enum : int { NINESLICE_LEFT = 0, NINESLICE_TOP = 1, NINESLICE_RIGHT = 2, NINESLICE_BOTTOM = 3, NINESLICE_CENTRE = 4 };

class CNineSliceData : public VXObjectBase {
public:
    CNineSliceData();
    ~CNineSliceData() override;
    void Free(bool keepMap) override;
    void ThreadFree(bool keepMap, GCContext* ctx) override;

    // The geometry settings of another object (borders, enabled, modes); the cache is rebuilt.
    void CopySettings(const CNineSliceData& other);

    // The frame into a rectangle of width x height (negative sizes mirror) at (x, y): with the
    // scaled origin at (x, y), or the rectangle's corner there when ignoreOrigin is set.
    void Draw(float x, float y, float width, float height, float angle, uint32_t colour, float alpha, int frame,
              CSprite* sprite, bool ignoreOrigin);
    void DrawComplex(float x, float y, float width, float height, float angle, uint32_t colour, float alpha, int frame,
                     CSprite* sprite, bool ignoreOrigin);
    void GenerateCacheData(float width, float height, int frame, CSprite* sprite);
    void DrawFromCache(float x, float y, float angle, uint32_t colour, float alpha, CSprite* sprite, bool ignoreOrigin);

    int32_t m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    bool m_enabled = false;
    int32_t m_tileMode[5] = {0, 0, 0, 0, 0};
    bool m_dirty = true;

    // The cache: the key it was built for and its triangles, positions relative to the drawing
    // position before the origin is applied.
    float m_cachedWidth = 0, m_cachedHeight = 0;
    int32_t m_cachedSprite = 0, m_cachedFrame = 0;
    float m_scaledOriginX = 0, m_scaledOriginY = 0;
    std::vector<float> m_positions;  // x, y per vertex
    std::vector<float> m_uvs;  // u, v per vertex
    int CacheVertexCount() const { return int(m_positions.size() / 2); }
};

// The accessors of the prototype's properties "left", "top", "right", "bottom", "enabled" and
// "tilemode". Getters take the index (ARRAY_INDEX_NO_INDEX for none) as their argument, setters
// the value and then the index.
#define NINESLICE_ACCESSOR(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
NINESLICE_ACCESSOR(NineSlice_prop_GetLeft);
NINESLICE_ACCESSOR(NineSlice_prop_SetLeft);
NINESLICE_ACCESSOR(NineSlice_prop_GetTop);
NINESLICE_ACCESSOR(NineSlice_prop_SetTop);
NINESLICE_ACCESSOR(NineSlice_prop_GetRight);
NINESLICE_ACCESSOR(NineSlice_prop_SetRight);
NINESLICE_ACCESSOR(NineSlice_prop_GetBottom);
NINESLICE_ACCESSOR(NineSlice_prop_SetBottom);
NINESLICE_ACCESSOR(NineSlice_prop_GetEnabled);
NINESLICE_ACCESSOR(NineSlice_prop_SetEnabled);
NINESLICE_ACCESSOR(NineSlice_prop_GetTilemode);
NINESLICE_ACCESSOR(NineSlice_prop_SetTilemode);
#undef NINESLICE_ACCESSOR

// The prototype every nine-slice object shares; made with the first object.
extern VXObjectBase* g_pNineSlicePrototype;

// Keeps a sprite's nine-slice object reachable while collection is on: a global object whose
// marking marks the object the sprite holds.
class Sprite_GCProxy : public VXObjectBase {
public:
    explicit Sprite_GCProxy(CSprite* sprite);
    ~Sprite_GCProxy() override;
    bool Mark4GC(uint32_t* bitmap, int bitCount) override;
    void Free(bool keepMap) override;
    void ThreadFree(bool keepMap, GCContext* ctx) override;
    // Forgets the sprite and stops being a root; the collector frees the proxy later.
    void Detach();

    CSprite* m_sprite;
};

// The geometry of one axis of the grid for a target size: where the three cells start and end
// in source pixels and in target pixels.
struct NineSliceAxis {
    float src[4];
    float dst[4];
    float centreScale;
};
NineSliceAxis NineSlice_Axis(float size, int32_t before, int32_t after, int32_t spriteSize);
