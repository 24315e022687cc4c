/*
 * Joins sequences to the running room, its layers and its object instances. Sequences_Install
 * fills the hook tables and function pointers through which the layer and sequence modules call
 * back into the helpers here. Each frame Sequences_UpdateRoom walks the room's list of sequence
 * elements, finds the instance each one plays, passes it the element's placement, and afterwards
 * processes the messages and moments. Elements and instances refer to each other by id, with -1
 * for none, and ids are looked up again at use because scripts run from here can end an instance
 * or change the room.
 */
#include "runner/run/functions/sequence_rooms.h"

#include <algorithm>
#include <string>

#include "runner/audio/audio_emitter.h"
#include "runner/audio/audio_gain.h"
#include "runner/audio/audio_voices.h"
#include "runner/core/script_ref.h"
#include "runner/instance/animate.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/passes.h"
#include "runner/instance/run_state.h"
#include "runner/core/timing.h"
#include "runner/data/ds_native.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/layer/layer.h"
#include "runner/layer/layer_hooks.h"
#include "runner/layer/room_layers.h"
#include "runner/run/functions/game_builtins.h"
#include "runner/run/game_file/game_data.h"
#include "runner/run/rooms/room.h"
#include "runner/run/functions/resource_builtins.h"
#include "runner/run/rooms/sprite_sequences.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_events.h"
#include "runner/sequence/sequence_instance.h"
#include "runner/sequence/sequence_manager.h"
#include "runner/sequence/sequence_object_props.h"
#include "runner/sequence/sequence_update.h"
#include "runner/sequence/track_keys.h"
#include "runner/script/js_call.h"

