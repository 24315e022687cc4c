#pragma once
// A room's layers and their elements, as the room's per-step update and its saved state read
// them. The least form: the records only; the layer module builds, pools and draws them.
#include <cstdint>

class CInstance;
class CLayer;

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

struct CLayerElementBase {
    int32_t m_type = 0;
    int32_t m_id = -1;
    CLayerElementBase* m_flink = nullptr;
    CLayerElementBase* m_blink = nullptr;
    CLayer* m_layer = nullptr;
};

// A background on a layer: a sprite drawn tiled or stretched over the room.
struct CBackKV2 {
    bool visible = true;
    bool foreground = false;
    int32_t index = -1;  // sprite
    bool htiled = false, vtiled = false;
    float xscale = 1.0f, yscale = 1.0f;
    bool stretch = false;
    int32_t blend = 0xFFFFFF;
    float alpha = 1.0f;
    float imageIndex = 0.0f;
    float imageSpeed = 1.0f;
    int32_t speedType = LAYER_SPEED_PER_STEP;
};

struct CLayerBackgroundElement : CLayerElementBase {
    CBackKV2* m_pBackground = nullptr;
};

struct CLayerInstanceElement : CLayerElementBase {
    int32_t m_instanceID = -1;
    CInstance* m_pInstance = nullptr;
};

struct CLayerSpriteElement : CLayerElementBase {
    int32_t m_spriteIndex = -1;
    float m_imageIndex = 0.0f;
    float m_imageSpeed = 1.0f;
    int32_t m_speedType = LAYER_SPEED_PER_STEP;
    float m_imageScaleX = 1.0f, m_imageScaleY = 1.0f, m_imageAngle = 0.0f;
    uint32_t m_imageBlend = 0xFFFFFF;
    float m_imageAlpha = 1.0f;
    float m_x = 0.0f, m_y = 0.0f;
    float m_sequencePos = 0.0f, m_sequenceDir = 1.0f;  // the head, for a sprite driven by a sequence
};

struct CLayerTilemapElement : CLayerElementBase {
    int32_t m_tilesetIndex = -1;
    float m_x = 0.0f, m_y = 0.0f;
    int32_t m_mapWidth = 0, m_mapHeight = 0;
    float m_frame = 0.0f;
};

class CLayer {
public:
    int32_t m_id = -1;
    int32_t m_depth = 0;
    float m_xoffset = 0.0f, m_yoffset = 0.0f;
    float m_hspeed = 0.0f, m_vspeed = 0.0f;
    bool m_visible = true;
    bool m_dynamic = false;  // made at run time for a depth
    const char* m_pName = nullptr;
    CLayerElementBase* m_pFirstElement = nullptr;
    CLayerElementBase* m_pLastElement = nullptr;
    int32_t m_elementCount = 0;
    CLayer* m_pNext = nullptr;  // in the room's draw order
    CLayer* m_pPrev = nullptr;
};
