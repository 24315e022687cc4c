// Layers made, renamed, found, moved to other depths (merging dynamic layers) and removed; elements
// placed at a depth, found, moved and removed; the room the layer built-ins act on.
#include <strings.h>

#include <vector>

#include "runner/core/conversions.h"
#include "runner/core/memory.h"
#include "runner/core/strings.h"
#include "runner/instance/instance.h"
#include "runner/layer/layer_hooks.h"
#include "runner/layer/layer_lists.h"
#include "runner/layer/room_layers.h"

// The id and depth are set before the insertion, which sorts by one and files by the other. The
// name is duplicated because Release later frees a name that lies outside the game data.
CLayer* CLayerManager::AddLayer(SRoomLayers* room, int depth, const char* name)
{
    CLayer* layer = m_LayerPool.GetFromPool();
    layer->m_id = NewLayerID();
    layer->m_depth = depth;
    if (name) layer->m_pName = VXStrDup(name);
    InsertLayerIntoActiveList(room, layer);
    return layer;
}

// The dynamic mark decides much elsewhere: such a layer is removed when its last instance leaves,
// may merge with another dynamic layer in ChangeLayerDepth, and is reported to scripts as no
// layer. It has no name, so a search by name passes it over.
CLayer* CLayerManager::AddDynamicLayer(SRoomLayers* room, int depth)
{
    CLayer* layer = m_LayerPool.GetFromPool();
    layer->m_id = NewLayerID();
    layer->m_depth = depth;
    layer->m_dynamic = true;
    InsertLayerIntoActiveList(room, layer);
    return layer;
}

void CLayerManager::RenameLayer(CLayer* layer, const char* name)
{
    if (!layer) return;
    // A name from the game data block is only pointed at, so it is dropped without a free. A null
    // new name leaves the layer nameless.
    if (!Layer_InGameData(layer->m_pName)) VXFree(layer->m_pName);
    layer->m_pName = name ? VXStrDup(name) : nullptr;
}

// Takes the layer out of the room but leaves its elements and memory as they are; RecycleLayer
// does the rest.
void CLayerManager::UnlinkLayer(SRoomLayers* room, CLayer* layer)
{
    Layer_Unlink(room, layer);
    Layer_MapDrop(room->m_LayerLookup, layer->m_id, layer);
}

void CLayerManager::RecycleLayer(CLayer* layer)
{
    // Has to run before the record returns to the pool, which resets it and would lose the
    // pointers to the layer's own memory.
    layer->Release();
    m_LayerPool.ReturnToPool(layer);
}

void CLayerManager::RemoveLayer(SRoomLayers* room, int id)
{
    CLayer* layer = GetLayerFromID(room, id);
    // A removal started by a destroy event of this removal finds the layer being removed.
    if (!layer || layer->m_deleting) return;
    // Set before the first element goes, since destroy events can run from then on and may ask for
    // this same removal.
    layer->m_deleting = true;
    // The elements there when the removal began go with their instances. Destroy events may put
    // new instances on this layer; those only lose their layer, or a destroy event that makes
    // another instance here would keep the removal going for ever. Ids are never reused, so an
    // id found on this layer is one of the first elements.
    std::vector<int> ids;
    ids.reserve(size_t(layer->m_elementCount));
    // Ids are gathered instead of pointers because a destroy event may remove elements further on,
    // and their records may then serve as other elements.
    for (CLayerElementBase* e = layer->m_pFirstElement; e; e = e->m_flink) ids.push_back(e->m_id);
    for (int elementId : ids) {
        CLayer* owner = nullptr;
        CLayerElementBase* e = GetElementFromID(room, elementId, &owner);
        // An earlier destroy event may have removed this element or moved it to another layer; in
        // both cases it is no longer this removal's to take.
        if (e && owner == layer) RemoveElement(room, layer, e, true);
    }
    while (layer->m_pFirstElement) RemoveElement(room, layer, layer->m_pFirstElement, false);
    // Only now does the layer leave the room, so destroy events above could still find it by its
    // id.
    UnlinkLayer(room, layer);
    RecycleLayer(layer);
}

CLayer* CLayerManager::GetLayerFromID(SRoomLayers* room, int id)
{
    if (!room) return nullptr;
    CLayer** found = room->m_LayerLookup.Find(id);
    return found ? *found : nullptr;
}

// Letter case is ignored and the lowest depth wins: with "HUD" at depth 10 and "hud" at 50, either
// spelling finds the one at 10.
CLayer* CLayerManager::GetLayerFromName(SRoomLayers* room, const char* name)
{
    if (!room || !name) return nullptr;
    for (CLayer* l = room->m_pFirstLayer; l; l = l->m_pNext)
        if (l->m_pName && strcasecmp(l->m_pName, name) == 0) return l;
    return nullptr;
}

