/*
 * Turns the function numbers and names stored in sequences into callable methods. Sequence_Prepare
 * has the sprites' sequences built first, then walks the ids of the sequence manager; for each
 * sequence found there, BindEvents fills the sequence's own event variables and BindMoments fills
 * the "event" variable of its moment keys. The functions must already be in the function table,
 * since moments are looked up there by name.
 */
#include "runner/run/rooms/sequence_prepare.h"

#include "runner/builtins/math_builtins_internal.h"
#include "runner/core/function_table.h"
#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/value.h"
#include "runner/run/rooms/sprite_sequences.h"
#include "runner/sequence/keyframe_store.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_manager.h"
#include "runner/sequence/track_keys.h"

namespace {

const char* const kEventVariables[] = {"event_create",     "event_destroy",  "event_clean_up",    "event_step",
                                       "event_step_begin", "event_step_end", "event_async_system"};

// A method of the function bound to no instance; null when the function makes none.
VXObjectBase* UnboundMethod(int function)
{
    // The undefined first argument stands where an instance would go, which leaves the method
    // unbound.
    RValue args[2] = {MakeUndefined(), MakeReal(function)};
    RValue result = MakeUndefined();
    F_Method(result, nullptr, nullptr, 2, args);
    if (KIND_RValue(&result) == VALUE_OBJECT && result.pObj) return result.pObj;
    FREE_RValue(&result);
    return nullptr;
}

void BindEvents(CSequence* s)
{
    // The event number indexes the name table, so event 3 lands in "event_step"; numbers outside 0
    // to 6 are skipped.
    s->m_eventMap.ForEach([s](int event, int function) {
        if (event < 0 || event >= int(sizeof kEventVariables / sizeof *kEventVariables)) return;
        if (VXObjectBase* method = UnboundMethod(function)) s->Add(kEventVariables[event], method, 0);
    });
}

void BindMoments(CSequence* s)
{
    CKeyFrameStore<CMomentEventKey*>* store = s->m_momentKeyframes;
    if (!store) return;
    for (int i = 0; i < store->getKeyframeCount(); ++i) {
        Keyframe<CMomentEventKey*>* keyframe = store->Get(i);
        CMomentEventKey* key = keyframe ? keyframe->FirstKey() : nullptr;
        // Only the first key of a keyframe is bound. A key whose name is already gone is skipped,
        // so a method bound earlier stays.
        if (!key || !key->m_functionName) continue;
        int function = -1;
        if (Code_Function_Find(key->m_functionName, &function) && function >= 0)
            if (VXObjectBase* method = UnboundMethod(function)) {
                key->Add("event", method, 0);
                DeterminePotentialRoot(key, method);
            }
        // The name is needed only until now.
        VXStrFree(key->m_functionName);
        key->m_functionName = nullptr;
    }
}

}  // namespace

bool Sequence_Prepare()
{
    if (!SpriteSequences_Build()) return false;
    for (int i = 0; i < g_SequenceManager.m_maxSequences; ++i) {
        CSequence* s = g_SequenceManager.GetSequenceFromID(i);
        if (!s) continue;
        BindEvents(s);
        BindMoments(s);
    }
    return true;
}
