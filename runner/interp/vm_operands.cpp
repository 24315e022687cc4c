/*
 * Moves instruction operands between the stack and typed records, and writes results back. The
 * stack grows downwards: the right operand lies at sp, the left one above it, and a result goes
 * just below the end of both. Typed instructions use VM_ReadOperand, VM_ParseString and
 * VM_FinishPair; the standard forms use VMBoxedPair, whose boxes hold their own values apart from
 * the stack entries. Reading takes no reference of its own, so an entry must be released exactly
 * once, after its last use.
 */
#include "runner/interp/vm_operands.h"

#include <cmath>
#include <cstdlib>

#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/strings.h"
#include "runner/core/value_number.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_throw.h"

#include <string>

bool VM_ReadOperand(VMExec* e, const char* at, int type, const VMKindTexts& texts, VMOperand& out)
{
    // Field by field: this runs twice for most instructions, and a whole new record costs more
    // than the fields a reading sets.
    out.at = at;
    // The type on the stack, which stays fixed while out.type changes as the operand is resolved
    // or parsed. Releasing goes by this one.
    out.declared = type;
    out.width = VM_OperandWidth(type);
    out.s = nullptr;
    out.array = false;
    // Checked before the slot is read, so an entry that cannot be popped is not touched.
    if (out.width > 0 && !VM_CanPop(e, at, out.width)) return false;
    switch (type) {
    case eVMT_Double:
        out.type = OPT_DOUBLE;
        out.d = VM_Peek<double>(at);
        return true;
    case eVMT_Float:
        out.type = OPT_FLOAT;
        out.d = VM_Peek<float>(at);
        return true;
    case eVMT_Int:
    case eVMT_Bool:
        out.type = type;
        out.i = VM_Peek<int32_t>(at);
        return true;
    case eVMT_Long:
        out.type = OPT_LONG;
        out.i = VM_Peek<int64_t>(at);
        return true;
    case eVMT_String:
        out.type = OPT_STRING;
        return VM_StringAt(e, at, &out.s);
    case eVMT_Variable:
        break;
    default:
        // Other types still count as read; the instruction finds no meaning for them later and
        // reports that itself.
        out.type = type == eVMT_Undefined ? OPT_UNDEFINED : OPT_NONE;
        return true;
    }
    if (!VM_ReadVariable(e, at, out)) return false;
    // Numbers and strings in a variable are done here; the kinds left over each get their own
    // error text.
    if (VM_ResolveNumberOrString(out)) return true;
    switch (KIND_RValue(&out.v)) {
    case VALUE_ARRAY:
        VMError(e, "%s", texts.array);
        return false;
    case VALUE_PTR:
        VMError(e, "%s", texts.pointer);
        return false;
    case VALUE_UNDEFINED:
        VMError(e, "%s", texts.undefinedValue);
        return false;
    default:
        VMError(e, "%s", texts.other);
        return false;
    }
}

// Reads a variable without judging its kind. The type stays OPT_NONE until
// VM_ResolveNumberOrString sets it, so o.v can be inspected for arrays or pointers in between.
bool VM_ReadVariable(VMExec* e, const char* at, VMOperand& o)
{
    o.at = at;
    o.declared = eVMT_Variable;
    o.width = 16;
    o.type = OPT_NONE;
    o.s = nullptr;
    o.array = false;
    return VM_ValueAt(e, at, &o.v);
}

bool VM_ResolveNumberOrString(VMOperand& o)
{
    switch (KIND_RValue(&o.v)) {
    case VALUE_REAL:
    // A bool in a variable keeps its value in val, like a real, and is treated as a double from
    // here on.
    case VALUE_BOOL:
        o.type = OPT_DOUBLE;
        o.d = o.v.val;
        return true;
    case VALUE_STRING:
        o.type = OPT_STRING;
        // Borrowed from o.v, with no reference added.
        o.s = o.v.pRefString;
        return true;
    case VALUE_INT32:
        o.type = OPT_INT;
        o.i = o.v.v32;
        return true;
    case VALUE_INT64:
        o.type = OPT_LONG;
        o.i = o.v.v64;
        return true;
    default:
        return false;
    }
}

// Turns a string operand into a double, so "12" becomes 12.0; other types pass unchanged. o.s and
// declared are left alone, which lets VM_ReleaseOperand still drop the string.
bool VM_ParseString(VMExec* e, VMOperand& o, const char* error)
{
    if (o.type != OPT_STRING) return true;
    bool failed = false;
    const double d = VM_TextToDouble(o.text(), &failed);
    if (failed) {
        VMError(e, "%s", error);
        return false;
    }
    o.type = OPT_DOUBLE;
    o.d = d;
    return true;
}

