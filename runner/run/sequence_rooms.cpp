/*
 * Joins the sequence module to the room, its layers and its object instances. Sequences_Install
 * fills the hook tables, through which sequence instances are started and ended for layer elements
 * and object instances are reached by id. Sequences_UpdateRoom advances the running room's
 * sequence instances while their messages gather, then has the messages processed, with
 * DeliverMessage as the installed receiver. BuildRoomSequences turns the sequence list of a room
 * record into elements on a layer of their own.
 */
#include "runner/run/sequence_rooms.h"

#include <algorithm>

#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"
#include "runner/core/timing.h"
#include "runner/data/ds_native.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/layer/layer.h"
#include "runner/layer/layer_hooks.h"
#include "runner/layer/room_layers.h"
#include "runner/run/game_builtins.h"
#include "runner/run/game_data.h"
#include "runner/run/room.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_events.h"
#include "runner/sequence/sequence_instance.h"
#include "runner/sequence/sequence_manager.h"
#include "runner/sequence/sequence_update.h"

namespace {

int StartSequenceInstance(SRoomLayers* room, int elementId, int sequence, float head, float speedScale)
{
    CSequenceInstance* instance = g_SequenceManager.GetNewInstance();
    if (!instance) return -1;
    instance->m_sequence = sequence;
    instance->m_headPosition = head;
    // Both heads start at the same place, so the first update does not see a jump from 0 as
    // distance travelled.
    instance->m_lastHeadPosition = head;
    if (g_SequenceManager.GetSequenceFromID(sequence)) instance->m_speedScale = speedScale;
    instance->m_elementID = elementId;
    // Sequences_UpdateRoom walks this list of element ids, so an instance started without a room
    // is not advanced by it.
    if (room) static_cast<CRoom*>(room)->AddSeqInstance(elementId);
    return instance->m_id;
}

void EndSequenceInstance(int id) { g_SequenceManager.FreeInstance(g_SequenceManager.GetInstanceFromID(id)); }

// An instance marked destroyed can still be found by id; it is treated as gone, so the hooks below
// neither flag it nor destroy it twice.
CInstance* LiveInstance(int id)
{
    CInstance* inst = CInstance::Find(id);
    return inst && !(inst->i_flags & INSTF_DESTROYED) ? inst : nullptr;
}

VXObjectBase* InstanceObject(int id) { return LiveInstance(id); }

// The owner serves just as a yes or no: non-null sets the flag, null clears it.
void SetInSequence(int id, CSequenceInstance* owner)
{
    CInstance* inst = LiveInstance(id);
    if (!inst) return;
    if (owner) inst->i_flags |= INSTF_IN_SEQUENCE;
    else inst->i_flags &= ~uint32_t(INSTF_IN_SEQUENCE);
}

void DestroyInstance(int id)
{
    if (CInstance* inst = LiveInstance(id)) Command_Destroy(inst);
}

bool SpriteOrigin(int sprite, float* xorigin, float* yorigin)
{
    if (!Sprite_Exists(sprite)) return false;
    CSprite* s = Sprite_Data(sprite);
    *xorigin = float(s->m_xorigin);
    *yorigin = float(s->m_yorigin);
    return true;
}

constexpr int kEventOther = 7, kBroadcastMessage = 76;

// One message: every instance that existed when it was raised gets the broadcast message event,
// with the event data map describing it for the length of the delivery.
void DeliverMessage(int elementId, const char* message)
{
    // Each of the three entries is a key, a number and a text; a null text makes the entry a
    // number, as for "element_id".
    g_Generic_EventData = CreateDsMap(3, "event_type", 0.0, "sequence event", "element_id", double(elementId), nullptr,
                                      "message", 0.0, message);
    // Taking the counter also advances it. If it stood at 41, raisedAt is 41 and an instance
    // created by a handler gets 42 or more, so it does not receive this message.
    const uint64_t raisedAt = CInstance::ms_CurrentCreateCounter++;
    for (CInstance* inst = g_pRunInstances ? g_pRunInstances->m_Active.head : nullptr; inst;) {
        // The next link is read before the event runs, because the handler may destroy this
        // instance or take it off the list.
        CInstance* next = inst->i_activenext;
        if (!(inst->i_flags & (INSTF_DESTROYED | INSTF_DEACTIVATED)) && inst->i_createcounter <= raisedAt)
            Perform_Event(inst, inst, kEventOther, kBroadcastMessage);
        inst = next;
        // A handler may leave no running room behind, and the walk must not go on through its
        // list.
        if (!g_pRunInstances) break;
    }
    if (g_Generic_EventData >= 0) DestroyDsMap(g_Generic_EventData);
    g_Generic_EventData = -1;
}

}  // namespace

