// The conversion instruction: the top entry again in another data type, by the typed table or
// by the standard ToBoolean and ToNumber, and the specialised int-to-variable form.
#include <cstdarg>
#include <cstdio>

#include "runner/core/error.h"
#include "runner/core/strings.h"
#include "runner/interp/vm_handlers.h"
#include "runner/interp/vm_operands.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_throw.h"

namespace {

// Declared apart from its definition because GCC does not accept the format attribute on a
// function definition.
RefString* Formatted(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
RefString* Formatted(const char* fmt, ...)
{
    // Ample for the formats used here: the longest 64-bit integer takes 20 characters with its
    // sign, and vsnprintf would cut anything longer.
    char text[64];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    return new RefString(text);
}

// The source resolved for the typed form; false after an error.
bool ReadSource(VMExec* e, char* sp, int type, int target, VMOperand& o, bool* nullish)
{
    *nullish = false;
    if (type != eVMT_Variable) {
        if (!VM_ReadOperand(e, sp, type, VM_TEXTS("DoConv", 1), o)) return false;
        // Entries with no usable value, and debug strings whatever they hold, have no typed
        // conversion.
        if (o.type == OPT_UNDEFINED || o.type == OPT_NONE || type == eVMT_DebugString) {
            VMError(e, "DoConv :: Execution Error");
            return false;
        }
        return true;
    }
    if (!VM_ReadVariable(e, sp, o)) return false;
    if (VM_ResolveNumberOrString(o)) return true;
    switch (KIND_RValue(&o.v)) {
    // An object converts as the bits of its pointer, taken as a long.
    case VALUE_OBJECT:
        o.type = OPT_LONG;
        o.i = o.v.v64;
        return true;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
        // Undefined and null convert to bool alone, where the low 32 bits of the payload decide:
        // zero is false, anything else true. For other targets they are an error.
        if (target != eVMT_Bool) {
            VMError(e, "DoConv :1: illegal undefined/null use");
            return false;
        }
        *nullish = true;
        o.type = OPT_BOOL;
        o.i = uint32_t(o.v.v64) != 0 ? 1 : 0;
        return true;
    case VALUE_ARRAY:
        VMError(e, "DoConv :1: illegal array use");
        return false;
    case VALUE_PTR:
        VMError(e, "DoConv :1: illegal pointer use");
        return false;
    case VALUE_UNSET:
        VMError(e, "DoConv :1: Could not find variable");
        return false;
    default:
        VMError(e, "DoConv :1: Malformed variable");
        return false;
    }
}

// The typed table. `moved` tells that the source's string reference went into the result.
bool Convert(VMExec* e, const VMOperand& o, int target, VMResult& out, bool* moved)
{
    *moved = false;
    bool failed = false;
    const int from = o.type;
    const double d = o.d;
    const int64_t i = o.i;
    switch (target) {
    case eVMT_Double:
    case eVMT_Float: {
        double x;
        if (from == OPT_STRING) x = VM_TextToDouble(o.text(), &failed);
        else if (from == OPT_BOOL) x = i != 0 ? 1.0 : 0.0;
        else if (from == OPT_DOUBLE || from == OPT_FLOAT) x = d;
        else x = double(i);
        // A float target goes through single precision, so 0.1 becomes about 0.100000001 although
        // it is carried in a double.
        out = {target == eVMT_Double ? OPT_DOUBLE : OPT_FLOAT, target == eVMT_Float ? double(float(x)) : x, 0,
               nullptr, VALUE_REAL};
        return true;
    }
    case eVMT_Int:
    case eVMT_Long: {
        int64_t x;
        if (from == OPT_STRING) x = VM_TextToInt64(o.text(), &failed);
        else if (from == OPT_BOOL) x = i != 0 ? 1 : 0;
        else if (from == OPT_DOUBLE || from == OPT_FLOAT) x = VM_Trunc64(d);
        else x = i;
        // An int target keeps the low 32 bits of a wider integer: 4294967297 becomes 1.
        out = {target == eVMT_Int ? OPT_INT : OPT_LONG, 0,
               target == eVMT_Int ? int64_t(int32_t(uint32_t(uint64_t(x)))) : x, nullptr, VALUE_REAL};
        // For a floating source the 32-bit value is taken from the original number by its own
        // conversion, replacing the one cut from the 64-bit result.
        if (target == eVMT_Int && (from == OPT_DOUBLE || from == OPT_FLOAT)) out.i = VM_Trunc32(d);
        return true;
    }
    case eVMT_Bool: {
        bool x;
        // Numbers are not tested against zero: a floating value must exceed 0.5, so 0.5 gives
        // false, and an integer must be positive, so -1 gives false.
        if (from == OPT_STRING) x = VM_TextToBool(o.text(), &failed);
        else if (from == OPT_DOUBLE || from == OPT_FLOAT) x = d > 0.5;
        else if (from == OPT_BOOL) x = i != 0;
        else x = i > 0;
        out = {OPT_BOOL, 0, x ? 1 : 0, nullptr, VALUE_BOOL};
        return true;
    }
    case eVMT_Variable:
        switch (from) {
        case OPT_STRING:
            // The string is handed over, not duplicated; moved keeps the later release from
            // dropping the reference that the result now carries.
            out = {OPT_STRING, 0, 0, o.s, VALUE_STRING};
            *moved = true;
            break;
        case OPT_LONG:
            out = {OPT_LONG, 0, i, nullptr, VALUE_REAL};
            break;
        case OPT_BOOL:
            // A bool keeps its kind in the variable, with 1.0 or 0.0 as the number stored.
            out = {OPT_DOUBLE, i != 0 ? 1.0 : 0.0, 0, nullptr, VALUE_BOOL};
            break;
        case OPT_INT:
            // Ints become reals in a variable, so 7 is stored as 7.0.
            out = {OPT_DOUBLE, double(i), 0, nullptr, VALUE_REAL};
            break;
        default:
            out = {OPT_DOUBLE, d, 0, nullptr, VALUE_REAL};
            break;
        }
        return true;
    case eVMT_String: {
        RefString* s;
        switch (from) {
        case OPT_STRING:
            s = o.s;
            *moved = true;
            break;
        case OPT_DOUBLE:
        case OPT_FLOAT:
            // The %g format keeps six significant digits: 1234567 reads 1.23457e+06.
            s = Formatted("%g", d);
            break;
        case OPT_INT:
            s = Formatted("%d", int32_t(i));
            break;
        case OPT_LONG:
            s = Formatted("%lld", static_cast<long long>(i));
            break;
        default:
            s = new RefString(i != 0 ? "true" : "false");
            break;
        }
        out = {OPT_STRING, 0, 0, s, VALUE_STRING};
        return true;
    }
    default:
        VMError(e, "DoConv :: Execution Error");
        return false;
    }
}

}  // namespace

char* DoConv(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    // Type A is the source on the stack and type B the target. The standard forms ignore type B
    // and take the target from the variant.
    const int from = VM_TypeA(w), to = VM_TypeB(w);
    const int variant = VM_Variant(w);
    // Only the low two bits select a standard form: variants 1 and 3 give a bool, 2 gives a
    // number, while 0, 4, 8 and 12 use the typed table.
    if (variant & 0x3) {
        // Standard forms: odd variants to bool, the others to number.
        int width = 0;
        VMHeld v;
        v.v = VM_BoxOperand(e, sp, from, &width);
        // The boxing returns a value and no success flag, so a failure shows only in e->failed.
        if (e->failed) return sp;
        if (v.unset()) JSThrowReferenceError("could not find lhs variable on conv");
        if (variant & 1) {
            const bool truth = JS_ToBoolean(&v.v);
            VM_ReleaseEntry(e, sp, from);
            return VM_PushRaw(e, sp + width, int32_t(truth ? 1 : 0));
        }
        double n = 0;
        const bool done = VM_ToNumber(&v.v, &n, "DoConv - could not convert expr to a number");
        // The stack entry is released whether or not the conversion worked. After a failure it is
        // gone and nothing replaces it.
        VM_ReleaseEntry(e, sp, from);
        if (!done) return sp + width;
        return VM_PushValue(e, sp + width, MakeReal(n));
    }
    // Targets beyond string are refused before the source is read, so the stack stays as it was.
    if (to > eVMT_String) {
        VMError(e, "DoConv :: Execution Error");
        return sp;
    }
    VMOperand o;
    bool nullish = false;
    if (!ReadSource(e, sp, from, to, o, &nullish)) return sp;
    VMResult out;
    bool moved = false;
    if (!Convert(e, o, to, out, &moved)) return sp;
    char* past = sp + o.width;
    // Released before the result is written, since the result may cover the same bytes. A moved
    // string must keep its reference here, or the result would point to a freed one.
    VM_ReleaseOperand(e, o, moved);
    return VM_WriteResult(e, past, out, to == eVMT_Variable);
}

char* DoConvIntToVariable(uint32_t, char* sp, const uint8_t*, VMExec* e)
{
    if (!VM_CanPop(e, sp, 4)) return sp;
    // The int is read first because the 16-byte value pushed next overwrites its 4 bytes. The
    // result matches the typed table: a real.
    const int32_t v = VM_Peek<int32_t>(sp);
    VM_DropRaw(e, sp, 4);
    return VM_PushValue(e, sp + 4, MakeReal(v));
}
