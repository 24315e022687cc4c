/*
 * Holds the slower paths of copying and releasing values, the general arithmetic entry points and
 * the argument arrays for calls. Copying and releasing choose by the masked kind: strings and
 * arrays are counted, objects are reported to the collector, and other payloads are copied as
 * bits. VXLocalArgs takes its own references through these copies and gives them back when it is
 * destroyed.
 */
#include "runner/core/value.h"

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/gc.h"
#include "runner/core/ref_string.h"

RValue g_undefined = {{0}, 0, VALUE_UNDEFINED};

IRValueOwned::~IRValueOwned() = default;

// The implicit conversion lets the compiler find the base part of the array for the collector
// call.
static VXObjectBase* ArrayObject(RefDynamicArrayOfRValue* array) { return array; }

// Writes the payload alone: kind and flags are not set here, and whatever dest held is overwritten
// without being released.
void COPY_RValue_do__Post(RValue* dest, const RValue* src)
{
    switch (src->kind & MASK_KIND_RVALUE) {
    case VALUE_STRING:
        dest->pRefString = src->pRefString;
        if (dest->pRefString) dest->pRefString->inc();
        break;
    case VALUE_ARRAY:
        dest->pRefArray = src->pRefArray;
        if (dest->pRefArray) {
            Array_IncRef(dest->pRefArray);
            Array_SetOwner(dest->pRefArray);
            DeterminePotentialRoot(GetContextStackTop(), ArrayObject(dest->pRefArray));
        }
        break;
    case VALUE_OBJECT:
        dest->pObj = src->pObj;
        // Unlike strings and arrays, an object has no count raised here; the collector is told of
        // the new reference instead.
        if (dest->pObj) DeterminePotentialRoot(GetContextStackTop(), dest->pObj);
        break;
    default:
        dest->v64 = src->v64;
        break;
    }
}

void FREE_RValue__Pre(RValue* v)
{
    switch (v->kind & MASK_KIND_RVALUE) {
    case VALUE_STRING:
        if (v->pRefString) {
            RefString* s = v->pRefString;
            // The field is cleared before the count drops, so the value no longer points at the
            // holder if this was its last reference.
            v->pRefString = nullptr;
            s->dec();
        }
        break;
    case VALUE_ARRAY:
        if (v->pRefArray) {
            Array_DecRef(v->pRefArray);
            Array_SetOwner(v->pRefArray);
        }
        break;
    case VALUE_PTR:
        // A pointer is deleted only when the value owns it. Clearing the pointer and the flag
        // first makes a second release do nothing.
        if ((v->flags & ERV_Owned) && v->ptr) {
            IRValueOwned* owned = static_cast<IRValueOwned*>(v->ptr);
            v->ptr = nullptr;
            v->flags &= ~ERV_Owned;
            delete owned;
        }
        break;
    default:
        break;
    }
}

// ---- value class support --------------------------------------------------------------------

#include "runner/core/value_ops.h"

const char* VXRValue_Text(const RValue* v) { return v->pRefString ? v->pRefString->m_text : nullptr; }

namespace {
// Frees a builder's text on every way out, including the error raised by the builder itself.
struct BuilderHolder {
    VXStrBuilder b{};
    ~BuilderHolder() { VXFree(b.m_buffer); }
};
}  // namespace

namespace {

// The left operand as the value class, computed on in place: it is the caller's copy, which no
// destructor here releases (a raised error leaves the caller's own as it was).
template <VXRValue& (VXRValue::*Op)(const RValue&)>
RValue General(RValue a, RValue b)
{
    (static_cast<VXRValue&>(a).*Op)(b);
    // The operator wrote its result into a, so returning it hands that result, with any reference
    // it holds, to the caller.
    return a;
}

}  // namespace

RValue VXRValue_Add(RValue a, RValue b) { return General<&VXRValue::generalAdd>(a, b); }
RValue VXRValue_Sub(RValue a, RValue b) { return General<&VXRValue::generalSub>(a, b); }
RValue VXRValue_Mul(RValue a, RValue b) { return General<&VXRValue::generalMul>(a, b); }
RValue VXRValue_Div(RValue a, RValue b) { return General<&VXRValue::generalDiv>(a, b); }
// The val field is read without looking at the result's kind, so b must be an operand for which
// the operation gives a real.
double VXRValue_AddToReal(double a, RValue b) { return General<&VXRValue::generalAdd>(MakeReal(a), b).val; }
double VXRValue_SubFromReal(double a, RValue b) { return General<&VXRValue::generalSub>(MakeReal(a), b).val; }

void VXOpError(const char* op, const VXRValue* lhs, const VXRValue* rhs)
{
    // Each operand has its own builder because both texts must stay valid together while the
    // message is formatted.
    BuilderHolder left, right;
    left.b << *lhs;
    right.b << *rhs;
    VXError("invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)", op, left.b.c_str(),
            static_cast<int>(lhs->kind & MASK_KIND_RVALUE), right.b.c_str(),
            static_cast<int>(rhs->kind & MASK_KIND_RVALUE));
}

VXLocalArgs::VXLocalArgs(int count, int minimum, VXRValue** args)
{
    if (count < 0) count = 0;
    // With count 1 and minimum 3 there are three slots: the first is a copy of args[0] and the
    // other two are undefined. A callee can thus read up to its minimum without checking the
    // count.
    m_count = count > minimum ? count : minimum;
    m_args = nullptr;
    if (m_count <= 0) return;
    // Pointer array then values: 24 bytes a slot.
    m_args = static_cast<VXRValue**>(VXAlloc(static_cast<size_t>(m_count) * (sizeof(VXRValue*) + sizeof(RValue))));
    if (!m_args) {
        // After a failed allocation the count is zero, so it never promises slots that do not
        // exist.
        m_count = 0;
        return;
    }
    RValue* values = reinterpret_cast<RValue*>(m_args + m_count);
    for (int i = 0; i < m_count; ++i) {
        // Entries of args at or beyond count are not read. COPY_RValue gives each slot its own
        // reference, which the destructor releases.
        if (i < count) COPY_RValue(&values[i], args[i]);
        else SET_UNDEFINED(&values[i]);
        m_args[i] = static_cast<VXRValue*>(&values[i]);
    }
}

VXLocalArgs::~VXLocalArgs()
{
    if (!m_args) return;
    // The values are found again from m_count, so it must still be the count the block was laid
    // out with. For three slots they begin 24 bytes in, after three pointers.
    RValue* values = reinterpret_cast<RValue*>(m_args + m_count);
    for (int i = 0; i < m_count; ++i) FREE_RValue(&values[i]);
    // One call frees pointers and values together, and it comes last because the loop above still
    // reads the values.
    VXFree(m_args);
}
