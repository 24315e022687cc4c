/*
 * Holds one global slot per kind of shared prototype and ties each slot to its property table. The
 * slot's address does two jobs: it selects the table, and it tells the constructor where the
 * prototype is kept. Forgetting the prototypes only nulls the slots and frees nothing.
 */
#include "runner/sequence/sequence_prototypes.h"

#include "runner/core/shared_proto.h"
#include "runner/sequence/sequence_props.h"

VXObjectBase* g_pSequencePrototype = nullptr;
VXObjectBase* g_pSequenceInstancePrototype = nullptr;
VXObjectBase* g_pSequenceTrackPrototype = nullptr;
VXObjectBase* g_pSequenceRealTrackPrototype = nullptr;
VXObjectBase* g_pSequenceColourTrackPrototype = nullptr;
VXObjectBase* g_pSequenceClipMaskTrackPrototype = nullptr;
VXObjectBase* g_pSequenceKeyframeStorePrototype = nullptr;
VXObjectBase* g_pSequenceKeyframePrototype = nullptr;
VXObjectBase* g_pSequenceEvalNodePrototype = nullptr;
VXObjectBase* g_pAnimCurvePrototype = nullptr;
VXObjectBase* g_pAnimCurveChannelPrototype = nullptr;
VXObjectBase* g_pCurvePointPrototype = nullptr;
VXObjectBase* g_pSequenceKeyPrototypes[SEQKEY_PROTO_COUNT] = {};

void Sequence_ApplyPrototype(VXObjectBase* obj, VXObjectBase** slot, const char* className, const char* protoName)
{
    int count = 0;
    // When no accessor group answers for the slot, props is null and count is 0, so the
    // constructor gets an empty table.
    PropListEntry* props = SeqProp_TableFor(slot, count);
    JS_SharedPrototypeObjectConstructor(obj, slot, className, protoName, props, count);
}

void Sequence_ForgetPrototypes()
{
    // A new single slot must be listed here too, or it would keep its old pointer after the
    // prototypes are forgotten. Key prototypes need no entry, as the second loop covers their
    // whole array.
    VXObjectBase** slots[] = {&g_pSequencePrototype,
                              &g_pSequenceInstancePrototype,
                              &g_pSequenceTrackPrototype,
                              &g_pSequenceRealTrackPrototype,
                              &g_pSequenceColourTrackPrototype,
                              &g_pSequenceClipMaskTrackPrototype,
                              &g_pSequenceKeyframeStorePrototype,
                              &g_pSequenceKeyframePrototype,
                              &g_pSequenceEvalNodePrototype,
                              &g_pAnimCurvePrototype,
                              &g_pAnimCurveChannelPrototype,
                              &g_pCurvePointPrototype};
    for (VXObjectBase** s : slots) *s = nullptr;
    for (VXObjectBase*& p : g_pSequenceKeyPrototypes) p = nullptr;
}