namespace {

// The method a script stored in the sequence's variable, called with the instance as self
// whatever it was bound to; anything else in the variable is ignored.
void CallSequenceMethod(CSequenceInstance* instance, const char* name)
{
    CSequence* sequence = g_SequenceManager.GetSequenceFromID(instance->m_sequence);
    RValue* fn = sequence ? sequence->FindValue(name) : nullptr;
    // The object kind has to be checked before the cast below, since the variable can hold an
    // object of another kind.
    if (!fn || KIND_RValue(fn) != VALUE_OBJECT || !fn->pObj || fn->pObj->m_objectKind != OBJKIND_SCRIPTREF) return;
    // This writes to the script reference the variable holds, not to a copy, so the binding stays
    // replaced after the call.
    static_cast<CScriptRef*>(fn->pObj)->m_boundSelf = MakeReal(0);
    RValue result = MakeUndefined();
    // The call is made through a local value rather than the pointer into the sequence's
    // variables, which the script may reassign while it runs.
    RValue call = *fn;
    Call_RValue(instance, &result, &call, 0, nullptr);
    FREE_RValue(&result);
}

// Gives the variable name under which a sequence keeps its method for an event, or null when it
// has none. For example ev_step with ev_step_end gives "event_step_end", while ev_other with 10
// gives null, which callers take as nothing to do.
const char* InstanceEventName(int type, int subtype)
{
    switch (type) {
    case ev_create:
        return "event_create";
    case ev_destroy:
        return "event_destroy";
    case ev_cleanup:
        return "event_clean_up";
    case ev_step:
        return subtype == ev_step_normal  ? "event_step"
               : subtype == ev_step_begin ? "event_step_begin"
               : subtype == ev_step_end   ? "event_step_end"
                                          : nullptr;
    case ev_other:
        return subtype == 75 ? "event_async_system" : subtype == 76 ? "event_broadcast_message" : nullptr;
    default:
        return nullptr;
    }
}

// Makes an instance for an element and returns its id, or -1 if none could be had. The room's list
// receives the element id, not the instance id, which is why the walks below start from elements.
int StartSequenceInstance(SRoomLayers* room, int elementId, int sequence, float head, float speedScale)
{
    CSequenceInstance* instance = g_SequenceManager.GetNewInstance();
    if (!instance) return -1;
    instance->m_sequence = sequence;
    instance->m_headPosition = head;
    instance->m_lastHeadPosition = head;
    // An unknown sequence leaves the speed scale as GetNewInstance set it.
    if (g_SequenceManager.GetSequenceFromID(sequence)) instance->m_speedScale = speedScale;
    instance->m_elementID = elementId;
    if (room) static_cast<CRoom*>(room)->AddSeqInstance(elementId);
    // The id is read before the create method runs, because that script could end the instance and
    // leave the pointer stale.
    const int id = instance->m_id;
    // The event comes last so that the create method finds the head position, speed and element
    // already set.
    Sequences_InstanceEvent(instance, ev_create, 0);
    return id;
}

void EndSequenceInstance(int id)
{
    CSequenceInstance* instance = g_SequenceManager.GetInstanceFromID(id);
    if (!instance) return;
    // The clean up method needs a live instance, so it runs before the instance is freed.
    Sequences_InstanceEvent(instance, ev_cleanup, 0);
    // The second lookup is deliberate: the method just run may have ended the instance, and the
    // earlier pointer must not be used after that.
    g_SequenceManager.FreeInstance(g_SequenceManager.GetInstanceFromID(id));
}

int RoomSequenceElements(SRoomLayers* room, const int32_t** ids)
{
    // The caller gets the room's own array, not a copy. The pointer and the count describe the
    // list only until it next changes.
    auto* r = static_cast<CRoom*>(room);
    *ids = r->m_pSeqInstances;
    return r->m_seqInstanceCount;
}

// Only runs the destroy method. The instance stays allocated until EndSequenceInstance is called
// for the same id.
void DestroySequenceInstance(int id)
{
    if (CSequenceInstance* instance = g_SequenceManager.GetInstanceFromID(id))
        Sequences_InstanceEvent(instance, ev_destroy, 0);
}

// An instance flagged as destroyed can still be found by id, so the flag is tested as well. The
// helpers below go through this and treat such an instance as absent.
CInstance* LiveInstance(int id)
{
    CInstance* inst = CInstance::Find(id);
    return inst && !(inst->i_flags & INSTF_DESTROYED) ? inst : nullptr;
}

VXObjectBase* InstanceObject(int id) { return LiveInstance(id); }

// Only whether the owner is null matters here: an owner sets the flag, null clears it. The owner
// itself is not stored.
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

// On a missing sprite the two outputs are left untouched, so the caller must look at the result
// before using them.
bool SpriteOrigin(int sprite, float* xorigin, float* yorigin)
{
    if (!Sprite_Exists(sprite)) return false;
    CSprite* s = Sprite_Data(sprite);
    *xorigin = float(s->m_xorigin);
    *yorigin = float(s->m_yorigin);
    return true;
}

int CreateInstance(int object, int layerId, CSequenceInstance* owner)
{
    // Nothing can be created without a running room. A layer id of -1 selects creation by depth,
    // and the new instance starts at zero coordinates until PlaceInstance moves it.
    if (!Run_Room) return -1;
    CInstance* inst = layerId == -1 ? Command_Create_Depth(object, 0, 0, 0, owner)
                                    : Command_Create_Layer(object, 0, 0, layerId, owner);
    return inst ? inst->i_id : -1;
}

void PlaceInstance(int id, const SSeqInstancePlace& p)
{
    CInstance* inst = LiveInstance(id);
    if (!inst) return;
    // A hidden instance loses only its visible flag. The rest of the placement is skipped, so it
    // keeps its last position, angle and scale until it is shown again.
    if (!p.visible) {
        inst->i_flags &= ~uint32_t(INSTF_VISIBLE);
        return;
    }
    inst->i_flags |= INSTF_VISIBLE;
    if (p.setPosition) inst->SetPosition(p.x, p.y);
    if (p.setAngle) inst->SetImageAngle(p.angle);
    if (p.setScale) {
        inst->SetImageScaleX(p.scalex);
        inst->SetImageScaleY(p.scaley);
    }
    if (p.setColour) {
        inst->i_imageblend = p.blend;
        inst->i_imagealpha = p.alpha;
        // Blend and alpha are stored straight into the fields rather than through a setter, so
        // this call has to follow once both have their new values.
        inst->UpdateUntransformed();
    }
    if (p.setImageSpeed) {
        inst->i_imagespeed = p.imageSpeed;
        // The frame offset is followed only when the placement gives no image index of its own. An
        // explicit index takes precedence and is applied last.
        if (!p.setImageIndex) SpriteSequences_FollowFrameOffset(inst, p.outerSpeed, p.frameOffset);
    }
    if (p.setImageIndex) inst->SetImageIndexExt(p.imageIndex);
}

int PlaySoundOn(int emitter, int sound, bool loop) { return Audio_PlaySoundOn(emitter, sound, loop ? 1 : 0, 1.0); }

void SetEmitter(int emitter, float gain, float pitch, float x, float y)
{
    Audio_SetEmitterGain(emitter, gain);
    Audio_SetEmitterPitch(emitter, pitch);
    Audio_SetEmitterPosition(emitter, x, y, 0);
}

// A moment's function runs with the sequence instance as self, whatever the method was bound to.
void RunMoment(CSequenceInstance* instance, CMomentEventKey* key)
{
    // The function sits in the key's "event" variable and passes the same checks as a sequence
    // method; a key without one is skipped.
    RValue* fn = key->FindValue("event");
    if (!fn || KIND_RValue(fn) != VALUE_OBJECT || !fn->pObj || fn->pObj->m_objectKind != OBJKIND_SCRIPTREF) return;
    static_cast<CScriptRef*>(fn->pObj)->m_boundSelf = MakeReal(0);
    RValue result = MakeUndefined();
    RValue call = *fn;
    Call_RValue(instance, &result, &call, 0, nullptr);
    FREE_RValue(&result);
}

constexpr int kEventOther = 7, kBroadcastMessage = 76;

// One message: every instance that existed when it was raised gets the broadcast message event,
// with the event data map describing it for the length of the delivery.
void Broadcast(const char* type, int elementId, const char* message)
{
    // Each of the three entries is a key, a number and a string. The string is null for
    // element_id, which marks the number as the value to use.
    g_Generic_EventData =
        CreateDsMap(3, "event_type", 0.0, type, "element_id", double(elementId), nullptr, "message", 0.0, message);
    // Sequence instances hear the message before object instances do, while the map is already in
    // place for both.
    Sequences_PerformInstanceEvents(ev_other, 76);
    // The counter is read and then advanced, which separates older instances from those created
    // during delivery. If it stood at 40, raisedAt is 40 and an instance then created with 41
    // fails the test below.
    const uint64_t raisedAt = CInstance::ms_CurrentCreateCounter++;
    for (CInstance* inst = g_pRunInstances ? g_pRunInstances->m_Active.head : nullptr; inst;) {
        // The successor is taken first, because the event may destroy the instance or unlink it
        // from the active list.
        CInstance* next = inst->i_activenext;
        if (!(inst->i_flags & (INSTF_DESTROYED | INSTF_DEACTIVATED)) && inst->i_createcounter <= raisedAt)
            Perform_Event(inst, inst, kEventOther, kBroadcastMessage);
        inst = next;
        // The event may have left no running instance list, and then the saved successor can no
        // longer be followed.
        if (!g_pRunInstances) break;
    }
    // The map lives only for this delivery. Setting the global back to -1 keeps later reads from
    // seeing the id of a destroyed map.
    if (g_Generic_EventData >= 0) DestroyDsMap(g_Generic_EventData);
    g_Generic_EventData = -1;
}

void DeliverMessage(int elementId, const char* message) { Broadcast("sequence event", elementId, message); }
void DeliverSpriteMessage(int elementId, const char* message) { Broadcast("sprite event", elementId, message); }

}  // namespace

