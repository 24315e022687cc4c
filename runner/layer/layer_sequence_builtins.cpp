// The sequence element built-ins past making and removing one: the element's placement, and its
// sequence instance's head, direction, speed and state, by the element's id in the target room;
// and whether a sequence plays on an element of the target room. A missing element, one of
// another kind or one whose instance is gone leaves the default result.
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/layer/layer_builtins.h"
#include "runner/layer/layer_hooks.h"
#include "runner/layer/room_layers.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_instance.h"
#include "runner/sequence/sequence_manager.h"

namespace {

// What the sequence update treats as changed by a script since its last pass.
constexpr uint32_t kSeqChangedPosition = 0x4000;
// One bit serves both axes, so a change of either the x or the y scale raises it.
constexpr uint32_t kSeqChangedScale = 0x8000;
constexpr uint32_t kSeqChangedAngle = 0x80000;

// Resolves the first argument in the target room. The kind passed to LayerArgs_Element is what
// justifies the cast, so the two must be changed together.
CLayerSequenceElement* SequenceElement(RValue* args)
{
    return static_cast<CLayerSequenceElement*>(LayerArgs_Element(args, 0, LAYER_ELEMENT_SEQUENCE));
}

// The element holds only the id of its instance, so the instance is looked up anew at each call
// and no pointer to it is kept between calls. Null stands for a missing element as well as a
// missing instance.
CSequenceInstance* ElementInstance(RValue* args)
{
    CLayerSequenceElement* e = SequenceElement(args);
    return e ? g_SequenceManager.GetInstanceFromID(e->m_instanceIndex) : nullptr;
}

// An instance refers to its sequence by id too. The result can be null, and callers test it before
// reading the length.
CSequence* SequenceOf(const CSequenceInstance* si) { return g_SequenceManager.GetSequenceFromID(si->m_sequence); }

// Turns a sequence or an instance into an object value. A null object returns before the result is
// touched, so the caller's -1 stands.
void SequenceObjectResult(RValue& result, VXObjectBase* obj)
{
    if (!obj) return;
    result = MakeUndefined();
    result.pObj = obj;
    result.kind = VALUE_OBJECT;
}

// Placement setters: (element id, value); the field's change bit tells the sequence update.
void SetPlacement(RValue& result, int argc, RValue* args, const char* name, float CLayerSequenceElement::*field,
                  uint32_t changed)
{
    // The result stays -1 even when the value is stored; a script can't tell success from failure
    // by it.
    result = MakeReal(-1);
    if (!LayerArgs_Count(argc, 2, name)) return;
    CLayerSequenceElement* e = SequenceElement(args);
    if (!e) {
        if (dbg_csol) dbg_csol->Output("%s() - invalid sequence element specified", name);
        return;
    }
    // The member pointer lets one body serve all five setters. The value is read only after the
    // element is found.
    e->*field = VXGetFloat(args, 1);
    // Bits are added to those already raised, so several setters may run before the next update: x
    // followed by angle gives 0x4000 | 0x80000 = 0x84000.
    e->m_changeFlags |= changed;
}

// Reads the element's own field, not its sequence instance, so placement can be read when the
// instance is gone. Unlike the setters, it prints nothing for a missing element.
void GetPlacement(RValue& result, int argc, RValue* args, const char* name, float CLayerSequenceElement::*field)
{
    result = MakeReal(-1);
    if (!LayerArgs_Count(argc, 1, name)) return;
    if (CLayerSequenceElement* e = SequenceElement(args)) result = MakeReal(e->*field);
}

// Each use defines a whole built-in; FIELD and CHANGED must belong together, or the update would
// be told of the wrong kind of change.
#define SEQUENCE_SET(FN, NAME, FIELD, CHANGED) \
    LAYER_BUILTIN(FN) { SetPlacement(result, argc, args, NAME, &CLayerSequenceElement::FIELD, CHANGED); }
#define SEQUENCE_GET(FN, NAME, FIELD) \
    LAYER_BUILTIN(FN) { GetPlacement(result, argc, args, NAME, &CLayerSequenceElement::FIELD); }

SEQUENCE_SET(F_LayerSequenceX, "layer_sequence_x", m_x, kSeqChangedPosition)
SEQUENCE_SET(F_LayerSequenceY, "layer_sequence_y", m_y, kSeqChangedPosition)
SEQUENCE_SET(F_LayerSequenceAngle, "layer_sequence_angle", m_angle, kSeqChangedAngle)
SEQUENCE_SET(F_LayerSequenceXscale, "layer_sequence_xscale", m_scaleX, kSeqChangedScale)
SEQUENCE_SET(F_LayerSequenceYscale, "layer_sequence_yscale", m_scaleY, kSeqChangedScale)
SEQUENCE_GET(F_LayerSequenceGetX, "layer_sequence_get_x", m_x)
SEQUENCE_GET(F_LayerSequenceGetY, "layer_sequence_get_y", m_y)
SEQUENCE_GET(F_LayerSequenceGetAngle, "layer_sequence_get_angle", m_angle)
SEQUENCE_GET(F_LayerSequenceGetXscale, "layer_sequence_get_xscale", m_scaleX)
SEQUENCE_GET(F_LayerSequenceGetYscale, "layer_sequence_get_yscale", m_scaleY)

// The playback built-ins: the element's instance, or the default result.
CSequenceInstance* Playing(RValue& result, int argc, RValue* args, int want, const char* name)
{
    // The default is set before any check, so callers can simply return on null. The count is
    // checked before args is read, as a short call may not have the element id.
    result = MakeReal(-1);
    return LayerArgs_Count(argc, want, name) ? ElementInstance(args) : nullptr;
}

// The head never leaves the sequence: below 0 it is 0, past the end the end.
LAYER_BUILTIN(F_LayerSequenceHeadpos)
{
    CSequenceInstance* si = Playing(result, argc, args, 2, "layer_sequence_headpos");
    if (!si) return;
    float p = VXGetFloat(args, 1);
    if (p < 0) p = 0;
    // If the sequence can't be found there is no upper bound, and only the one at 0 applies. With
    // a length of 60, -5 becomes 0, 75 becomes 60 and 12.5 stays.
    if (CSequence* s = SequenceOf(si); s && p > s->m_length) p = s->m_length;
    // Both positions are written, so the jump leaves no distance between the last head and the
    // current one.
    si->m_headPosition = si->m_lastHeadPosition = p;
}

// Only the sign of the argument counts: 0.25 gives 1 and -3 gives -1, while 0 leaves the direction
// as it was. The size of the step is not set here.
LAYER_BUILTIN(F_LayerSequenceHeaddir)
{
    CSequenceInstance* si = Playing(result, argc, args, 2, "layer_sequence_headdir");
    if (!si) return;
    const float d = VXGetFloat(args, 1);
    if (d > 0) si->m_headDirection = 1;
    else if (d < 0) si->m_headDirection = -1;
}

LAYER_BUILTIN(F_LayerSequencePause)
{
    if (CSequenceInstance* si = Playing(result, argc, args, 1, "layer_sequence_pause")) si->Pause();
}

// Playing a finished instance starts it again from the end it plays away from.
LAYER_BUILTIN(F_LayerSequencePlay)
{
    CSequenceInstance* si = Playing(result, argc, args, 1, "layer_sequence_play");
    if (!si) return;
    si->Play();
    // An instance that has not finished goes on from where its head stands; only a finished one is
    // moved.
    if (!si->m_finished) return;
    // The start depends on the direction. For a length of 60, a backward instance restarts at 59
    // and a forward one at 0. When a backward instance's sequence can't be found, its head stays
    // put.
    if (si->m_headDirection < 0) {
        if (CSequence* s = SequenceOf(si)) si->m_headPosition = si->m_lastHeadPosition = s->m_length - 1;
    } else {
        si->m_headPosition = si->m_lastHeadPosition = 0;
    }
    // Cleared last, after the head has been moved, because the flag is what selects the restart
    // above.
    si->m_finished = false;
}

// The scale is stored as given, with no clamp and no effect on the direction field.
LAYER_BUILTIN(F_LayerSequenceSpeedscale)
{
    if (CSequenceInstance* si = Playing(result, argc, args, 2, "layer_sequence_speedscale"))
        si->m_speedScale = VXGetFloat(args, 1);
}

// EXPR is evaluated inside the macro's if, so it may use si, which is never null there. Otherwise
// the -1 set by Playing remains.
#define INSTANCE_GET(FN, NAME, EXPR)                                                               \
    LAYER_BUILTIN(FN)                                                                              \
    {                                                                                              \
        if (CSequenceInstance* si = Playing(result, argc, args, 1, NAME)) result = MakeReal(EXPR); \
    }

// The flags below are returned as the reals 1 and 0, so a script can tell them from the -1 of a
// missing instance.
INSTANCE_GET(F_LayerSequenceGetHeadpos, "layer_sequence_get_headpos", si->m_headPosition)
INSTANCE_GET(F_LayerSequenceGetHeaddir, "layer_sequence_get_headdir", si->m_headDirection)
INSTANCE_GET(F_LayerSequenceGetSpeedscale, "layer_sequence_get_speedscale", si->m_speedScale)
INSTANCE_GET(F_LayerSequenceIsPaused, "layer_sequence_is_paused", si->m_paused ? 1 : 0)
INSTANCE_GET(F_LayerSequenceIsFinished, "layer_sequence_is_finished", si->m_finished ? 1 : 0)

LAYER_BUILTIN(F_LayerSequenceGetLength)
{
    CSequenceInstance* si = Playing(result, argc, args, 1, "layer_sequence_get_length");
    if (!si) return;
    CSequence* s = SequenceOf(si);
    // A live instance whose sequence is gone also answers -1, the same as no instance at all.
    result = MakeReal(s ? s->m_length : -1);
}

LAYER_BUILTIN(F_LayerSequenceGetSequence)
{
    // The result is the sequence object itself, not its id.
    if (CSequenceInstance* si = Playing(result, argc, args, 1, "layer_sequence_get_sequence"))
        SequenceObjectResult(result, SequenceOf(si));
}

LAYER_BUILTIN(F_LayerSequenceGetInstance)
{
    if (CSequenceInstance* si = Playing(result, argc, args, 1, "layer_sequence_get_instance"))
        SequenceObjectResult(result, si);
}

// Only elements whose instance was started are in the room's list, whatever their kind now.
LAYER_BUILTIN(F_SequenceInstanceExists)
{
    // This one answers false where the other built-ins here answer -1, and its argument is a
    // sequence index, not an element id.
    result = MakeBool(false);
    if (!LayerArgs_Count(argc, 1, "sequence_instance_exists")) return;
    SRoomLayers* room = CLayerManager::GetTargetRoomObj();
    // The list comes through a hook that may be unset; without it, or without a target room, no
    // sequence counts as playing.
    if (!room || !g_LayerHooks.roomSequenceElements) return;
    const int sequence = VXGetInt32(args, 0);
    const int32_t* ids = nullptr;
    const int count = g_LayerHooks.roomSequenceElements(room, &ids);
    // The list holds ids, and an id may no longer lead to an element, hence the null test. The
    // first match settles the answer.
    for (int k = 0; k < count; ++k) {
        auto* e = static_cast<CLayerSequenceElement*>(CLayerManager::GetElementFromID(room, ids[k]));
        if (e && e->m_sequenceIndex == sequence) {
            result = MakeBool(true);
            return;
        }
    }
}

}  // namespace

