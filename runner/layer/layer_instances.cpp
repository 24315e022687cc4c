// Instances on layers: one instance element each, at the head of its layer while the instance is
// active and at the tail while it is deactivated; depth changes move instances between layers.
#include <cmath>

#include "runner/core/console.h"
#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"
#include "runner/layer/layer_hooks.h"
#include "runner/layer/layer_lists.h"
#include "runner/layer/room_layers.h"

void CLayerManager::AddInstanceToLayer(SRoomLayers* room, CLayer* layer, CInstance* inst)
{
    if (!room || !layer || !inst || (inst->i_flags & INSTF_ON_LAYER)) return;
    CLayerInstanceElement** found = room->m_InstanceElementLookup.Find(inst->i_id);
    AttachInstance(room, layer, inst, found ? *found : nullptr);
}

void CLayerManager::AttachInstance(SRoomLayers* room, CLayer* layer, CInstance* inst, CLayerInstanceElement* e)
{
    const bool inDeactiveList = (inst->i_flags & INSTF_IN_DEACTIVE_LIST) != 0;
    if (e && e->m_pInstance) {
        if (rel_csol) rel_csol->Output("Attempting to add instance %d multiple times to a layer\n", inst->i_id);
        return;
    }
    // A stored element is taken again where it stands, so the instance's layer is that element's
    // layer: naming another would leave the instance's layer id pointing away from its element.
    const bool stored = e != nullptr && e->m_layer != nullptr;
    if (!e) {
        e = GetNewInstanceElement();
        e->m_id = m_CurrentElementID++;
        e->m_instanceID = inst->i_id;
    }
    CLayer* home = stored ? e->m_layer : layer;
    e->m_pInstance = inst;
    inst->i_layerid = home->m_id;
    inst->i_flags |= INSTF_ON_LAYER;
    inst->i_depth = float(home->m_depth);
    e->m_bRuntimeDataInitialised = true;
    if (!stored) AddElementToLayer(room, home, e, inDeactiveList);
    else if (inst->i_flags & INSTF_DEACTIVATED) UpdateInstanceActivation(room, inst);
}

void CLayerManager::PlaceInstance(SRoomLayers* room, CInstance* inst)
{
    if (!room || !inst) return;
    // The element the room's layer data stored for this id, if any: it decides the layer, and the
    // instance takes it over without a second search.
    CLayerInstanceElement** found = room->m_InstanceElementLookup.Find(inst->i_id);
    CLayerInstanceElement* e = found ? *found : nullptr;
    if (CLayer* layer = e && e->m_layer ? GetLayerFromID(room, e->m_layer->m_id) : nullptr) {
        if (!(inst->i_flags & INSTF_ON_LAYER)) AttachInstance(room, layer, inst, e);
        return;
    }
    if (!g_isPelk || (inst->i_flags & INSTF_ON_LAYER)) return;
    CLayer* layer = LayerForDepthOf(room, inst);
    // Making a layer leaves the element lookup as it was: the element found above still stands.
    if (layer) AttachInstance(room, layer, inst, e);
}

void CLayerManager::UpdateInstanceActivation(SRoomLayers* room, CInstance* inst)
{
    if (!room || !inst || !g_isPelk || !(inst->i_flags & INSTF_ON_LAYER)) return;
    CLayer* layer = GetLayerFromID(room, inst->i_layerid);
    CLayerInstanceElement** found = room->m_InstanceElementLookup.Find(inst->i_id);
    if (!layer || !found || !(*found)->m_layer) return;
    CLayerInstanceElement* e = *found;
    CLayer* home = e->m_layer;
    Layer_UnlinkElement(home, e);
    if (inst->i_flags & INSTF_DEACTIVATED) Layer_AppendElement(home, e);
    else Layer_LinkElementAfter(home, nullptr, e);
}

void CLayerManager::DropInstanceElement(SRoomLayers* room, CLayer* layer, CLayerInstanceElement* e)
{
    Layer_MapDrop(room->m_ElementLookup, e->m_id, e);
    Layer_MapDrop(room->m_InstanceElementLookup, e->m_instanceID, e);
    if (room->m_pLastElementLookedUp == e) room->m_pLastElementLookedUp = nullptr;
    Layer_UnlinkElement(layer, e);
    m_InstanceElementPool.ReturnToPool(e);
}

