// The drawing-event passes: each draw subtype runs over the room's drawable instances, layer by
// layer from the deepest in a room with layers, with every visible layer wrapped in its hooks.
#include <cstdint>

#include "runner/core/array.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/transform.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/instance/object_lists.h"
#include "runner/layer/layer.h"
#include "runner/layer/room_layers.h"
#include "runner/platform/window_control.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_draw.h"
#include "runner/run/drawing/room_draw_layer_hooks.h"
#include "runner/run/game_file/scripts.h"
#include "runner/script/js_call.h"

namespace {

constexpr uint32_t kEventDrawable = INSTF_DESTROYED | INSTF_DEACTIVATED | INSTF_VISIBLE;

// Made on first demand by Layer_ScriptInstance. Being set also marks that a layer script has run,
// which turns off QuickTest's shortcuts until Layer_DropScriptInstance clears it.
CInstance* s_layerScriptInstance = nullptr;

bool HasEvent(CInstance* inst, int type, int subtype)
{
    // Asked right before each event and not once per pass, as an earlier handler may have hidden
    // or destroyed the instance.
    return inst && inst->i_object && (inst->i_flags & kEventDrawable) == INSTF_VISIBLE &&
           inst->i_object->HasEventRecursive(type, subtype);
}

CInstance* FirstLive(int objectIndex)
{
    CObjectKV* object = Object_Lookup(objectIndex);
    if (!object || !object->m_Instances.head) return nullptr;
    CInstance* first = object->m_Instances.head->inst;
    return first && !(first->i_flags & INSTF_DESTROYED) ? first : nullptr;
}

// Stop: nothing can answer the event. Walk: go through the layers. Single: run the one instance
// found, on its own layer.
enum class Quick { Stop, Walk, Single };

// Spares the layer walk when no instance can answer: one object with one instance is run on
// its own layer, anything more takes the walk. Only while no layer script has run, since a
// layer's scripts must run for every pass once a game uses them.
Quick QuickTest(int type, int subtype, CInstance** single)
{
    // Subtypes outside the tables cannot be looked up, so they take the walk, which asks each
    // instance.
    if (s_layerScriptInstance || type < 0 || type >= OBJ_LIST_TYPES || subtype < 0 || subtype >= OBJ_LIST_SUBTYPES)
        return Quick::Walk;
    // The number of objects with this event, not of instances. One object with one instance gives
    // Single, one object with three gives Walk, and two objects give Walk as soon as either has a
    // live first instance.
    int n = obj_numb_event[type][subtype];
    if (n < 1) return Quick::Stop;
    const SObjectIndexArray& objects = obj_has_event[type][subtype];
    if (n > 1) {
        for (int i = 0; i < n && objects.items; ++i)
            if (FirstLive(objects.items[i])) return Quick::Walk;
        return Quick::Stop;
    }
    CInstance* first = objects.items ? FirstLive(objects.items[0]) : nullptr;
    if (!first) return Quick::Stop;
    if (Object_Lookup(objects.items[0])->m_Instances.count > 1) return Quick::Walk;
    *single = first;
    return Quick::Single;
}

void SetLayerDepth(const CLayer* layer) { GR_3D_Set_Depth(float(Layer_DrawDepth(layer))); }

// The instance elements lead a layer's element list: the walk stops at the first other element
// and at the first deactivated instance, whose elements stand after the active ones.
bool WalkLayerInstances(CLayer* layer, int type, int subtype, bool setDepth, bool clearFirst, bool* cleared)
{
    bool ran = false;
    for (CLayerElementBase* e = layer->m_pFirstElement; e && e->m_type == LAYER_ELEMENT_INSTANCE;) {
        // Read first, since the handler may remove this element from the layer.
        CLayerElementBase* next = e->m_flink;
        CInstance* inst = static_cast<CLayerInstanceElement*>(e)->m_pInstance;
        if (inst) {
            if (inst->i_flags & INSTF_DEACTIVATED) break;
            if (HasEvent(inst, type, subtype)) {
                // The flag belongs to the whole pass, so the window is cleared once, before the
                // first handler on any layer, and not at all if none runs.
                if (clearFirst && !*cleared) {
                    GR_Draw_Clear(GR_Window_Get_Color());
                    *cleared = true;
                }
                // Set again for each instance, because the previous handler may have changed the
                // depth.
                if (setDepth) SetLayerDepth(layer);
                Perform_Event(inst, inst, type, subtype);
                ran = true;
            }
        }
        e = next;
    }
    return ran;
}

bool RunPass(const tagVXRECT* rect, int type, int subtype, bool setDepth, bool clearFirst)
{
    // The shared body of the draw passes. Handlers see these extents as the current view. The
    // result tells whether the window was cleared, not whether a handler ran; Draw_Room uses it to
    // decide on its own clear.
    g_roomExtents[0] = rect->left, g_roomExtents[1] = rect->top;
    g_roomExtents[2] = rect->right, g_roomExtents[3] = rect->bottom;
    DirtyRoomExtents();
    CRoom* room = Run_Room;
    if (!room) return false;
    bool cleared = false;
    auto clear = [&] {
        if (clearFirst && !cleared) {
            GR_Draw_Clear(GR_Window_Get_Color());
            cleared = true;
        }
    };
    if (room->m_layerCount == 0) {
        // No object has the event: nothing in the room can answer it.
        if (type >= 0 && type < OBJ_LIST_TYPES && subtype >= 0 && subtype < OBJ_LIST_SUBTYPES &&
            obj_numb_event[type][subtype] < 1)
            return false;
        // In drawing order, as the draw itself: the deepest first, which is the active list's
        // tail (it runs in ascending depth from its head).
        for (CInstance* inst = room->m_Active.tail; inst;) {
            CInstance* next = inst->i_activeprev;
            if (HasEvent(inst, type, subtype)) {
                clear();
                Perform_Event(inst, inst, type, subtype);
            }
            inst = next;
        }
        return cleared;
    }
    CInstance* single = nullptr;
    switch (QuickTest(type, subtype, &single)) {
    case Quick::Stop:
        return false;
    case Quick::Single: {
        CLayer* layer = CLayerManager::GetLayerFromID(room, single->i_layerid);
        if (!layer || !layer->m_visible) return false;
        Layer_HooksBegin(layer, type, subtype);
        // Tested again because the begin hook can run a script that changes the instance. The end
        // hook runs either way, so the hooks stay paired.
        if (HasEvent(single, type, subtype)) {
            clear();
            if (setDepth) SetLayerDepth(layer);
            Perform_Event(single, single, type, subtype);
        }
        Layer_HooksEnd(layer, type, subtype);
        return cleared;
    }
    case Quick::Walk:
        break;
    }
    // From the last layer, the deepest, towards the front. The previous layer is read before the
    // hooks and handlers run, as they may change the list.
    for (CLayer* layer = room->m_pLastLayer; layer;) {
        CLayer* prev = layer->m_pPrev;
        if (layer->m_visible) {
            Layer_HooksBegin(layer, type, subtype);
            if (setDepth) SetLayerDepth(layer);
            WalkLayerInstances(layer, type, subtype, setDepth, clearFirst, &cleared);
            Layer_HooksEnd(layer, type, subtype);
        }
        layer = prev;
    }
    return cleared;
}

}  // namespace

