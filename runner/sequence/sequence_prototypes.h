#pragma once
// The shared script prototypes of the sequence-side objects, one per kind, made on first use and
// kept by the object container. Their property tables come with the script-facing accessors.
#include "runner/core/object_base.h"

extern VXObjectBase* g_pSequencePrototype;
extern VXObjectBase* g_pSequenceInstancePrototype;
extern VXObjectBase* g_pSequenceTrackPrototype;
extern VXObjectBase* g_pSequenceRealTrackPrototype;
extern VXObjectBase* g_pSequenceColourTrackPrototype;
extern VXObjectBase* g_pSequenceClipMaskTrackPrototype;
extern VXObjectBase* g_pSequenceKeyframeStorePrototype;
extern VXObjectBase* g_pSequenceKeyframePrototype;
extern VXObjectBase* g_pSequenceEvalNodePrototype;
extern VXObjectBase* g_pAnimCurvePrototype;
extern VXObjectBase* g_pAnimCurveChannelPrototype;
extern VXObjectBase* g_pCurvePointPrototype;

// The key data prototypes, by key class.
enum SequenceKeyPrototype : int {
    SEQKEY_PROTO_BASE = 0,  // "SequenceKeyframeData": moments
    SEQKEY_PROTO_GRAPHIC,
    SEQKEY_PROTO_INSTANCE,
    SEQKEY_PROTO_SEQUENCE,
    SEQKEY_PROTO_SPRITE_FRAMES,
    SEQKEY_PROTO_AUDIO,
    SEQKEY_PROTO_BOOL,
    SEQKEY_PROTO_STRING,
    SEQKEY_PROTO_COLOUR,
    SEQKEY_PROTO_REAL,
    SEQKEY_PROTO_MESSAGE,
    SEQKEY_PROTO_COUNT,
};
extern VXObjectBase* g_pSequenceKeyPrototypes[SEQKEY_PROTO_COUNT];

// Gives obj its class name and the shared prototype kept in *slot.
void Sequence_ApplyPrototype(VXObjectBase* obj, VXObjectBase** slot, const char* className, const char* protoName);

// Forgets every prototype (the object container frees them with the other global objects).
void Sequence_ForgetPrototypes();
