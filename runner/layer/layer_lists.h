#pragma once
// Linking elements into a layer's list and layers into a room's list; the counts follow.
#include <cmath>
#include <limits>

#include "runner/layer/layer.h"
#include "runner/layer/layer_room.h"

inline void Layer_UnlinkElement(CLayer* layer, CLayerElementBase* e)
{
    (e->m_blink ? e->m_blink->m_flink : layer->m_pFirstElement) = e->m_flink;
    (e->m_flink ? e->m_flink->m_blink : layer->m_pLastElement) = e->m_blink;
    e->m_flink = e->m_blink = nullptr;
    --layer->m_elementCount;
    if (e->m_type == LAYER_ELEMENT_INSTANCE) --layer->m_instanceElementCount;
}

// Links e after `after`, or at the front when `after` is null.
inline void Layer_LinkElementAfter(CLayer* layer, CLayerElementBase* after, CLayerElementBase* e)
{
    e->m_blink = after;
    e->m_flink = after ? after->m_flink : layer->m_pFirstElement;
    (e->m_flink ? e->m_flink->m_blink : layer->m_pLastElement) = e;
    (after ? after->m_flink : layer->m_pFirstElement) = e;
    ++layer->m_elementCount;
    if (e->m_type == LAYER_ELEMENT_INSTANCE) ++layer->m_instanceElementCount;
}

inline void Layer_AppendElement(CLayer* layer, CLayerElementBase* e)
{
    Layer_LinkElementAfter(layer, layer->m_pLastElement, e);
}

// Links a layer after `after`, or first when `after` is null.
inline void Layer_LinkAfter(SRoomLayers* room, CLayer* after, CLayer* layer)
{
    layer->m_pPrev = after;
    layer->m_pNext = after ? after->m_pNext : room->m_pFirstLayer;
    (layer->m_pNext ? layer->m_pNext->m_pPrev : room->m_pLastLayer) = layer;
    (after ? after->m_pNext : room->m_pFirstLayer) = layer;
    ++room->m_layerCount;
}

inline void Layer_Unlink(SRoomLayers* room, CLayer* layer)
{
    (layer->m_pPrev ? layer->m_pPrev->m_pNext : room->m_pFirstLayer) = layer->m_pNext;
    (layer->m_pNext ? layer->m_pNext->m_pPrev : room->m_pLastLayer) = layer->m_pPrev;
    layer->m_pNext = layer->m_pPrev = nullptr;
    --room->m_layerCount;
}

// A map entry replaced by the new value: the insertion replaces an entry the key has, so a new
// key (every element placed at room start) costs one probe, not a failed deletion and a probe.
template <class Map, class V>
void Layer_MapPut(Map& map, int32_t key, V value)
{
    map.Insert(key, value);
}

// The entry goes only when it names this value, so a stale caller cannot drop another's entry.
template <class Map, class V>
void Layer_MapDrop(Map& map, int32_t key, V value)
{
    auto* found = map.Find(key);
    if (found && *found == value) map.Delete(key);
}

// An instance's depth truncated toward zero, as the layer of that depth is found; depths past the
// range of a layer depth stay at its ends.
inline int Layer_DepthOf(float depth)
{
    if (std::isnan(depth)) return 0;
    if (depth >= 2147483520.0f) return std::numeric_limits<int>::max();
    if (depth <= -2147483648.0f) return std::numeric_limits<int>::min();
    return int(depth);
}
