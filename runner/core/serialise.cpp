#include "runner/core/serialise.h"

#include <cstring>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/error.h"
#include "runner/core/value_bytes.h"
#include "runner/core/memory.h"
#include "runner/core/ref_string.h"
#include "runner/core/strings.h"

namespace {

// A text and its zero byte as one string item.
void WriteText(IValueBytes* b, const char* text)
{
    VXCreateString(&b->scratch, text);
    b->Write(eBuffer_String, &b->scratch);
    FREE_RValue(&b->scratch);
}

// A new copy (memory manager) of the string item at the position, or null when none was read.
char* ReadText(IValueBytes* b)
{
    FREE_RValue(&b->scratch);
    char* copy = nullptr;
    if (b->Read(eBuffer_String, &b->scratch) == 0 && KIND_RValue(&b->scratch) == VALUE_STRING &&
        b->scratch.pRefString && b->scratch.pRefString->get())
        copy = VXStrDup(b->scratch.pRefString->get());
    FREE_RValue(&b->scratch);
    return copy;
}

void SerialiseAt(const RValue* v, IValueBytes* b, int depth)
{
    RValue& t = b->scratch;
    t = MakeReal(static_cast<double>(v->kind));
    b->Write(eBuffer_U32, &t);
    switch (v->kind) {  // the whole word: a word with marks in its high bits carries nothing
    case VALUE_REAL:
    case VALUE_BOOL:
        t = MakeReal(v->val);
        b->Write(eBuffer_F64, &t);
        break;
    case VALUE_STRING:
        WriteText(b, v->pRefString ? v->pRefString->get() : "");
        break;
    case VALUE_ARRAY: {
        RefDynamicArrayOfRValue* a = v->pRefArray;
        int n = a ? Array_GetLength(a) : 0;
        t = MakeReal(static_cast<double>(n));
        b->Write(eBuffer_S32, &t);
        if (n > 0 && depth >= kValueFormatMaxDepth) {
            VXError("Serialise: arrays nested deeper than %d (an array that contains itself?)", kValueFormatMaxDepth);
            return;
        }
        for (int i = 0; i < n; ++i) SerialiseAt(Array_GetEntry(a, i), b, depth + 1);
        break;
    }
    case VALUE_PTR:
    case VALUE_INT64:
        t = MakeInt64(v->v64);
        b->Write(eBuffer_U64, &t);
        break;
    case VALUE_INT32:
        t = MakeReal(static_cast<double>(v->v32));
        b->Write(eBuffer_S32, &t);
        break;
    default:
        break;
    }
}

// Reads a number item of the type; false when the buffer had no such item.
bool ReadNumber(IValueBytes* b, int type, int64_t need, RValue* out)
{
    if (b->BytesLeft() < need) return false;
    *out = MakeUndefined();
    if (b->Read(type, out) != 0) return false;
    return true;
}

int64_t AsInt64(const RValue& v)
{
    switch (KIND_RValue(&v)) {
    case VALUE_INT32:
        return v.v32;
    case VALUE_INT64:
    case VALUE_PTR:
        return v.v64;
    default:
        return static_cast<int64_t>(v.val);
    }
}

// The error that ends a read; returns false so callers can pass it on.
bool Refuse(const char* why)
{
    VXError("DeSerialise: %s", why);
    return false;
}

// Every serialised value takes at least its 4-byte kind word.
constexpr int64_t kMinValueBytes = 4;

bool DeSerialiseAt(RValue* v, IValueBytes* b, int depth)
{
    *v = MakeUndefined();
    RValue t;
    if (!ReadNumber(b, eBuffer_U32, 4, &t)) return Refuse("value runs past the end of the buffer");
    uint32_t kind = static_cast<uint32_t>(AsInt64(t));
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
        if (!ReadNumber(b, eBuffer_F64, 8, &t)) return Refuse("value runs past the end of the buffer");
        v->val = KIND_RValue(&t) == VALUE_REAL ? t.val : static_cast<double>(AsInt64(t));
        v->kind = kind;
        return true;
    case VALUE_STRING: {
        if (b->BytesLeft() < 1) return Refuse("text runs past the end of the buffer");
        char* text = ReadText(b);
        if (!text) return Refuse("text runs past the end of the buffer");
        VXSetString(v, text);
        VXFree(text);
        return true;
    }
    case VALUE_ARRAY: {
        if (!ReadNumber(b, eBuffer_S32, 4, &t)) return Refuse("array count runs past the end of the buffer");
        int64_t n = AsInt64(t);
        if (n < 0 || n > b->BytesLeft() / kMinValueBytes) return Refuse("array count larger than the data");
        if (n > 0 && depth >= kValueFormatMaxDepth) return Refuse("arrays nested too deeply");
        RefDynamicArrayOfRValue* a = ARRAY_RefAlloc();
        v->pRefArray = a;
        v->kind = VALUE_ARRAY;
        a->Resize(static_cast<int>(n));
        for (int64_t i = 0; i < n; ++i) {
            if (!DeSerialiseAt(Array_GetEntry(a, static_cast<int>(i)), b, depth + 1)) {
                FREE_RValue(v);
                return false;
            }
        }
        return true;
    }
    case VALUE_PTR:
        // An address chosen by whoever wrote the buffer must never become a pointer value.
        return Refuse("pointer values are not accepted");
    case VALUE_INT64:
        if (!ReadNumber(b, eBuffer_U64, 8, &t)) return Refuse("value runs past the end of the buffer");
        v->v64 = AsInt64(t);
        v->kind = VALUE_INT64;
        return true;
    case VALUE_INT32:
        if (!ReadNumber(b, eBuffer_S32, 4, &t)) return Refuse("value runs past the end of the buffer");
        v->v32 = static_cast<int32_t>(AsInt64(t));
        v->kind = VALUE_INT32;
        return true;
    default:
        // Kinds without content come back as the kind alone, but a word that copying and
        // releasing would take for a string, array or object reference must not.
        if (KIND_NeedsRelease(kind) && kind != VALUE_OBJECT) return Refuse("unknown value kind");
        v->kind = kind;
        return true;
    }
}

}  // namespace

void RValue_Serialise(const RValue* value, IValueBytes* buffer) { SerialiseAt(value, buffer, 0); }

bool RValue_DeSerialise(RValue* value, IValueBytes* buffer)
{
    bool ok;
    try {
        ok = DeSerialiseAt(value, buffer, 0);
    } catch (...) {
        // Whatever was built before the refusal goes; the caller sees an empty value.
        FREE_RValue(value);
        throw;
    }
    if (!ok) FREE_RValue(value);
    value->flags = 0;
    return ok;
}
