#pragma once
// What a room keeps of its layers: the list in ascending depth (drawn from the last), and the
// maps from layer ids, element ids and instance ids to layers and elements. Rooms derive from it,
// so the layer manager works on any room without knowing the rest of it.
#include <cstdint>

#include "runner/core/hash_map.h"

class CLayer;
struct CLayerElementBase;
struct CLayerInstanceElement;

// Element ids are handed out in sequence and a room places its instances in id order, so keys
// come in runs of consecutive ids. This key keeps each aligned run of 8 ids in consecutive entries
// (two cache lines) and spreads the runs as a multiplicative hash does, so placing thousands of
// instances walks the element tables nearly in order instead of touching a new line per key, and
// a dense range of ids still never collides. The run number takes in its own high bits first, so
// strides of a power of two (which leave a plain multiplicative hash's low bits all alike) spread
// too.
struct SLayerIdKey {
    int32_t id;
    SLayerIdKey(int32_t v) : id(v) {}
    operator int32_t() const { return id; }
};

template <>
struct CHashMapKeyTraits<SLayerIdKey, void> {
    static uint32_t Hash(SLayerIdKey k)
    {
        const uint32_t u = static_cast<uint32_t>(k.id);
        uint32_t run = u >> 3;
        run ^= (run >> 12) ^ (run >> 24);
        return 1u + ((u & 7u) | ((run * 0x9E3779B1u) << 3));
    }
    static bool Equal(SLayerIdKey a, SLayerIdKey b) { return a.id == b.id; }
};

struct SRoomLayers {
    CLayer* m_pFirstLayer = nullptr;
    CLayer* m_pLastLayer = nullptr;
    int32_t m_layerCount = 0;
    CHashMap<int32_t, CLayer*, 3> m_LayerLookup;
    CHashMap<SLayerIdKey, CLayerElementBase*, 7> m_ElementLookup;
    CLayerElementBase* m_pLastElementLookedUp = nullptr;  // one-entry cache of element lookups
    CHashMap<SLayerIdKey, CLayerInstanceElement*, 7> m_InstanceElementLookup;
};
