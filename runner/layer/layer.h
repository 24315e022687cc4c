#pragma once
// A room's layers and their elements. Every record lives in a pool of the layer manager
// (room_layers.h): a record handed out is in its new state, and a record given back is reset
// before it is reused.
#include <cstdint>

#include "runner/core/value.h"

class CInstance;
class CLayer;
class Layer_GCProxy;

enum : int32_t {
    LAYER_ELEMENT_BACKGROUND = 1,
    LAYER_ELEMENT_INSTANCE = 2,
    LAYER_ELEMENT_OLD_TILEMAP = 3,
    LAYER_ELEMENT_SPRITE = 4,
    LAYER_ELEMENT_TILEMAP = 5,
    LAYER_ELEMENT_PARTICLE_SYSTEM = 6,
    LAYER_ELEMENT_TILE = 7,
    LAYER_ELEMENT_SEQUENCE = 8,
};

// How an animation speed counts: frames a second (0) or frames a step (1).
enum : int32_t { LAYER_SPEED_PER_SECOND = 0, LAYER_SPEED_PER_STEP = 1 };

// An instance id that a room-built element keeps without ever naming a live instance; removing
// such an element never destroys anything.
constexpr int32_t LAYER_NO_DESTROY_INSTANCE = -14;

struct CLayerElementBase {
    int32_t m_type = 0;
    int32_t m_id = -1;
    bool m_bRuntimeDataInitialised = false;
    const char* m_pName = nullptr;  // borrowed
    CLayer* m_layer = nullptr;
    CLayerElementBase* m_flink = nullptr;
    CLayerElementBase* m_blink = nullptr;
};

// A background on a layer: a sprite drawn tiled or stretched over the room.
struct CBackKV2 {
    bool visible = false;
    bool foreground = false;
    int32_t index = 0;  // sprite
    bool htiled = false, vtiled = false;
    float xscale = 1.0f, yscale = 1.0f;
    bool stretch = false;
    int32_t blend = 0;
    float alpha = 0.0f;
    float imageIndex = 0.0f;
    float imageSpeed = 0.0f;
    int32_t speedType = LAYER_SPEED_PER_SECOND;
};

struct CLayerBackgroundElement : CLayerElementBase {
    CLayerBackgroundElement() { m_type = LAYER_ELEMENT_BACKGROUND; }
    CBackKV2* m_pBackground = nullptr;  // owned, made with new
};

struct CLayerInstanceElement : CLayerElementBase {
    CLayerInstanceElement() { m_type = LAYER_ELEMENT_INSTANCE; }
    int32_t m_instanceID = -1;
    CInstance* m_pInstance = nullptr;  // null for an element stored in a room that is not running
};

// A block of legacy tiles.
struct CTileSlot {
    float x = 0.0f, y = 0.0f;
    int32_t index = 0;  // sprite
    int32_t sourceLeft = 0, sourceTop = 0, width = 0, height = 0;
    float depth = 0.0f;
    int32_t id = 0;
    float xscale = 0.0f, yscale = 0.0f;
    uint32_t blend = 0;
    float alpha = 0.0f;
    bool visible = false;
};
constexpr int TILE_SLAB_SLOTS = 32;
struct CTileSlab {
    CTileSlot m_tiles[TILE_SLAB_SLOTS];
    int32_t m_used = 0;
    CTileSlab* m_pNext = nullptr;
    CTileSlab* m_pPrev = nullptr;
};
struct CTileSlabList {
    CTileSlab* m_pFirst = nullptr;
    CTileSlab* m_pLast = nullptr;
    int32_t m_count = 0;
};

struct CLayerOldTilemapElement : CLayerElementBase {
    CLayerOldTilemapElement() { m_type = LAYER_ELEMENT_OLD_TILEMAP; }
    void* m_pTiles = nullptr;  // owned tile storage block, made with VXAlloc
    int32_t m_tileCount = 0;
    CTileSlabList m_slabs;
};

struct CLayerSpriteElement : CLayerElementBase {
    CLayerSpriteElement() { m_type = LAYER_ELEMENT_SPRITE; }
    int32_t m_spriteIndex = -1;
    float m_sequencePos = 0.0f, m_sequenceDir = 1.0f;  // the head, for a sprite driven by a sequence
    float m_imageIndex = 0.0f;
    float m_imageSpeed = 1.0f;
    int32_t m_speedType = LAYER_SPEED_PER_SECOND;
    float m_imageScaleX = 1.0f, m_imageScaleY = 1.0f, m_imageAngle = 0.0f;
    uint32_t m_imageBlend = 0xFFFFFFFF;
    float m_imageAlpha = 1.0f;
    float m_x = 0.0f, m_y = 0.0f;
};