void Sequences_UpdateRoom()
{
    CRoom* room = Run_Room;
    if (!room) return;
    const float fps = float(g_GameTimer.GetFPS());
    // Messages left from before are dropped, so the processing at the end sees those of this
    // update alone.
    ResetMessageEvents();
    // The list may change under the walk only through events, which this update does not fire.
    for (int i = 0; i < room->m_seqInstanceCount; ++i) {
        auto* e = static_cast<CLayerSequenceElement*>(CLayerManager::GetElementFromID(room, room->m_pSeqInstances[i]));
        if (!e || e->m_type != LAYER_ELEMENT_SEQUENCE) continue;
        CSequenceInstance* instance = g_SequenceManager.GetInstanceFromID(e->m_instanceIndex);
        if (!instance) continue;
        // The change is reported to one update and then cleared. An element without an instance
        // skips both steps, so its change stays pending until it has one.
        SequenceInstance_Update(instance, fps, e->m_changeFlags != 0);
        e->m_changeFlags = 0;
    }
    // Delivery waits until the walk is over because handlers run game code, which may add or
    // remove sequence elements.
    ProcessMessageEvents();
}

// The room record's list is a count and that many sequence ids; the list's offset came from the
// file unchecked, so it is checked here before it is read.
void CSequenceManager::BuildRoomSequences(CRoom* room, const unsigned char* list)
{
    if (!room || !list || !GameData_InFile(list, 4)) return;
    const int32_t count = GameData_I32(list);
    // The count is checked before it is widened, so a negative one cannot become a huge size. A
    // count of 3 needs 4 + 12 = 16 bytes inside the file.
    if (count <= 0 || !GameData_InFile(list, 4 + 4 * size_t(count))) return;
    CLayer* layer = CLayerManager::AddLayer(room, 0, "Sequence");
    if (!layer) return;
    // The watermark can only rise here, so it never ends up below the new layer's id.
    CLayerManager::SetLayerIndexWatermark(std::max(CLayerManager::m_LayerIDWatermark, layer->m_id));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = GameData_I32(list + 4 + 4 * size_t(i));
        // An id that is out of range or has no sequence is skipped, and the rest of the list is
        // still built.
        if (id < 0 || id >= g_SequenceManager.m_numSequences || !g_SequenceManager.GetSequenceFromID(id)) continue;
        CLayerSequenceElement* e = CLayerManager::GetNewSequenceElement();
        if (!e) continue;
        e->m_sequenceIndex = id;
        e->m_instanceIndex = -1;
        e->m_x = e->m_y = 0;
        CLayerManager::AddNewElement(room, layer, e, false);
    }
}

void Sequences_Install()
{
    g_LayerHooks.startSequenceInstance = StartSequenceInstance;
    g_LayerHooks.endSequenceInstance = EndSequenceInstance;
    g_SequenceInstanceHooks.instanceObject = InstanceObject;
    g_SequenceInstanceHooks.setInSequence = SetInSequence;
    g_SequenceInstanceHooks.destroyInstance = DestroyInstance;
    g_SequenceInstanceHooks.spriteOrigin = SpriteOrigin;
    g_pfnSequenceMessage = DeliverMessage;
}