void ExecuteDrawEvent(const tagVXRECT* rect, int type, int subtype) { RunPass(rect, type, subtype, true, false); }

bool DrawEventPassIsEmpty(int type, int subtype)
{
    // True promises that the pass would run nothing, which lets Draw_Room put off its clear. False
    // promises less: a walk may still find no instance to run, or the single instance may sit on a
    // hidden layer.
    const CRoom* room = Run_Room;
    if (!room) return true;
    if (room->m_layerCount == 0)
        return type >= 0 && type < OBJ_LIST_TYPES && subtype >= 0 && subtype < OBJ_LIST_SUBTYPES &&
               obj_numb_event[type][subtype] < 1;
    CInstance* single = nullptr;
    return QuickTest(type, subtype, &single) == Quick::Stop;
}

bool ExecutePreDrawEvent(const tagVXRECT* rect, int type, int subtype, bool clearFirst)
{
    // Leaves the depth alone, unlike ExecuteDrawEvent, and can clear the window before the first
    // handler.
    return RunPass(rect, type, subtype, false, clearFirst);
}

CInstance* Layer_ScriptInstance()
{
    if (!s_layerScriptInstance) s_layerScriptInstance = CInstance::Alloc(0.0f, 0.0f, 0, g_DummyObjectIndex, false);
    return s_layerScriptInstance;
}

void Layer_DropScriptInstance()
{
    if (!s_layerScriptInstance) return;
    // Under garbage collection the instance is only unlinked and left to the collector; otherwise
    // it is deleted here. Clearing the pointer lets a later script make a new one.
    if (g_fGarbageCollection) s_layerScriptInstance->DisconnectFromLists();
    else delete s_layerScriptInstance;
    s_layerScriptInstance = nullptr;
}

void ExecuteLayerScript(int layerId, const RValue* script, int type, int subtype)
{
    // Runs a layer's script, given as a function object or a script index. A null or undefined
    // script returns before any state is touched.
    if (!script || KIND_RValue(script) == VALUE_UNDEFINED) return;
    // The script sees the layer's id as Current_Object. Layer scripts run in the middle of a draw
    // pass, so the three values are saved and put back for the code around it.
    int object = Current_Object, eventType = Current_Event_Type, eventNumber = Current_Event_Number;
    Current_Object = layerId;
    Current_Event_Type = type;
    Current_Event_Number = subtype;
    RValue result = MakeUndefined();
    if (KIND_RValue(script) == VALUE_OBJECT) {
        RValue fn = *script;
        Call_RValue(Layer_ScriptInstance(), &result, &fn, 0, nullptr);
    } else {
        int index = int(VXGetReal(const_cast<RValue*>(script), 0));
        // -1 means no script is set; the flow still reaches the restore below.
        if (index != -1) {
            if (g_fIsJSProject) {
                auto* global = reinterpret_cast<CInstance*>(g_pGlobal);
                Script_Perform(index, global, global, 0, &result, nullptr);
            } else {
                CInstance* self = Layer_ScriptInstance();
                // One instance serves every layer, so it is tied to this layer for the call and
                // released after it.
                self->i_flags |= INSTF_ON_LAYER;
                self->i_layerid = layerId;
                Script_Perform(index, self, self, 0, &result, nullptr);
                self->i_flags &= ~INSTF_ON_LAYER;
                self->i_layerid = -1;
            }
        }
    }
    // The script's result is not used, but it may hold a reference that has to be released.
    FREE_RValue(&result);
    Current_Object = object;
    Current_Event_Type = eventType;
    Current_Event_Number = eventNumber;
}
