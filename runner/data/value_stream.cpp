// The binary form of one script value inside a memory stream, in the current form and the
// three older forms that saved texts may still carry.
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/ref_string.h"
#include "runner/core/stream.h"
#include "runner/data/compare.h"
#include "runner/data/ds_values.h"

namespace {

// Arrays may hold themselves; past this depth a nested array is written empty and a text that
// nests deeper is refused, so neither direction can exhaust the stack.
constexpr int kMaxDepth = 256;

void WriteValueAt(CStream* s, const RValue* v, int depth)
{
    uint32_t kind = KIND_RValue(v);
    s->WriteInteger((int32_t)kind);
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
        s->WriteReal(v->val);
        break;
    case VALUE_STRING:
        s->WriteString(v->pRefString ? v->pRefString->get() : nullptr);
        break;
    case VALUE_ARRAY: {
        int n = (v->pRefArray && depth < kMaxDepth) ? DS_ArrayLength(v) : 0;
        s->WriteInteger(n);
        for (int i = 0; i < n; ++i) WriteValueAt(s, DS_ArrayEntry(v, i), depth + 1);
        break;
    }
    case VALUE_PTR:
    case VALUE_INT64:
        s->WriteInteger64(v->v64);
        break;
    case VALUE_UNDEFINED:
        break;
    case VALUE_INT32:
        s->WriteInteger(v->v32);
        break;
    default:
        dbg_csol->Output("Attempting to WriteValue for unsupported type %d\n", (int)v->kind);
        break;
    }
}

RValue ReadText(CStream* s)
{
    char* text = s->ReadString();
    RValue v = DS_MakeString(text ? text : "");
    VXFree(text);
    return v;
}

// A count that the remaining bytes cannot hold (every value takes at least its kind word) marks
// a damaged or hostile text.
bool CountFits(CStream* s, int32_t n) { return n >= 0 && (int64_t)n <= s->Remaining() / 4; }

bool ReadAt(RValue* out, CStream* s, int mode, int depth);

bool ReadElements(RValue* array, CStream* s, int n, int mode, int depth)
{
    for (int i = 0; i < n; ++i) {
        RValue element = MakeUndefined();
        bool ok = ReadAt(&element, s, mode, depth + 1);
        // Whatever was read belongs to the array now, so that releasing the array releases it.
        DS_ArrayTake(array, i, &element);
        if (!ok) return false;
    }
    return true;
}

// The row form of the older texts: R rows of a count and its values, as an array of arrays.
bool ReadRows(RValue* out, CStream* s, int32_t rows, int mode, int depth)
{
    if (!CountFits(s, rows)) return false;
    *out = DS_MakeArray(rows);
    for (int r = 0; r < rows; ++r) {
        int32_t k = s->ReadInteger();
        if (!CountFits(s, k)) return false;
        RValue row = DS_MakeArray(k);
        bool ok = ReadElements(&row, s, k, mode, depth + 1);
        DS_ArrayTake(out, r, &row);
        if (!ok) return false;
    }
    return true;
}

bool ReadAt(RValue* out, CStream* s, int mode, int depth)
{
    FREE_RValue(out);
    if (depth > kMaxDepth) return false;
    if (mode == DS_READ_LEGACY) {
        s->ReadInteger();
        s->ReadReal();
        *out = ReadText(s);
        return true;
    }
    uint32_t kind = (uint32_t)s->ReadInteger();
    if (mode == DS_READ_X01) {
        switch (kind) {
        case VALUE_REAL:
            *out = MakeReal(s->ReadReal());
            return true;
        case VALUE_STRING:
            *out = ReadText(s);
            return true;
        case VALUE_ARRAY:
            return ReadRows(out, s, s->ReadInteger(), mode, depth);
        case VALUE_PTR:
        case VALUE_INT32:
        case VALUE_INT64:
        case VALUE_NULL:
        case VALUE_BOOL:
            out->v64 = 0;
            out->flags = 0;
            out->kind = kind;
            return true;
        default:
            return true;
        }
    }
    switch (kind) {
    case VALUE_REAL:
        *out = MakeReal(s->ReadReal());
        return true;
    case VALUE_BOOL:
        *out = MakeReal(s->ReadReal());
        out->kind = VALUE_BOOL;
        return true;
    case VALUE_STRING:
        *out = ReadText(s);
        return true;
    case VALUE_ARRAY: {
        int32_t n = s->ReadInteger();
        if (mode == DS_READ_X02 && n != 1) return ReadRows(out, s, n, mode, depth);
        if (mode == DS_READ_X02) n = s->ReadInteger();
        if (!CountFits(s, n)) return false;
        *out = DS_MakeArray(n);
        return ReadElements(out, s, n, mode, depth);
    }
    case VALUE_PTR:
        // A text form may come from a save file: an address chosen by whoever wrote it must
        // never become a pointer value, so the whole text is refused.
        dbg_csol->Output("A data structure text holds a pointer value: refused\n");
        return false;
    case VALUE_INT64:
        *out = MakeInt64(s->ReadInteger64());
        return true;
    case VALUE_UNDEFINED:
        return true;
    case VALUE_INT32:
        *out = MakeInt32(s->ReadInteger());
        return true;
    default:
        dbg_csol->Output("Attempting to ReadValue for unsupported type %d\n", (int)kind);
        return true;
    }
}

}  // namespace

void WriteValue(CStream* stream, const RValue* value) { WriteValueAt(stream, value, 0); }

bool ReadValue(RValue* value, CStream* stream, int mode)
{
    if (ReadAt(value, stream, mode, 0)) return true;
    FREE_RValue(value);
    return false;
}

void WriteValues(CStream* stream, const RValue* values, int n)
{
    for (int i = 0; i < n; ++i) WriteValueAt(stream, &values[i], 0);
}

char* DS_StreamText(const CStream* stream)
{
    char* text = nullptr;
    stream->ConvertToString(&text);
    return text;
}

int DS_ReadMode(CStream* stream, int family, bool legacy)
{
    const int version = stream->ReadInteger();
    int mode;
    if (version == family + 1) mode = DS_READ_X01;
    else if (version == family + 2) mode = DS_READ_X02;
    else if (version == family + 3) mode = DS_READ_CURRENT;
    else return -1;
    return legacy ? int(DS_READ_LEGACY) : mode;
}