void Sequences_UpdateRoom()
{
    CRoom* room = Run_Room;
    if (!room) return;
    const float fps = float(g_GameTimer.GetFPS());
    // Both sets of events are reset before the walk and processed after it, so the scripts they
    // call do not run while elements are being stepped.
    ResetMessageEvents();
    ResetMomentEvents();
    // The list may change under the walk only through the instances an instance track creates,
    // whose create events run inside it; the index is checked against the count each time round.
    for (int i = 0; i < room->m_seqInstanceCount; ++i) {
        // The cast is made before the type is known, so nothing specific to a sequence element may
        // be read until the next line has passed.
        auto* e = static_cast<CLayerSequenceElement*>(CLayerManager::GetElementFromID(room, room->m_pSeqInstances[i]));
        if (!e || e->m_type != LAYER_ELEMENT_SEQUENCE) continue;
        CSequenceInstance* instance = g_SequenceManager.GetInstanceFromID(e->m_instanceIndex);
        if (!instance) continue;
        SSeqElementPlace place;
        place.x = e->m_x, place.y = e->m_y;
        place.scalex = e->m_scaleX, place.scaley = e->m_scaleY;
        place.angle = e->m_angle;
        // Keeps the low 24 bits, so 0xFF336699 becomes 0x336699. Opacity comes from the separate
        // alpha field.
        place.blend = e->m_blend & 0xFFFFFF;
        place.alpha = e->m_alpha;
        // An element with no layer keeps the default offsets and layer id of the placement.
        if (e->m_layer) {
            place.layerx = e->m_layer->m_xoffset, place.layery = e->m_layer->m_yoffset;
            place.layerId = e->m_layer->m_id;
        }
        place.changeMask = e->m_changeFlags;
        SequenceInstance_Update(instance, fps, e->m_changeFlags != 0, &place);
        // Cleared only after the update has received the mask, so the next frame reports new
        // changes alone.
        e->m_changeFlags = 0;
        // A create event run by the update may have changed the room. The list being walked then
        // no longer belongs to the running room, and the function leaves without processing
        // events.
        if (Run_Room != room) return;
    }
    ProcessMessageEvents();
    ProcessMomentEvents();
}