// A string is taken as a name even when it holds digits, so "12" looks for a layer called 12,
// while the number 12 looks for the id.
CLayer* CLayerManager::GetLayerFromArg(SRoomLayers* room, const RValue* arg)
{
    if (!room || !arg) return nullptr;
    RValue* v = const_cast<RValue*>(arg);
    if (KIND_RValue(v) == VALUE_STRING) return GetLayerFromName(room, VXStringText(v));
    return GetLayerFromID(room, VXGetInt32(v, 0));
}

// A missing layer gives -1, which is also a possible depth, so callers who must tell the two apart
// need GetLayerFromID.
int CLayerManager::GetLayerDepth(SRoomLayers* room, int id)
{
    CLayer* layer = GetLayerFromID(room, id);
    return layer ? layer->m_depth : -1;
}

// Ascending order lets the search stop at the first deeper layer. With depths 0, 50, 50 and 100,
// where only the second 50 is dynamic, asking for 50 gives the first 50, or the second when
// dynamicOnly is set.
CLayer* CLayerManager::GetLayerWithDepth(SRoomLayers* room, int depth, bool dynamicOnly)
{
    if (!room) return nullptr;
    for (CLayer* l = room->m_pFirstLayer; l && l->m_depth <= depth; l = l->m_pNext)
        if (l->m_depth == depth && (!dynamicOnly || l->m_dynamic)) return l;
    return nullptr;
}

int CLayerManager::GetNumLayersInRoom(SRoomLayers* room) { return room ? room->m_layerCount : 0; }

// Counts from 0 in ascending depth: with three layers, 0 to 2 name a layer and 3 gives null.
CLayer* CLayerManager::GetNthLayerInRoom(SRoomLayers* room, int n)
{
    if (!room || n < 0) return nullptr;
    CLayer* l = room->m_pFirstLayer;
    while (l && n-- > 0) l = l->m_pNext;
    return l;
}

// Hands all elements to the target by joining the two chains, so no element changes its record or
// id and the element lookups stay right. Only the layer each element and instance names must be
// rewritten. The caller must not use the merged layer afterwards.
void CLayerManager::MergeLayerInto(SRoomLayers* room, CLayer* layer, CLayer* target)
{
    for (CLayerElementBase* e = layer->m_pFirstElement; e; e = e->m_flink) {
        e->m_layer = target;
        if (e->m_type == LAYER_ELEMENT_INSTANCE)
            if (CInstance* inst = static_cast<CLayerInstanceElement*>(e)->m_pInstance) inst->i_layerid = target->m_id;
    }
    // An empty layer has no chain to join, and its null ends must not replace the target's.
    if (layer->m_pFirstElement) {
        layer->m_pFirstElement->m_blink = target->m_pLastElement;
        (target->m_pLastElement ? target->m_pLastElement->m_flink : target->m_pFirstElement) = layer->m_pFirstElement;
        target->m_pLastElement = layer->m_pLastElement;
        target->m_elementCount += layer->m_elementCount;
        target->m_instanceElementCount += layer->m_instanceElementCount;
    }
    // Emptied before it is recycled, so the pooled layer no longer leads to elements that now
    // belong to the target.
    layer->m_pFirstElement = layer->m_pLastElement = nullptr;
    layer->m_elementCount = 0;
    layer->m_instanceElementCount = 0;
    // The join leaves the target's deactivated instances in the middle: A, d1 joined by B, d2
    // gives A, d1, B, d2, and sorting makes it A, B, d2, d1.
    SortDeactivatedInstances(target);
    UnlinkLayer(room, layer);
    RecycleLayer(layer);
}