struct CLayerTilemapElement : CLayerElementBase {
    CLayerTilemapElement() { m_type = LAYER_ELEMENT_TILEMAP; }
    int32_t m_tilesetIndex = -1;
    float m_x = 0.0f, m_y = 0.0f;
    int32_t m_mapWidth = 0, m_mapHeight = 0;
    float m_frame = 0.0f;
    uint32_t* m_pTiles = nullptr;  // row-major tile-data words; owned unless inside the game data
    uint32_t m_tiledataMask = 0x7FFFFFFF;

    // Keeps the cells at their (column, row); cut cells are lost, new ones are empty.
    void Resize(int width, int height);
};

struct CLayerParticleElement : CLayerElementBase {
    CLayerParticleElement() { m_type = LAYER_ELEMENT_PARTICLE_SYSTEM; }
    int32_t m_systemID = -1;
};

struct CLayerTileElement : CLayerElementBase {
    CLayerTileElement() { m_type = LAYER_ELEMENT_TILE; }
    bool m_visible = false;
    int32_t m_index = -1;  // sprite
    float m_x = 0.0f, m_y = 0.0f;
    int32_t m_w = 0, m_h = 0;
    float m_xscale = 1.0f, m_yscale = 1.0f;
    float m_angle = 0.0f;
    uint32_t m_blend = 0xFFFFFFFF;
    float m_alpha = 1.0f;
    int32_t m_xo = 0, m_yo = 0;  // source left and top
};

struct CLayerSequenceElement : CLayerElementBase {
    CLayerSequenceElement() { m_type = LAYER_ELEMENT_SEQUENCE; }
    int32_t m_sequenceIndex = -1;
    int32_t m_instanceIndex = -1;  // the sequence instance
    float m_speedScale = 1.0f;
    int32_t m_speedType = 0;
    float m_scaleX = 1.0f, m_scaleY = 1.0f;
    float m_angle = 0.0f;
    uint32_t m_blend = 0xFFFFFFFF;
    float m_alpha = 1.0f;
    float m_x = 0.0f, m_y = 0.0f;
    float m_headPosition = 0.0f;
    uint32_t m_changeFlags = 0;
};

// The effect of an effect layer as the room data describes it.
struct CLayerEffectParam {
    char* name = nullptr;
    int32_t type = 0;  // 1, 2: 4-byte values; 3: bytes; 4: texts
    int32_t count = 0;
    void* values = nullptr;
};
struct CLayerEffectInfo {
    char* m_pEffectName = nullptr;
    int32_t m_numParams = 0;
    CLayerEffectParam* m_pParams = nullptr;

    CLayerEffectInfo() = default;
    CLayerEffectInfo(const CLayerEffectInfo& other);  // deep
    CLayerEffectInfo& operator=(const CLayerEffectInfo&) = delete;
    ~CLayerEffectInfo();
};

class CLayer {
public:
    int32_t m_id = -1;
    int32_t m_depth = 0;
    float m_xoffset = 0.0f, m_yoffset = 0.0f;
    float m_hspeed = 0.0f, m_vspeed = 0.0f;
    bool m_visible = true;
    bool m_deleting = false;  // while a removal runs
    bool m_dynamic = false;  // made at run time for a depth
    char* m_pName = nullptr;  // owned unless inside the game data
    RValue m_beginScript = MakeReal(-1);
    RValue m_endScript = MakeReal(-1);
    RValue m_effect = MakeUndefined();
    CLayerEffectInfo* m_pEffectInfo = nullptr;
    int32_t m_shaderID = -1;
    CLayerElementBase* m_pFirstElement = nullptr;
    CLayerElementBase* m_pLastElement = nullptr;
    int32_t m_elementCount = 0;
    // Of those, instances: a layer of nothing else has nothing to animate each step.
    int32_t m_instanceElementCount = 0;
    CLayer* m_pNext = nullptr;  // in the room's list, ascending depth
    CLayer* m_pPrev = nullptr;
    Layer_GCProxy* m_pGCProxy = nullptr;  // made by the first method value stored

    // A script index (-1 none) or a method value.
    void SetBeginScript(const RValue* v);
    void SetEndScript(const RValue* v);
    // Replaces the layer's effect value (undefined for none).
    void SetEffect(const RValue* v);
    void DetachProxy();

    // What a layer holds beyond its fields: its name, effect settings and script values. The pool
    // calls it before a layer is reset.
    void Release();

private:
    void StoreScript(RValue* slot, const RValue* v, const char* name);
    void StoreValue(RValue* slot, const RValue* v);
};
