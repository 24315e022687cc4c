// The comparison instruction: six typed comparisons within the maths epsilon (numbers) or by
// bytes (strings), and the standard-conforming relational, in, loose and strict comparisons.
// Every kind pushes a 4-byte bool.
#include <cmath>
#include <cstring>

#include "runner/builtins/math_builtins.h"
#include "runner/core/error.h"
#include "runner/core/object_base.h"
#include "runner/core/strings.h"
#include "runner/interp/vm_fast.h"
#include "runner/interp/vm_handlers.h"
#include "runner/interp/vm_operands.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_property.h"
#include "runner/script/js_throw.h"

namespace {

// How a pair compares: by a number whose sign and size decide, with no kind true (not even
// unequal, as for a number against NaN), or with unequal as the one true kind.
enum Outcome { HAS_DIFFERENCE, NONE_HOLDS, ONLY_UNEQUAL_HOLDS };

// Variables read for comparing: objects, pointers and arrays compare by reference, undefined
// takes part; the value kinds with no order are malformed.
bool ReadCompared(VMExec* e, const char* at, int type, int marker, VMOperand& o)
{
    if (type != eVMT_Variable) {
        if (!VM_ReadOperand(e, at, type, VM_TEXTS("DoSet", 1), o)) return false;
        // An undefined that did not come from a variable becomes OPT_NONE, so it never pairs with
        // another undefined in Difference and only the unequal kind holds for it.
        if (o.type == OPT_UNDEFINED) o.type = OPT_NONE;
        return true;
    }
    if (!VM_ReadVariable(e, at, o)) return false;
    if (VM_ResolveNumberOrString(o)) return true;
    switch (KIND_RValue(&o.v)) {
    case VALUE_ARRAY:
        // Arrays are flagged so that Typed can refuse to order them; for equality they go on as
        // the bits of their pointer, like objects.
        o.array = true;
        [[fallthrough]];
    case VALUE_PTR:
    case VALUE_OBJECT:
        o.type = OPT_LONG;
        o.i = o.v.v64;
        return true;
    case VALUE_UNDEFINED:
        o.type = OPT_UNDEFINED;
        // Only the low 32 bits of the payload take part, so two undefined values are equal when
        // those bits match.
        o.i = int64_t(uint32_t(o.v.v64));
        return true;
    default:
        VMError(e, "DoSet :%d: Malformed variable", marker);
        return false;
    }
}

// Kind 3 is equal and kind 4 unequal; the other typed kinds ask for an order.
bool Ordering(int kind) { return kind != 3 && kind != 4; }

bool MissingText(const VMOperand& o) { return !o.s || !o.s->get(); }

// A text read as the number its pair needs. A text that does not read decides kinds 3 and 4 at
// once (never equal); the ordering kinds report it and go on with the parser's value.
enum Reading { AS_DOUBLE, AS_INT64, AS_BOOL };
// Fills d or i depending on how. False means that decided already holds the outcome and no number
// should be used. The text is first read with the extra argument set, and read again without it
// only when an ordering kind needs the failure reported.
bool ReadText(const VMOperand& s, Reading how, int kind, double* d, int64_t* i, Outcome* decided)
{
    bool failed = false;
    const char* text = s.text();
    if (how == AS_DOUBLE) *d = VM_TextToDouble(text, &failed, true);
    else if (how == AS_INT64) *i = VM_TextToInt64(text, &failed, true);
    else *i = VM_TextToBool(text, &failed, true) ? 1 : 0;
    if (!failed) return true;
    if (!Ordering(kind)) {
        *decided = kind == 3 ? NONE_HOLDS : ONLY_UNEQUAL_HOLDS;
        return false;
    }
    // Reported (fatal unless errors are suppressed), then compared with what was read.
    if (how == AS_DOUBLE) *d = VM_TextToDouble(text, &failed);
    else if (how == AS_INT64) *i = VM_TextToInt64(text, &failed);
    else *i = VM_TextToBool(text, &failed) ? 1 : 0;
    return true;
}

bool IsIntOrBool(int t) { return t == OPT_INT || t == OPT_BOOL; }
bool IsIntOrLong(int t) { return t == OPT_INT || t == OPT_LONG; }
double Num(const VMOperand& o) { return o.type == OPT_DOUBLE || o.type == OPT_FLOAT ? o.d : double(o.i); }

// Sets d to left minus right, so a positive d means the left is larger. The pairs are tested in
// order and the first match wins: two ints take the int and bool branch although the later int and
// long branch would fit as well.
Outcome Difference(int kind, const VMOperand& l, const VMOperand& r, double eps, double* d)
{
    const int a = l.type, b = r.type;
    if (a == OPT_DOUBLE && b == OPT_DOUBLE) {
        *d = l.d - r.d;
        if (std::isnan(*d)) {
            // Infinities of the same sign subtract to NaN but count as equal. Two NaNs get twice
            // the epsilon, which puts them outside it, so they count as different.
            if (std::isinf(l.d) && std::isinf(r.d)) *d = 0;
            else if (std::isnan(l.d) && std::isnan(r.d)) *d = 2 * eps;
            else return NONE_HOLDS;
        }
        return HAS_DIFFERENCE;
    }
    // Integers become doubles here, so longs beyond 2^53 can lose their low bits before the
    // subtraction.
    if ((a == OPT_DOUBLE && IsIntOrLong(b)) || (IsIntOrLong(a) && b == OPT_DOUBLE)) {
        *d = Num(l) - Num(r);
        return HAS_DIFFERENCE;
    }
    // The difference loses its fraction against a bool: 1.7 and true differ by 0.7, which is cut
    // to 0.
    if ((a == OPT_DOUBLE && b == OPT_BOOL) || (a == OPT_BOOL && b == OPT_DOUBLE)) {
        *d = double(VM_Trunc32(Num(l) - Num(r)));
        return HAS_DIFFERENCE;
    }
    if (IsIntOrBool(a) && IsIntOrBool(b)) {
        *d = double(l.i - r.i);
        return HAS_DIFFERENCE;
    }
    // Subtracted as unsigned values because signed 64-bit overflow is undefined in C++; unsigned
    // arithmetic wraps.
    if (IsIntOrLong(a) && IsIntOrLong(b)) {
        *d = double(int64_t(uint64_t(l.i) - uint64_t(r.i)));
        return HAS_DIFFERENCE;
    }
    if (a == OPT_UNDEFINED && b == OPT_UNDEFINED) {
        *d = double(l.i - r.i);
        return HAS_DIFFERENCE;
    }
    if (a == OPT_STRING && b == OPT_STRING) {
        // A missing text counts as an empty one, so the two are equal; strcmp must not be handed a
        // null pointer.
        const bool ml = MissingText(l), mr = MissingText(r);
        if (ml || mr) {
            const bool emptyL = ml || !*l.s->get(), emptyR = mr || !*r.s->get();
            *d = emptyL && emptyR ? 0 : 1;
        } else {
            // strcmp promises only a sign, so the result is brought to -1, 0 or 1 before it meets
            // the epsilon.
            const int c = std::strcmp(l.s->get(), r.s->get());
            *d = c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        return HAS_DIFFERENCE;
    }
    // What is left without a text, such as undefined against a number, has no common measure.
    if (a != OPT_STRING && b != OPT_STRING) return ONLY_UNEQUAL_HOLDS;
    // The text is read as the type of the other side, and textLeft keeps the sign right: text 7
    // against int 5 gives 2 on the left and -2 on the right.
    const bool textLeft = a == OPT_STRING;
    const VMOperand& s = textLeft ? l : r;
    const VMOperand& n = textLeft ? r : l;
    Outcome decided = HAS_DIFFERENCE;
    double x = 0;
    int64_t i = 0;
    switch (n.type) {
    case OPT_DOUBLE:
    case OPT_FLOAT:
        if (!ReadText(s, AS_DOUBLE, kind, &x, &i, &decided)) return decided;
        *d = textLeft ? x - n.d : n.d - x;
        // Here too equal infinities subtract to NaN and are set to no difference.
        if (n.type == OPT_DOUBLE && std::isnan(*d) && std::isinf(x) && std::isinf(n.d)) *d = 0;
        return HAS_DIFFERENCE;
    case OPT_INT:
    case OPT_LONG:
    case OPT_BOOL: {
        if (!ReadText(s, n.type == OPT_BOOL ? AS_BOOL : AS_INT64, kind, &x, &i, &decided)) return decided;
        const int64_t diff = textLeft ? int64_t(uint64_t(i) - uint64_t(n.i)) : int64_t(uint64_t(n.i) - uint64_t(i));
        *d = double(diff);
        return HAS_DIFFERENCE;
    }
    default:
        return ONLY_UNEQUAL_HOLDS;
    }
}

// The right operand lies on top and the left one directly below, so the left can be found only
// once the width of the right is known. A failed read or a refused array returns with both
// operands still on the stack.
char* Typed(uint32_t w, char* sp, VMExec* e, int kind)
{
    VMOperand r, l;
    if (!ReadCompared(e, sp, VM_TypeA(w), 1, r)) return sp;
    if (!ReadCompared(e, sp + r.width, VM_TypeB(w), 2, l)) return sp;
    // An array cannot be ordered, with one exception: on the left against undefined. Kinds 3 and 4
    // accept arrays anywhere.
    if (Ordering(kind) && (r.array || (l.array && r.type != OPT_UNDEFINED))) {
        VMError(e, "illegal array use");
        return sp;
    }
    const double eps = g_KVLMathEpsilon;
    double d = 0;
    bool result;
    switch (Difference(kind, l, r, eps, &d)) {
    case HAS_DIFFERENCE:
        result = VM_ComparisonHolds(kind, d, eps);
        break;
    case ONLY_UNEQUAL_HOLDS:
        result = kind == 4;
        break;
    default:
        result = false;
        break;
    }
    char* past = const_cast<char*>(l.at) + l.width;
    // The operands are released before the push, as the result is written over the space they
    // occupied.
    VM_ReleaseOperand(e, r);
    VM_ReleaseOperand(e, l);
    return VM_PushRaw(e, past, int32_t(result ? 1 : 0));
}

// The standard-conforming kinds over boxed values; nothing is pushed when an exception is
// pending.
char* Es5(uint32_t w, char* sp, VMExec* e, int kind)
{
    VMBoxedPair p;
    if (!p.Box(w, sp, e)) return sp;
    VMHeld& l = p.left;
    VMHeld& r = p.right;
    bool result = false;
    int status = JS_OK;
    if (kind <= 10) {
        if (l.unset() || r.unset()) JSThrowReferenceError("could not find lhs variable on assignment");
        VMHeld answer;
        answer.v = MakeUndefined();
        // One less-than serves four kinds. Kind 7 is left < right and kind 8 is right < left; kind
        // 9 negates right < left to get <=, and kind 10 negates left < right to get >=. The flag
        // tells which argument is the left operand, so that conversion order follows the source.
        const bool leftFirst = kind == 7 || kind == 10;
        status = leftFirst ? JS_Global_abstractRelationalComparison(&answer.v, &l.v, &r.v, true)
                           : JS_Global_abstractRelationalComparison(&answer.v, &r.v, &l.v, false);
        const uint32_t k = KIND_RValue(&answer.v);
        // The answer is undefined when NaN is involved. Negating that would make <= and >= true,
        // so result stays false for it.
        if (k == VALUE_REAL || k == VALUE_BOOL) {
            const bool truth = answer.v.val != 0;
            result = kind == 7 || kind == 8 ? truth : !truth;
        }
    } else if (kind == 11) {
        if (l.unset()) JSThrowReferenceError("could not find variable before 'in'");
        if (r.unset()) JSThrowReferenceError("could not find variable after 'in'");
        if (KIND_RValue(&r.v) != VALUE_OBJECT || !r.v.pObj)
            JSThrowTypeError("right-hand side of in operator must be an object");
        VMHeld name;
        name.v = MakeUndefined();
        status = F_JS_ToString(&name.v, &l.v);
        if (status == JS_FAILED) JSThrowTypeError("could not convert left-hand side of in operator to a string");
        if (status == JS_OK) {
            // A view of the property's cell: nothing to release.
            RValue found = MakeUnset();
            const char* text = VXStringText(&name.v);
            JS_GetProperty(r.v.pObj, &found, text ? text : "");
            // A property that exists but holds undefined still counts as present; only unset means
            // absent.
            result = KIND_RValue(&found) != VALUE_UNSET;
        }
    } else if (kind == 12 || kind == 13) {
        if (l.unset()) JSThrowReferenceError("could not find variable before comparison");
        if (r.unset()) JSThrowReferenceError("could not find variable after comparison");
        VMHeld answer;
        answer.v = MakeReal(0);
        status = JS_Global_abstractEqualityComparison(&answer.v, &l.v, &r.v);
        const bool equal = answer.v.val != 0;
        result = kind == 12 ? equal : !equal;
    } else {
        if (l.unset()) JSThrowReferenceError("could not find variable before '==='/'!=='");
        if (r.unset()) JSThrowReferenceError("could not find variable after '==='/'!=='");
        // Strict comparison gives back no status, so status keeps JS_OK and a bool is pushed.
        const bool same = JS_Global_abstractStrictEqualityComparison(&l.v, &r.v);
        result = kind == 14 ? same : !same;
    }
    // The operands leave the stack before the status is looked at, so a pending exception does not
    // leave them behind.
    char* past = p.Release(w, sp, e);
    if (status == JS_PENDING_EXCEPTION) return past;
    return VM_PushRaw(e, past, int32_t(result ? 1 : 0));
}

}  // namespace

char* DoSet(uint32_t w, char* sp, const uint8_t*, VMExec* e)
{
    // The variant has four bits, so kinds 0 to 15 are the whole range and the branches below cover
    // it.
    const int kind = VM_Variant(w);
    if (kind >= 7) return Es5(w, sp, e, kind);
    if (kind >= 1) return Typed(w, sp, e, kind);
    // Kind 0 compares nothing: the operands go, a false takes their place.
    VMOperand r, l;
    // Operands are still read in full, so a malformed variable is an error even though its value
    // is not used.
    if (!ReadCompared(e, sp, VM_TypeA(w), 1, r)) return sp;
    if (!ReadCompared(e, sp + r.width, VM_TypeB(w), 2, l)) return sp;
    char* past = const_cast<char*>(l.at) + l.width;
    VM_ReleaseOperand(e, r);
    VM_ReleaseOperand(e, l);
    return VM_PushRaw(e, past, int32_t(0));
}
