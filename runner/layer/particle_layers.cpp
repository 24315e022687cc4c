// The layer services particle systems are placed with, on the running room's layers; the layer
// built-ins' target room answers which room a layer id or name names.
#include "runner/layer/layer_hooks.h"
#include "runner/layer/particle_hooks.h"
#include "runner/layer/room_layers.h"

namespace {

CLayerParticleElement* NewElement(int system)
{
    CLayerParticleElement* e = CLayerManager::GetNewParticleElement();
    e->m_systemID = system;
    return e;
}

// The room is checked before the element is made, so a call with no running room returns -1 and
// leaves no unplaced element behind.
int AddAtDepth(int depth, int system)
{
    SRoomLayers* room = Layer_RunningRoom();
    if (!room) return -1;
    return CLayerManager::AddNewElementAtDepth(room, depth, NewElement(system), true, true);
}

int AddToLayer(int layerId, int system)
{
    SRoomLayers* room = Layer_RunningRoom();
    // The layer is looked up first for the same reason: an element is made only once there is a
    // layer to hold it.
    CLayer* layer = CLayerManager::GetLayerFromID(room, layerId);
    if (!layer) return -1;
    return CLayerManager::AddNewElement(room, layer, NewElement(system), true);
}

void RemoveElement(int element)
{
    if (SRoomLayers* room = Layer_RunningRoom()) CLayerManager::RemoveElement(room, element, true, false);
}

// The lookup hands back the holding layer through its last argument; an element found without a
// layer also counts as -1.
int ElementLayer(int element)
{
    CLayer* layer = nullptr;
    if (!CLayerManager::GetElementFromID(Layer_RunningRoom(), element, &layer) || !layer) return -1;
    return layer->m_id;
}

// The outputs are written only on success. The name is the layer's own pointer, so a caller that
// needs it after the layer is gone must copy it.
bool LayerInfo(int layerId, int* depth, bool* dynamic, const char** name)
{
    const CLayer* layer = CLayerManager::GetLayerFromID(Layer_RunningRoom(), layerId);
    if (!layer) return false;
    *depth = layer->m_depth;
    *dynamic = layer->m_dynamic;
    *name = layer->m_pName;
    return true;
}

int FindLayer(const char* name)
{
    const CLayer* layer = CLayerManager::GetLayerFromName(Layer_RunningRoom(), name);
    return layer ? layer->m_id : -1;
}

int CreateLayer(const char* name, int depth)
{
    SRoomLayers* room = Layer_RunningRoom();
    return room ? CLayerManager::AddLayer(room, depth, name)->m_id : -1;
}

int TargetLayer(int layerId)
{
    SRoomLayers* target = CLayerManager::GetTargetRoomObj();
    if (!target || !CLayerManager::GetLayerFromID(target, layerId)) return 0;
    // Tells the caller whether the layer can take an element now (1) or belongs to a room that is
    // not running (2).
    return target == Layer_RunningRoom() ? 1 : 2;
}

// Searches the target room, so the id returned may belong to a room other than the running one;
// TargetLayer tells the two apart.
int TargetLayerByName(const char* name)
{
    const CLayer* layer = CLayerManager::GetLayerFromName(CLayerManager::GetTargetRoomObj(), name);
    return layer ? layer->m_id : -1;
}

}  // namespace

// Until this has run, the wrappers in the particle systems code find the hooks unset and answer
// -1, 0 or false.
void Layer_InstallParticleHooks()
{
    g_ParticleLayerHooks.addAtDepth = AddAtDepth;
    g_ParticleLayerHooks.addToLayer = AddToLayer;
    g_ParticleLayerHooks.removeElement = RemoveElement;
    g_ParticleLayerHooks.elementLayer = ElementLayer;
    g_ParticleLayerHooks.layerInfo = LayerInfo;
    g_ParticleLayerHooks.findLayer = FindLayer;
    g_ParticleLayerHooks.createLayer = CreateLayer;
    g_ParticleLayerHooks.targetLayer = TargetLayer;
    g_ParticleLayerHooks.targetLayerByName = TargetLayerByName;
}