// The number in each row equals the count its handler checks, so a change to one needs a change to
// the other.
void Layer_AddSequenceElementBuiltins()
{
    Function_Add("layer_sequence_x", F_LayerSequenceX, 2, true);
    Function_Add("layer_sequence_y", F_LayerSequenceY, 2, true);
    Function_Add("layer_sequence_angle", F_LayerSequenceAngle, 2, true);
    Function_Add("layer_sequence_xscale", F_LayerSequenceXscale, 2, true);
    Function_Add("layer_sequence_yscale", F_LayerSequenceYscale, 2, true);
    Function_Add("layer_sequence_headpos", F_LayerSequenceHeadpos, 2, true);
    Function_Add("layer_sequence_headdir", F_LayerSequenceHeaddir, 2, true);
    Function_Add("layer_sequence_pause", F_LayerSequencePause, 1, true);
    Function_Add("layer_sequence_play", F_LayerSequencePlay, 1, true);
    Function_Add("layer_sequence_speedscale", F_LayerSequenceSpeedscale, 2, true);
    Function_Add("layer_sequence_get_x", F_LayerSequenceGetX, 1, true);
    Function_Add("layer_sequence_get_y", F_LayerSequenceGetY, 1, true);
    Function_Add("layer_sequence_get_angle", F_LayerSequenceGetAngle, 1, true);
    Function_Add("layer_sequence_get_xscale", F_LayerSequenceGetXscale, 1, true);
    Function_Add("layer_sequence_get_yscale", F_LayerSequenceGetYscale, 1, true);
    Function_Add("layer_sequence_get_headpos", F_LayerSequenceGetHeadpos, 1, true);
    Function_Add("layer_sequence_get_headdir", F_LayerSequenceGetHeaddir, 1, true);
    Function_Add("layer_sequence_get_sequence", F_LayerSequenceGetSequence, 1, true);
    Function_Add("layer_sequence_get_instance", F_LayerSequenceGetInstance, 1, true);
    Function_Add("layer_sequence_is_paused", F_LayerSequenceIsPaused, 1, true);
    Function_Add("layer_sequence_is_finished", F_LayerSequenceIsFinished, 1, true);
    Function_Add("layer_sequence_get_speedscale", F_LayerSequenceGetSpeedscale, 1, true);
    Function_Add("layer_sequence_get_length", F_LayerSequenceGetLength, 1, true);
    Function_Add("sequence_instance_exists", F_SequenceInstanceExists, 1, true);
}