char* VM_FinishPair(uint32_t w, VMExec* e, VMOperand& r, VMOperand& l, const VMResult& out)
{
    // The end of both operands, taken from the left one as it lies higher. An int on top of a
    // double gives sp + 12.
    char* past = const_cast<char*>(l.at) + l.width;
    // Both are released before the write, because the result can overlap their slots.
    VM_ReleaseOperand(e, r);
    VM_ReleaseOperand(e, l);
    return VM_WriteResult(e, past, out, VM_TypeA(w) == eVMT_Variable || VM_TypeB(w) == eVMT_Variable);
}

RValue VM_BoxOperand(VMExec* e, const char* at, int type, int* width)
{
    *width = VM_OperandWidth(type);
    // An unset value is also what every failed read returns, so callers must test e->failed.
    RValue v = MakeUnset();
    if (*width > 0 && !VM_CanPop(e, at, *width)) return v;
    switch (type) {
    case eVMT_Double:
        v = MakeReal(VM_Peek<double>(at));
        break;
    case eVMT_Float:
        v = MakeReal(VM_Peek<float>(at));
        break;
    case eVMT_Int:
        v = MakeReal(VM_Peek<int32_t>(at));
        break;
    case eVMT_Long:
        // Raw numbers of each type are boxed as reals, so a long beyond 2^53 may be rounded.
        v = MakeReal(double(VM_Peek<int64_t>(at)));
        break;
    case eVMT_Bool:
        v = MakeBool(VM_Peek<int32_t>(at) != 0);
        break;
    case eVMT_Variable: {
        RValue held;
        if (!VM_ValueAt(e, at, &held)) return MakeUnset();
        // The box gets its own copy, since the stack entry is released separately by
        // VM_ReleaseEntry.
        COPY_RValue(&v, &held);
        break;
    }
    case eVMT_String: {
        RefString* s = nullptr;
        if (!VM_StringAt(e, at, &s)) return MakeUnset();
        v = MakeUndefined();
        if (s) VXSetString(&v, s);
        else VXSetString(&v, "");
        break;
    }
    case eVMT_Undefined:
        v = MakeUndefined();
        break;
    default:
        break;
    }
    return v;
}

void VM_ReleaseOperand(VMExec* e, VMOperand& o, bool moved)
{
    if (o.declared == eVMT_Variable) {
        // With moved set, the reference now belongs to someone else, so only the slot is marked
        // raw.
        if (!moved) FREE_RValue(&o.v);
        VM_Mark(e, o.at, 16, VMTAG_RAW);
    } else if (o.declared == eVMT_String) {
        if (!moved && o.s) o.s->dec();
        VM_Mark(e, o.at, 8, VMTAG_RAW);
    } else if (o.width > 0) {
        VM_DropRaw(e, o.at, o.width);
    }
    o.s = nullptr;
}

// Releases an entry straight from its slot, for the boxed path, which keeps no VMOperand.
void VM_ReleaseEntry(VMExec* e, const char* at, int type)
{
    const int width = VM_OperandWidth(type);
    if (type == eVMT_Variable) {
        RValue v = VM_Peek<RValue>(at);
        FREE_RValue(&v);
        VM_Mark(e, at, 16, VMTAG_RAW);
    } else if (type == eVMT_String) {
        if (RefString* s = VM_Peek<RefString*>(at)) s->dec();
        VM_Mark(e, at, 8, VMTAG_RAW);
    } else if (width > 0) {
        VM_DropRaw(e, at, width);
    }
}

// Pushes a result below past, as a 16-byte variable or in raw form, and takes over the reference
// in r.s. A type with no case gives undefined as a variable, but pushes nothing in raw form.
char* VM_WriteResult(VMExec* e, char* past, const VMResult& r, bool asVariable)
{
    if (asVariable) {
        RValue v = MakeUndefined();
        switch (r.type) {
        case OPT_DOUBLE:
        case OPT_FLOAT:
            v = MakeReal(r.d);
            // Replaces the kind set by MakeReal, so r.kind must be filled in and must be one that
            // uses val.
            v.kind = r.kind;
            break;
        case OPT_INT:
            v = MakeInt32(int32_t(r.i));
            break;
        case OPT_LONG:
            v = MakeInt64(r.i);
            break;
        case OPT_BOOL:
            v = MakeBool(r.i != 0);
            break;
        case OPT_STRING:
            v.kind = VALUE_STRING;
            v.pRefString = r.s;
            if (!r.s) VXSetString(&v, "");
            break;
        default:
            break;
        }
        return VM_PushValue(e, past, v);
    }
    switch (r.type) {
    case OPT_DOUBLE:
        return VM_PushRaw(e, past, r.d);
    case OPT_FLOAT:
        return VM_PushRaw(e, past, float(r.d));
    case OPT_INT:
    case OPT_BOOL:
        // Ints and bools both take a 4-byte slot.
        return VM_PushRaw(e, past, int32_t(r.i));
    case OPT_LONG:
        return VM_PushRaw(e, past, r.i);
    case OPT_STRING: {
        char* sp = past - 8;
        VM_Poke(sp, r.s);
        // The tag marks the slot as holding a string pointer instead of raw bytes.
        VM_Mark(e, sp, 8, VMTAG_STRING);
        return sp;
    }
    default:
        return past;
    }
}