// The new depth is written first and the layer is then relinked only if its place no longer fits.
// When a merge happens the layer is gone on return and its instances name the target layer, so
// callers should not hold on to the pointer or the id.
void CLayerManager::ChangeLayerDepth(SRoomLayers* room, CLayer* layer, int depth, bool merge)
{
    if (!room || !layer || depth == layer->m_depth) return;
    const int old = layer->m_depth;
    layer->m_depth = depth;
    if (depth < old) {
        // Before the layers of the new depth, so drawn after them; never merged this way.
        CLayer* after = layer->m_pPrev;
        while (after && after->m_depth >= depth) after = after->m_pPrev;
        // The neighbour in front already fits, so the new depth alone is enough. Otherwise, in 0,
        // 50, 100, moving the last to 50 skips the old 50 and links the layer straight after 0.
        if (after == layer->m_pPrev) return;
        Layer_Unlink(room, layer);
        Layer_LinkAfter(room, after, layer);
        return;
    }
    CLayer* before = layer->m_pNext;
    for (; before; before = before->m_pNext) {
        // Both layers must be dynamic and the depths equal, so layers that scripts can see are not
        // merged. Tested before the break below, while the walk still covers layers of the new
        // depth.
        if (merge && layer->m_dynamic && before->m_dynamic && before->m_depth == depth) {
            MergeLayerInto(room, layer, before);
            return;
        }
        if (before->m_depth > depth) break;
    }
    // No layer had to be passed, so the place still fits. This also covers a layer that is already
    // last, where both are null.
    if (before == layer->m_pNext) return;
    Layer_Unlink(room, layer);
    // Goes behind layers of equal depth: in 0, 50, 100, moving the first to 50 without a merge
    // stops the walk at 100 and links the layer after the old 50. When no deeper layer exists it
    // goes last.
    Layer_LinkAfter(room, before ? before->m_pPrev : room->m_pLastLayer, layer);
}

void CLayerManager::ChangeLayerDepth(SRoomLayers* room, int id, int depth, bool merge)
{
    // An id that names no layer gives null here, and the other overload then does nothing.
    ChangeLayerDepth(room, GetLayerFromID(room, id), depth, merge);
}

// With useDynamicLayer unset, any layer at the depth will do but none is made: the result is then
// -1 and the element remains unplaced with the caller. With it set, only a dynamic layer is
// accepted, and one is made if needed.
int CLayerManager::AddNewElementAtDepth(SRoomLayers* room, int depth, CLayerElementBase* element, bool buildRuntimeData,
                                        bool useDynamicLayer)
{
    if (!room || !element) return -1;
    CLayer* layer = GetLayerWithDepth(room, depth, useDynamicLayer);
    if (!layer) {
        if (!useDynamicLayer) return -1;
        layer = AddDynamicLayer(room, depth);
    }
    return AddNewElement(room, layer, element, buildRuntimeData);
}

void CLayerManager::RemoveElement(SRoomLayers* room, int id, bool removeEmptyDynamicLayer, bool destroyInstance)
{
    CLayer* layer = nullptr;
    CLayerElementBase* e = GetElementFromID(room, id, &layer);
    if (!e || !layer) return;
    RemoveElement(room, layer, e, destroyInstance);
    // Only a dynamic layer goes with its last element; a layer of the room's own stays, even when
    // empty.
    if (removeEmptyDynamicLayer && layer->m_dynamic && layer->m_elementCount == 0) RemoveLayer(room, layer->m_id);
}

// Keeps the last element found, so repeated calls for one id skip the lookup. Whatever pools an
// element must clear that pointer, as RemoveElement and DropInstanceElement do. On a miss outLayer
// is not written, so callers set it to null first.
CLayerElementBase* CLayerManager::GetElementFromID(SRoomLayers* room, int id, CLayer** outLayer)
{
    if (!room) return nullptr;
    CLayerElementBase* e = room->m_pLastElementLookedUp;
    if (!e || e->m_id != id) {
        CLayerElementBase** found = room->m_ElementLookup.Find(id);
        if (!found) return nullptr;
        e = *found;
        room->m_pLastElementLookedUp = e;
    }
    if (outLayer) *outLayer = e->m_layer;
    return e;
}

// Walks just this one layer, so an element that sits on another layer of the room is not found.
CLayerElementBase* CLayerManager::GetElementFromID(CLayer* layer, int id)
{
    for (CLayerElementBase* e = layer ? layer->m_pFirstElement : nullptr; e; e = e->m_flink)
        if (e->m_id == id) return e;
    return nullptr;
}

// Layers are searched in ascending depth and each from its head, so of several elements with the
// same name the first in that order is returned.
CLayerElementBase* CLayerManager::GetElementFromName(SRoomLayers* room, const char* name, CLayer** outLayer)
{
    if (!room) return nullptr;
    for (CLayer* l = room->m_pFirstLayer; l; l = l->m_pNext)
        if (CLayerElementBase* e = GetElementFromName(l, name)) {
            if (outLayer) *outLayer = l;
            return e;
        }
    return nullptr;
}

CLayerElementBase* CLayerManager::GetElementFromName(CLayer* layer, const char* name)
{
    if (!layer || !name) return nullptr;
    for (CLayerElementBase* e = layer->m_pFirstElement; e; e = e->m_flink)
        if (e->m_pName && strcasecmp(e->m_pName, name) == 0) return e;
    return nullptr;
}

