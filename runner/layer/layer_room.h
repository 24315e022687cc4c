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
// come in runs of consecutive ids. This key keeps each aligned run of 16 ids in consecutive
// entries and scatters the runs: placing thousands of instances walks the element tables in
// order instead of touching a new cache line per key, while ids far apart (or strided) still
// spread over the table.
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
        return 1u + ((u & 15u) | (((u >> 4) * 0x9E3779B1u) << 4));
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