double VM_TextToDouble(const char* text, bool* failed, bool quiet)
{
    // Null text is read as empty, and quiet is inverted because the converter takes the opposite
    // flag.
    return ConvertStringToDouble(text ? text : "", !quiet, failed);
}

int64_t VM_TextToInt64(const char* text, bool* failed, bool quiet)
{
    return ConvertStringToInt64(text ? text : "", !quiet, failed);
}

bool VM_TextToBool(const char* text, bool* failed, bool quiet)
{
    return ConvertStringToBool(text ? text : "", !quiet, failed);
}

int64_t VM_Trunc64(double d) { return VXTruncToInt64(d); }
int32_t VM_Trunc32(double d) { return VXTruncToInt32(d); }

void VM_ThrowType(const char* message, RValue* a, RValue* b)
{
    // The values are freed before the throw, so their release does not depend on control coming
    // back here.
    if (a) FREE_RValue(a);
    if (b) FREE_RValue(b);
    JSThrowTypeError(message);
}

void VM_ThrowReference(const char* message, RValue* a, RValue* b)
{
    if (a) FREE_RValue(a);
    if (b) FREE_RValue(b);
    JSThrowReferenceError(message);
}

const VMKindTexts& VM_KindTexts(const char* op, int marker)
{
    // The texts of one instruction's operand markers, made on first use and kept.
    struct Entry {
        std::string op;
        int marker;
        std::string texts[4];
        VMKindTexts view;
    };
    // Entries in a fixed array do not move, so the returned references and the text pointers in
    // view stay valid.
    static Entry entries[64];
    static int used = 0;
    for (int i = 0; i < used; ++i)
        if (entries[i].marker == marker && entries[i].op == op) return entries[i].view;
    // The limit counts pairs of name and marker, so an instruction with two markers uses two
    // entries.
    if (used == 64) std::abort();  // more instructions than there are
    Entry& n = entries[used++];
    n.op = op;
    n.marker = marker;
    // For example, "DoAnd" with marker 1 gives "DoAnd :1: illegal array use".
    const std::string head = std::string(op) + (marker == 0 ? " :: " : marker == 1 ? " :1: " : " :2: ");
    const char* what[4] = {"illegal array use", "illegal pointer use", "undefined value", "Malformed variable"};
    for (int i = 0; i < 4; ++i) n.texts[i] = head + what[i];
    n.view = {n.texts[0].c_str(), n.texts[1].c_str(), n.texts[2].c_str(), n.texts[3].c_str()};
    return n.view;
}

// ToNumber with the instruction's texts; false when an exception is already pending.
bool VM_ToNumber(RValue* v, double* out, const char* failText)
{
    VMHeld n;
    n.v = MakeUndefined();
    const int s = F_JS_ToNumber(&n.v, v);
    // As an exception is already pending, failText is not used.
    if (s == JS_PENDING_EXCEPTION) return false;
    if (s != JS_OK) JSThrowTypeError(failText);
    *out = VXNumberOfValue(n.v);
    return true;
}

bool VMBoxedPair::Box(uint32_t w, char* sp, VMExec* e)
{
    right.v = VM_BoxOperand(e, sp, VM_TypeA(w), &rightWidth);
    // Tested before the left operand is read, because its address depends on rightWidth.
    if (e->failed) return false;
    left.v = VM_BoxOperand(e, sp + rightWidth, VM_TypeB(w), &leftWidth);
    return !e->failed;
}

// Pops both entries and returns the address past them. It uses the widths stored by Box, so Box
// must have succeeded first; the boxed values themselves stay usable.
char* VMBoxedPair::Release(uint32_t w, char* sp, VMExec* e)
{
    VM_ReleaseEntry(e, sp, VM_TypeA(w));
    VM_ReleaseEntry(e, sp + rightWidth, VM_TypeB(w));
    return sp + rightWidth + leftWidth;
}
