// The script properties of evaluation nodes: the values of one track for the current frame, the
// transform they make, what the track shows and the node tree.
#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_object_props.h"
#include "runner/sequence/sequence_prototypes.h"
#include "runner/sequence/track_eval.h"
#include "runner/sequence/track_matrix.h"

namespace {

// Bits of the parameter-set mask the colour writes set.
constexpr uint32_t kBlendAddBit = 1u << eBuiltinTrack_blend_add;
// A multiply colour marks two parameters, since blend_multiply and image_blend each have a bit of
// their own.
constexpr uint32_t kBlendMultiplyBits = (1u << eBuiltinTrack_blend_multiply) | (1u << eBuiltinTrack_image_blend);

// The cast checks nothing. It holds because the functions using it are reached through
// s_nodeProps, which is given out only for the evaluation node's prototype slot.
TrackEvalNode* Node(CInstance* self) { return reinterpret_cast<TrackEvalNode*>(self); }

// Only the node's own transform: the update puts the parent's in when it rebuilds the tree.
void Rebuild(TrackEvalNode* n)
{
    // Starting from identity means the old matrix is replaced, including elements a script wrote
    // through the matrix property.
    TrackEval& e = n->m_eval;
    vxMatrix m;
    m.SetIdentity();
    MultiplyTrackMatrix(m, e.posx, e.posy, e.scalex, e.scaley, e.rotation, e.xorigin, e.yorigin);
    for (int i = 0; i < 16; ++i) e.matrix[i] = m.m[i];
}

// A float of the block: read as a real; written as a real with its flag and, for the transform's
// values, the matrix rebuilt.
struct FloatField {
    float TrackEval::*field;
    // Bit to raise in valueFlags when a script writes the value; 0 leaves the flags as they are.
    uint8_t flag;
    bool rebuild;
};

// The field descriptor is a template argument, so each property gets a function of its own and the
// plain function pointers in the table need no extra data. An argument of this kind must be an
// object with static storage, as the constants below are.
template <const FloatField& F>
SEQ_PROP(GetFloat)
{
    // A getter's index comes first in args. A setter has the value there and the index in args[1],
    // which is why the two pass different addresses.
    if (!SeqProp_RefuseIndex(args)) SeqProp_Real(result, Node(self)->m_eval.*F.field);
}

template <const FloatField& F>
SEQ_PROP(SetFloat)
{
    if (SeqProp_RefuseIndex(&args[1])) return;
    TrackEvalNode* n = Node(self);
    // The field must be stored before Rebuild, which reads it back from the block. Writing
    // xorigin, for example, stores the number, raises TRACKEVAL_XORIGIN_SET and then makes the
    // matrix anew from all seven transform values.
    n->m_eval.*F.field = float(VXGetReal(args, 0));
    n->m_eval.valueFlags |= F.flag;
    if (F.rebuild) Rebuild(n);
}

// The seven entries that ask for a rebuild are exactly the values Rebuild passes to
// MultiplyTrackMatrix; a new transform value has to be added in both places.
constexpr FloatField kPosx{&TrackEval::posx, 0, true};
constexpr FloatField kPosy{&TrackEval::posy, 0, true};
constexpr FloatField kRotation{&TrackEval::rotation, 0, true};
constexpr FloatField kScalex{&TrackEval::scalex, 0, true};
constexpr FloatField kScaley{&TrackEval::scaley, 0, true};
constexpr FloatField kXorigin{&TrackEval::xorigin, TRACKEVAL_XORIGIN_SET, true};
constexpr FloatField kYorigin{&TrackEval::yorigin, TRACKEVAL_YORIGIN_SET, true};
// None of the values from here on enters the matrix, so writing them leaves it alone.
constexpr FloatField kGain{&TrackEval::gain, 0, false};
constexpr FloatField kPitch{&TrackEval::pitch, 0, false};
constexpr FloatField kFalloff{&TrackEval::falloff, 0, false};
constexpr FloatField kWidth{&TrackEval::width, TRACKEVAL_WIDTH_SET, false};
constexpr FloatField kHeight{&TrackEval::height, TRACKEVAL_HEIGHT_SET, false};
constexpr FloatField kImageIndex{&TrackEval::imageIndex, TRACKEVAL_IMAGEINDEX_SET, false};
constexpr FloatField kImageSpeed{&TrackEval::imageSpeed, TRACKEVAL_IMAGESPEED_SET, false};

// Without an index the script gets a new array holding copies, so changing that array does not
// change the node until it is assigned back. With an index from 0 to 15 it gets one number.
SEQ_PROP(GetMatrix)
{
    const float* m = Node(self)->m_eval.matrix;
    const int index = SeqProp_Index(args);
    if (index == ARRAY_INDEX_NO_INDEX) {
        FREE_RValue(&result);
        RefDynamicArrayOfRValue* a = ARRAY_RefAlloc();
        a->Resize(16);
        for (int i = 0; i < 16; ++i) a->m_pArray[i] = MakeReal(m[i]);
        result = MakeUndefined();
        result.pRefArray = a;
        result.kind = VALUE_ARRAY;
        return;
    }
    if (index < 0 || index > 15) {
        VXError("trying to access index %d from an array with 16 elements", index);
        return;
    }
    SeqProp_Real(result, m[index]);
}

// Writes the matrix alone; posx and the other transform values keep their numbers, so the next
// write to one of them rebuilds the matrix and replaces what was stored here.
SEQ_PROP(SetMatrix)
{
    float* m = Node(self)->m_eval.matrix;
    const int index = SeqProp_Index(&args[1]);
    if (index != ARRAY_INDEX_NO_INDEX) {
        if (index < 0 || index > 15) {
            VXError("Trying to access index %d from an array with 16 elements", index);
            return;
        }
        m[index] = float(VXGetReal(args, 0));
        return;
    }
    RefDynamicArrayOfRValue* a = KIND_RValue(&args[0]) == VALUE_ARRAY ? args[0].pRefArray : nullptr;
    // The length must be exactly 16 and is tested before the first element is copied, so an array
    // of 15 leaves the matrix as it was.
    if (!a || !a->m_pArray || a->m_length != 16) {
        VXErrorC("Invalid array passed to matrix property");
        return;
    }
    for (int i = 0; i < 16; ++i) m[i] = float(VXGetReal(a->m_pArray, i));
}

// The block keeps r, g, b, a; scripts see a, r, g, b.
constexpr int kBlockOf[4] = {3, 0, 1, 2};

// Shared by both colours; c is the block's four floats. As with the matrix, a read without an
// index returns copies, here reordered: index 0 gives c[3], the alpha, and index 1 gives c[0], the
// red.
void GetColour(RValue& result, RValue* args, const float* c)
{
    const int index = SeqProp_Index(args);
    if (index == ARRAY_INDEX_NO_INDEX) {
        FREE_RValue(&result);
        RefDynamicArrayOfRValue* a = ARRAY_RefAlloc();
        a->Resize(4);
        for (int i = 0; i < 4; ++i) a->m_pArray[i] = MakeReal(c[kBlockOf[i]]);
        result = MakeUndefined();
        result.pRefArray = a;
        result.kind = VALUE_ARRAY;
        return;
    }
    if (index < 0 || index > 3) {
        VXError("trying to access index %d from an array with 4 elements", index);
        return;
    }
    SeqProp_Real(result, c[kBlockOf[index]]);
}

// Takes three forms: one element by index, an array of exactly four in script order, or a packed
// integer. The name is used just for the error text, and the alternative spellings of a property
// share it.
void SetColour(TrackEvalNode* n, RValue* args, float* c, const char* name, uint32_t maskBits)
{
    const int index = SeqProp_Index(&args[1]);
    if (index != ARRAY_INDEX_NO_INDEX) {
        if (index < 0 || index > 3) {
            VXError("Trying to access index %d from an array with 4 elements", index);
            return;
        }
        c[kBlockOf[index]] = float(VXGetReal(args, 0));
        return;
    }
    if (KIND_RValue(&args[0]) == VALUE_ARRAY) {
        RefDynamicArrayOfRValue* a = args[0].pRefArray;
        if (!a || !a->m_pArray || a->m_length != 4) {
            VXError("Invalid array passed to %s property", name);
            return;
        }
        for (int i = 0; i < 4; ++i) c[kBlockOf[i]] = float(VXGetReal(a->m_pArray, i));
    } else {
        // The lowest byte is red and the highest alpha, so this form needs no kBlockOf. 0xFF0000FF
        // gives red 1, green 0, blue 0, alpha 1, while 0x000000FF gives the same red with alpha 0.
        // Being unsigned, v shifts without copying a sign bit down.
        const uint32_t v = uint32_t(VXGetInt32(args, 0));
        c[0] = float(double(v & 0xFF) / 255.0);
        c[1] = float(double((v >> 8) & 0xFF) / 255.0);
        c[2] = float(double((v >> 16) & 0xFF) / 255.0);
        c[3] = float(double((v >> 24) & 0xFF) / 255.0);
    }
    n->m_eval.paramSetMask |= maskBits;
}

SEQ_PROP(GetColourMultiply) { GetColour(result, args, Node(self)->m_eval.colourMultiply); }
SEQ_PROP(SetColourMultiply)
{
    SetColour(Node(self), args, Node(self)->m_eval.colourMultiply, "colorMultiply", kBlendMultiplyBits);
}
SEQ_PROP(GetColourAdd) { GetColour(result, args, Node(self)->m_eval.colourAdd); }
SEQ_PROP(SetColourAdd) { SetColour(Node(self), args, Node(self)->m_eval.colourAdd, "colorAdd", kBlendAddBit); }

// A node without a track counts as type 0, so the getters below need no null test of their own.
int TrackType(TrackEvalNode* n) { return n->m_track ? n->m_track->m_type : 0; }

// The entries of bound.values mean different things by track type: the first is the sprite on a
// graphic track, the emitter on an audio track and the instance on an instance track. The type
// therefore has to be tested before the value is read.
SEQ_PROP(GetSpriteIndex)
{
    TrackEvalNode* n = Node(self);
    if (!SeqProp_RefuseIndex(args))
        SeqProp_Real(result, TrackType(n) == SEQ_TRACK_GRAPHIC ? n->m_eval.bound.values[0] : -1);
}
SEQ_PROP(GetEmitterIndex)
{
    TrackEvalNode* n = Node(self);
    if (!SeqProp_RefuseIndex(args))
        SeqProp_Real(result, TrackType(n) == SEQ_TRACK_AUDIO ? n->m_eval.bound.values[0] : -1);
}
SEQ_PROP(GetSoundIndex)
{
    TrackEvalNode* n = Node(self);
    if (!SeqProp_RefuseIndex(args))
        SeqProp_Real(result, TrackType(n) == SEQ_TRACK_AUDIO ? n->m_eval.bound.values[1] : -1);
}
// A track of another type answers -4 here, where the other index getters answer -1.
SEQ_PROP(GetInstanceID)
{
    TrackEvalNode* n = Node(self);
    if (!SeqProp_RefuseIndex(args))
        SeqProp_Real(result, TrackType(n) == SEQ_TRACK_INSTANCE ? n->m_eval.bound.values[0] : -4);
}
SEQ_PROP(GetSequenceID)
{
    TrackEvalNode* n = Node(self);
    if (!SeqProp_RefuseIndex(args))
        SeqProp_Real(result, TrackType(n) == SEQ_TRACK_SEQUENCE ? n->m_eval.sequenceId : -1);
}
// Hands over a null object when the track does not show a sequence.
SEQ_PROP(GetSequence)
{
    TrackEvalNode* n = Node(self);
    if (SeqProp_RefuseIndex(args)) return;
    SeqProp_Object(result, TrackType(n) == SEQ_TRACK_SEQUENCE ? n->m_eval.bound.sequence : nullptr);
}
SEQ_PROP(GetTrack)
{
    if (!SeqProp_RefuseIndex(args)) SeqProp_Object(result, Node(self)->m_track);
}
SEQ_PROP(GetParent)
{
    if (!SeqProp_RefuseIndex(args)) SeqProp_Object(result, Node(self)->m_parent);
}
// Passes args on without refusing an index, unlike the getters above, so an index is left to
// SeqProp_NodeList.
SEQ_PROP(GetActiveTracks) { SeqProp_NodeList(result, args, Node(self)->m_firstChild); }

#define FLOAT_PROP(NAME, F)            \
    {                                  \
        NAME, GetFloat<F>, SetFloat<F> \
    }

// A null third member means the property has no setter. Both spellings of the colour properties
// point to the same functions, so a change to one holds for the other.
PropListEntry s_nodeProps[] = {
    FLOAT_PROP("posx", kPosx),
    FLOAT_PROP("posy", kPosy),
    FLOAT_PROP("rotation", kRotation),
    FLOAT_PROP("scalex", kScalex),
    FLOAT_PROP("scaley", kScaley),
    FLOAT_PROP("xorigin", kXorigin),
    FLOAT_PROP("yorigin", kYorigin),
    FLOAT_PROP("gain", kGain),
    FLOAT_PROP("pitch", kPitch),
    FLOAT_PROP("falloff", kFalloff),
    FLOAT_PROP("width", kWidth),
    FLOAT_PROP("height", kHeight),
    FLOAT_PROP("imageindex", kImageIndex),
    FLOAT_PROP("imagespeed", kImageSpeed),
    {"matrix", GetMatrix, SetMatrix},
    {"colormultiply", GetColourMultiply, SetColourMultiply},
    {"colourmultiply", GetColourMultiply, SetColourMultiply},
    {"coloradd", GetColourAdd, SetColourAdd},
    {"colouradd", GetColourAdd, SetColourAdd},
    {"spriteIndex", GetSpriteIndex, nullptr},
    {"emitterIndex", GetEmitterIndex, nullptr},
    {"soundIndex", GetSoundIndex, nullptr},
    {"instanceID", GetInstanceID, nullptr},
    {"sequenceID", GetSequenceID, nullptr},
    {"sequence", GetSequence, nullptr},
    {"track", GetTrack, nullptr},
    {"parent", GetParent, nullptr},
    {"activeTracks", GetActiveTracks, nullptr},
};

}  // namespace

// Compares the address of the prototype variable, not the object it points to. For any other slot
// the answer is null and count is left untouched, so the caller has to test the pointer first.
PropListEntry* SequenceEvalNode_PropsFor(VXObjectBase** slot, int& count)
{
    if (slot != &g_pSequenceEvalNodePrototype) return nullptr;
    count = int(sizeof s_nodeProps / sizeof *s_nodeProps);
    return s_nodeProps;
}