// The room record's list is a count and that many sequence ids; the list's offset came from the
// file unchecked, so it is checked here before it is read.
void CSequenceManager::BuildRoomSequences(CRoom* room, const unsigned char* list)
{
    if (!room || !list || !GameData_InFile(list, 4)) return;
    const int32_t count = GameData_I32(list);
    // The count is known to be positive before it enters the size. A count of 3 needs 4 + 4 * 3 =
    // 16 bytes inside the file.
    if (count <= 0 || !GameData_InFile(list, 4 + 4 * size_t(count))) return;
    CLayer* layer = CLayerManager::AddLayer(room, 0, "Sequence");
    if (!layer) return;
    // The watermark is raised to the new layer's id if that is higher and is never lowered: with
    // 10 and a layer id of 12 it becomes 12.
    CLayerManager::SetLayerIndexWatermark(std::max(CLayerManager::m_LayerIDWatermark, layer->m_id));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = GameData_I32(list + 4 + 4 * size_t(i));
        // The id is checked against the table's bounds first, then for an entry that is really
        // there. A bad id skips one element, not the whole list.
        if (id < 0 || id >= g_SequenceManager.m_numSequences || !g_SequenceManager.GetSequenceFromID(id)) continue;
        CLayerSequenceElement* e = CLayerManager::GetNewSequenceElement();
        if (!e) continue;
        e->m_sequenceIndex = id;
        // The element starts with no sequence instance.
        e->m_instanceIndex = -1;
        e->m_x = e->m_y = 0;
        CLayerManager::AddNewElement(room, layer, e, false);
    }
}

namespace {

bool ShowsInstance(CLayerElementBase* e, int instanceId)
{
    return e && e->m_type == LAYER_ELEMENT_SEQUENCE &&
           static_cast<CLayerSequenceElement*>(e)->m_instanceIndex == instanceId;
}

// The element of the current room that shows a sequence instance: the one found last time while
// it still does, else the first in layer and element order.
int ElementShowing(int instanceId, int cached)
{
    CRoom* room = Run_Room;
    if (!room) return -1;
    // The remembered id is tested again each time, since that element may be gone or may show
    // another instance by now.
    if (cached != -1 && ShowsInstance(CLayerManager::GetElementFromID(room, cached), instanceId)) return cached;
    for (CLayer* l = room->m_pFirstLayer; l; l = l->m_pNext)
        for (CLayerElementBase* e = l->m_pFirstElement; e; e = e->m_flink)
            if (ShowsInstance(e, instanceId)) return e->m_id;
    return -1;
}

void ReadEventGlobal(const char* name, RValue& result)
{
    FREE_RValue(&result);
    // Any name other than "async_load" reads the event data global, which holds Broadcast's map
    // during a delivery and -1 after it.
    result = MakeReal(std::string(name) == "async_load" ? g_HTTP_AsyncLoad : g_Generic_EventData);
}

}  // namespace