void CLayerManager::RemoveInstance(SRoomLayers* room, CInstance* inst)
{
    if (!inst) return;
    if (!(inst->i_flags & INSTF_ON_LAYER)) {
        // An instance whose on-layer bit was cleared behind the layers' back may still be named
        // by its element; that element must not outlive the instance.
        CLayerInstanceElement** found = room ? room->m_InstanceElementLookup.Find(inst->i_id) : nullptr;
        if (found && (*found)->m_pInstance == inst && (*found)->m_layer) {
            CLayer* layer = (*found)->m_layer;
            DropInstanceElement(room, layer, *found);
            if (layer->m_dynamic && layer->m_elementCount == 0) RemoveLayer(room, layer->m_id);
        }
        return;
    }
    CLayer* layer = GetLayerFromID(room, inst->i_layerid);
    if (layer) {
        RemoveInstanceFromLayer(room, layer, inst);
        if (!(inst->i_flags & INSTF_ON_LAYER)) return;
    }
    inst->i_flags &= ~INSTF_ON_LAYER;
    inst->i_layerid = -1;
}

void CLayerManager::RemoveInstanceFromLayer(SRoomLayers* room, CLayer* layer, CInstance* inst)
{
    if (!room || !layer || !inst || !(inst->i_flags & INSTF_ON_LAYER)) return;
    CLayerInstanceElement** found = room->m_InstanceElementLookup.Find(inst->i_id);
    if (!found || !(*found)->m_layer) return;
    CLayerInstanceElement* e = *found;
    if (e->m_layer != layer) {
        if (rel_csol)
            rel_csol->Output("Layer system integrity compromised, instance %d not on layer %d\n", inst->i_id,
                             layer->m_id);
        return;
    }
    DropInstanceElement(room, layer, e);
    inst->i_flags &= ~INSTF_ON_LAYER;
    inst->i_layerid = -1;
    if (layer->m_dynamic && layer->m_elementCount == 0) RemoveLayer(room, layer->m_id);
}

void CLayerManager::RemoveStorageInstanceFromLayer(SRoomLayers* room, CLayer* layer, int instanceId)
{
    if (!room || !layer || instanceId == -1) return;
    CLayerInstanceElement** found = room->m_InstanceElementLookup.Find(instanceId);
    if (!found || !(*found)->m_layer) return;
    CLayerInstanceElement* e = *found;
    if (e->m_layer != layer) {
        if (rel_csol)
            rel_csol->Output("Layer system integrity compromised, instance %d not on layer %d\n", instanceId,
                             layer->m_id);
        return;
    }
    DropInstanceElement(room, layer, e);
    if (layer->m_dynamic && layer->m_elementCount == 0) RemoveLayer(room, layer->m_id);
}

void CLayerManager::ChangeInstanceDepth(SRoomLayers* room, CInstance* inst)
{
    if (!room || !inst || !(inst->i_flags & INSTF_ON_LAYER)) return;
    CLayer* layer = GetLayerFromID(room, inst->i_layerid);
    if (!layer) return;
    const int depth = Layer_DepthOf(inst->i_depth);
    if (depth == layer->m_depth) return;
    // A dynamic layer that holds only this instance follows it over small moves.
    if (std::fabs(inst->i_depth - float(layer->m_depth)) < 20.0f && layer->m_dynamic && layer->m_elementCount == 1) {
        const CLayerElementBase* e = layer->m_pFirstElement;
        if (e->m_type == LAYER_ELEMENT_INSTANCE && static_cast<const CLayerInstanceElement*>(e)->m_pInstance == inst)
            ChangeLayerDepth(room, layer, depth, true);
        return;
    }
    RemoveInstanceFromLayer(room, layer, inst);
    inst->i_layerid = -1;
    AddInstance(room, inst);
}

void CLayerManager::ReserveInstanceElements(SRoomLayers* room, int more)
{
    if (!room || !g_isPelk || more <= 0) return;
    m_InstanceElementPool.Reserve(more);
    room->m_ElementLookup.Reserve(room->m_ElementLookup.GetUsedCount() + more);
    room->m_InstanceElementLookup.Reserve(room->m_InstanceElementLookup.GetUsedCount() + more);
}

int CLayerManager::GetLayerIDForInstance(SRoomLayers* room, int instanceId)
{
    if (!room) return -1;
    CLayerInstanceElement** found = room->m_InstanceElementLookup.Find(instanceId);
    if (!found || !(*found)->m_layer) return -1;
    return (*found)->m_layer->m_id;
}

int CLayerManager::GetInstanceLayerVariable(CInstance* inst)
{
    if (!inst || !(inst->i_flags & INSTF_ON_LAYER)) return -1;
    const CLayer* layer = GetLayerFromID(Layer_RunningRoom(), inst->i_layerid);
    // Layers made for a depth are the runner's own: scripts see no layer.
    return layer && !layer->m_dynamic ? layer->m_id : -1;
}

void CLayerManager::SetInstanceLayerVariable(CInstance* inst, int layerId)
{
    if (!inst) return;
    SRoomLayers* room = Layer_RunningRoom();
    RemoveInstance(room, inst);
    inst->i_layerid = layerId;
    if (CLayer* layer = GetLayerFromID(room, layerId)) AddInstanceToLayer(room, layer, inst);
}
