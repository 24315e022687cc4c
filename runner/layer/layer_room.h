#pragma once
// What a room keeps of its layers: the list in ascending depth (drawn from the last), and the
// maps from layer ids, element ids and instance ids to layers and elements. Rooms derive from it,
// so the layer manager works on any room without knowing the rest of it.
#include <cstdint>

#include "runner/core/hash_map.h"

class CLayer;
struct CLayerElementBase;
struct CLayerInstanceElement;

struct SRoomLayers {
    CLayer* m_pFirstLayer = nullptr;
    CLayer* m_pLastLayer = nullptr;
    int32_t m_layerCount = 0;
    CHashMap<int32_t, CLayer*, 3> m_LayerLookup;
    CHashMap<int32_t, CLayerElementBase*, 7> m_ElementLookup;
    CLayerElementBase* m_pLastElementLookedUp = nullptr;  // one-entry cache of element lookups
    CHashMap<int32_t, CLayerInstanceElement*, 7> m_InstanceElementLookup;
};