// Plain assignments, so their order does not matter. Audio functions are installed directly where
// their signature fits; PlaySoundOn and SetEmitter adapt the others.
void Sequences_Install()
{
    g_pfnSequenceElementOf = ElementShowing;
    g_pfnSequenceGlobalRead = ReadEventGlobal;
    g_LayerHooks.startSequenceInstance = StartSequenceInstance;
    g_LayerHooks.endSequenceInstance = EndSequenceInstance;
    g_LayerHooks.destroySequenceInstance = DestroySequenceInstance;
    g_LayerHooks.sequenceOfArg = Resource_SequenceIdOfArg;
    g_LayerHooks.roomSequenceElements = RoomSequenceElements;
    g_SequenceInstanceHooks.instanceObject = InstanceObject;
    g_SequenceInstanceHooks.setInSequence = SetInSequence;
    g_SequenceInstanceHooks.destroyInstance = DestroyInstance;
    g_SequenceInstanceHooks.spriteOrigin = SpriteOrigin;
    g_SequenceInstanceHooks.createInstance = CreateInstance;
    g_SequenceInstanceHooks.placeInstance = PlaceInstance;
    g_SequenceInstanceHooks.spriteTrackMessages = SpriteSequences_TrackMessages;
    g_SequenceInstanceHooks.soundIsPaused = Audio_SoundIsPaused;
    g_SequenceInstanceHooks.pauseSound = Audio_PauseSound;
    g_SequenceInstanceHooks.resumeSound = Audio_ResumeSound;
    g_SequenceInstanceHooks.stopSound = Audio_StopSound;
    g_SequenceInstanceHooks.releaseEmitter = Audio_ReleaseEmitter;
    g_SequenceInstanceHooks.createEmitter = Audio_CreateEmitter;
    g_SequenceInstanceHooks.playSoundOn = PlaySoundOn;
    g_SequenceInstanceHooks.setTrackPosition = Audio_SetTrackPos;
    g_SequenceInstanceHooks.setEmitter = SetEmitter;
    g_pfnSequenceMessage = DeliverMessage;
    g_pfnSpriteMessage = DeliverSpriteMessage;
    g_pfnSequenceInstanceEvents = Sequences_PerformInstanceEvents;
    g_pfnSequenceMoment = RunMoment;
    g_pfnAnimateSequenceSprite = SpriteSequences_Animate;
}

void Sequences_Finish()
{
    // Sprite sequences go first, while the sequence module they rely on is still up.
    SpriteSequences_Free();
    FINALIZE_Sequence_Main();
}

void Sequences_InstanceEvent(CSequenceInstance* instance, int type, int subtype)
{
    // A null instance or an event with no method name is quietly ignored.
    const char* name = instance ? InstanceEventName(type, subtype) : nullptr;
    if (name) CallSequenceMethod(instance, name);
}

void Sequences_PerformInstanceEvents(int type, int subtype)
{
    CRoom* room = Run_Room;
    const char* name = InstanceEventName(type, subtype);
    // Create, destroy and clean up concern a single instance and go through
    // Sequences_InstanceEvent, so they are refused here.
    if (!room || !name || type == ev_create || type == ev_destroy || type == ev_cleanup) return;
    // A method may change the room's list; the count is read each time round.
    for (int i = 0; i < room->m_seqInstanceCount; ++i) {
        auto* e = static_cast<CLayerSequenceElement*>(CLayerManager::GetElementFromID(room, room->m_pSeqInstances[i]));
        if (!e || e->m_type != LAYER_ELEMENT_SEQUENCE) continue;
        CSequenceInstance* instance = g_SequenceManager.GetInstanceFromID(e->m_instanceIndex);
        if (!instance || instance->m_paused || instance->m_finished) continue;
        CallSequenceMethod(instance, name);
        // The method may have switched rooms, which makes the rest of this list irrelevant.
        if (Run_Room != room) return;
    }
}