void CLayerManager::MoveElement(SRoomLayers* room, CLayerElementBase* element, CLayer* target)
{
    if (!room || !element || !target || element->m_layer == target) return;
    // The lookup entries stay in place: AddElementToLayer puts the same element under the same ids
    // again.
    if (element->m_layer) Layer_UnlinkElement(element->m_layer, element);
    CInstance* inst = nullptr;
    if (element->m_type == LAYER_ELEMENT_INSTANCE) {
        inst = static_cast<CLayerInstanceElement*>(element)->m_pInstance;
        if (inst) {
            // Set before UpdateInstanceActivation, which finds the layer through this id and
            // returns early without the on-layer bit.
            inst->i_layerid = target->m_id;
            inst->i_flags |= INSTF_ON_LAYER;
        }
    }
    AddElementToLayer(room, target, element, false);
    // The step above put the instance at the head as if it were active; this moves a deactivated
    // one to the tail.
    if (inst) UpdateInstanceActivation(room, inst);
}

// The flag makes a second call harmless: once cleaned, an element is skipped until its data is
// built again.
void CLayerManager::CleanElementRuntimeData(SRoomLayers* room, CLayerElementBase* element)
{
    if (!element || !element->m_bRuntimeDataInitialised) return;
    switch (element->m_type) {
    case LAYER_ELEMENT_INSTANCE:
        CleanInstanceElementRuntimeData(room, static_cast<CLayerInstanceElement*>(element));
        break;
    case LAYER_ELEMENT_OLD_TILEMAP:
        CleanOldTilemapElementRuntimeData(room, static_cast<CLayerOldTilemapElement*>(element));
        break;
    case LAYER_ELEMENT_SEQUENCE:
        CleanSequenceElementRuntimeData(room, static_cast<CLayerSequenceElement*>(element));
        break;
    default:
        break;
    }
    element->m_bRuntimeDataInitialised = false;
}

void CLayerManager::CleanInstanceElementRuntimeData(SRoomLayers*, CLayerInstanceElement* e)
{
    if (e->m_instanceID >= 0)
        if (CInstance* inst = CInstance::Find(e->m_instanceID)) {
            inst->i_flags &= ~INSTF_ON_LAYER;
            inst->i_layerid = -1;
        }
    // AttachInstance refuses an element that still names an instance, so clearing this lets a
    // stored element be taken again.
    e->m_pInstance = nullptr;
}

void CLayerManager::CleanOldTilemapElementRuntimeData(SRoomLayers*, CLayerOldTilemapElement* e)
{
    for (CTileSlab* s = e->m_slabs.m_pFirst; s;) {
        CTileSlab* next = s->m_pNext;
        m_TilePool.ReturnToPool(s);
        s = next;
    }
    // Emptied so that RemoveOldTilemapElement, which walks the same list, does not return these
    // blocks to the pool a second time.
    e->m_slabs = CTileSlabList();
}

void CLayerManager::CleanSequenceElementRuntimeData(SRoomLayers* room, CLayerSequenceElement* e)
{
    // The sequence instance itself belongs to the sequence manager, which frees it.
    if (room && g_LayerHooks.removeSequenceInstance) g_LayerHooks.removeSequenceInstance(room, e->m_id);
    // Needs no room, so the sequence instance is ended even when the step above was skipped; the
    // -1 below keeps it from being ended twice.
    if (e->m_instanceIndex >= 0 && g_LayerHooks.endSequenceInstance)
        g_LayerHooks.endSequenceInstance(e->m_instanceIndex);
    e->m_instanceIndex = -1;
}

// A target index that yields no room falls back to the running room, so null comes back only when
// there is no hook or no running room either.
SRoomLayers* CLayerManager::GetTargetRoomObj()
{
    if (!g_LayerHooks.room) return nullptr;
    if (m_nTargetRoom != -1)
        if (SRoomLayers* room = g_LayerHooks.room(m_nTargetRoom)) return room;
    return g_LayerHooks.room(-1);
}

// Empties the room without destroying instances: they only lose their layer, unlike in
// RemoveLayer, where the elements' instances are destroyed too.
void CLayerManager::CleanRoomLayers(SRoomLayers* room)
{
    if (!room) return;
    while (CLayer* layer = room->m_pFirstLayer) {
        while (layer->m_pFirstElement) RemoveElement(room, layer, layer->m_pFirstElement, false);
        // Leaves the layer's lookup entry in place, as all the lookups are cleared together once
        // the last layer is gone.
        Layer_Unlink(room, layer);
        RecycleLayer(layer);
    }
    room->m_LayerLookup.Clear();
    room->m_ElementLookup.Clear();
    room->m_InstanceElementLookup.Clear();
    room->m_pLastElementLookedUp = nullptr;
}
