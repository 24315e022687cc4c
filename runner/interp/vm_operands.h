#pragma once
// Reading, boxing and releasing the operands of the value instructions, shared by the
// arithmetic, logic, comparison and conversion handlers.
//
// Every handler reads its operands first and leaves the stack as it found it until it has its
// result: an error raised on the way (fatal, or a script exception) finds every operand still
// on the stack, where the unwinding gives it back. Only then are the operands released and the
// result written in their place.
#include <cstdint>

#include "runner/core/ref_string.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/interp/vm_buffer.h"
#include "runner/interp/vm_exec.h"

// Resolved operand types: the declared data types, plus "none" for a type that takes no part.
enum : int {
    OPT_DOUBLE = eVMT_Double,
    OPT_FLOAT = eVMT_Float,
    OPT_INT = eVMT_Int,
    OPT_LONG = eVMT_Long,
    OPT_BOOL = eVMT_Bool,
    OPT_STRING = eVMT_String,
    OPT_UNDEFINED = eVMT_Undefined,
    OPT_NONE = 15,
};

// One operand as read from the stack. The readers set every field a reading needs (the payload
// of its resolved type only), so that making one costs nothing.
struct VMOperand {
    const char* at;  // where its entry starts
    int declared;  // the data type of the word
    int width;  // stack bytes
    int type;  // resolved
    double d;  // OPT_DOUBLE, OPT_FLOAT
    int64_t i;  // OPT_INT, OPT_BOOL (sign-extended), OPT_LONG, OPT_UNDEFINED (low payload bits)
    RefString* s;  // OPT_STRING: the holder, owned by the entry
    RValue v;  // a variable entry's value, owned by the entry
    bool array;  // a variable holding an array (comparisons read it as a reference)
    bool fromVariable() const { return declared == eVMT_Variable; }
    const char* text() const { return s && s->get() ? s->get() : ""; }
};

// The texts of the kinds a variable operand cannot be read as; null where one kind has no
// text of its own.
struct VMKindTexts {
    const char* array;
    const char* pointer;
    const char* undefinedValue;
    const char* other;
};

// Stack bytes of a declared type (0 for the types that take none).
inline int VM_OperandWidth(int type) { return ParamSizeOnStack(type); }

// Reads the entry at `at` by its declared type without consuming it. Variables resolve by the
// value's kind (reals and bools as doubles); a kind with no reading raises its text. False
// after an error (the instruction then returns without touching the stack).
bool VM_ReadOperand(VMExec* e, const char* at, int type, const VMKindTexts& texts, VMOperand& out);
// The entry as a script value with its own reference (undefined for type 9, unset for the
// types boxing does not know).
RValue VM_BoxOperand(VMExec* e, const char* at, int type, int* width);
// Gives back what a read operand's entry holds and marks its words as plain numbers; `moved`
// keeps the reference, which the result took over.
void VM_ReleaseOperand(VMExec* e, VMOperand& o, bool moved = false);
// Marks and releases an entry boxed by VM_BoxOperand.
void VM_ReleaseEntry(VMExec* e, const char* at, int type);

// Writes a result ending at `past` (the end of the consumed operands): a variable entry when
// `asVariable`, else a typed entry of `type`. Strings take the holder's reference.
struct VMResult {
    int type = OPT_DOUBLE;  // OPT_DOUBLE, OPT_FLOAT, OPT_INT, OPT_LONG, OPT_BOOL, OPT_STRING
    double d = 0;
    int64_t i = 0;
    RefString* s = nullptr;
    uint32_t kind = VALUE_REAL;  // for a variable result of a double: real, or bool kept
};
char* VM_WriteResult(VMExec* e, char* past, const VMResult& r, bool asVariable);

// Resolves a variable entry's value by the kinds every instruction reads alike (reals and bools
// as doubles, strings, int32 and int64); false for any other kind, which the caller decides.
bool VM_ResolveNumberOrString(VMOperand& o);
// Reads a variable entry's value for resolving: false after an error.
bool VM_ReadVariable(VMExec* e, const char* at, VMOperand& o);

// Results of one data type (an int result keeps the low 32 bits).
inline VMResult VM_DoubleResult(double d) { return {OPT_DOUBLE, d, 0, nullptr, VALUE_REAL}; }
inline VMResult VM_IntResult(int64_t i)
{
    return {OPT_INT, 0, int64_t(int32_t(uint32_t(uint64_t(i)))), nullptr, VALUE_REAL};
}
inline VMResult VM_LongResult(int64_t i) { return {OPT_LONG, 0, i, nullptr, VALUE_REAL}; }
inline VMResult VM_BoolResult(bool b) { return {OPT_BOOL, 0, b ? 1 : 0, nullptr, VALUE_BOOL}; }

// A string operand read as the double it spells; one that spells none reports the parse message,
// then `error` (false).
bool VM_ParseString(VMExec* e, VMOperand& o, const char* error);
// Releases both operands of a two-operand instruction and writes its result where they were: a
// variable entry when either declared type is variable.
char* VM_FinishPair(uint32_t w, VMExec* e, VMOperand& r, VMOperand& l, const VMResult& out);

// Texts read as numbers; a text that does not read reports its parse message (unless `quiet`)
// and gives 0.
double VM_TextToDouble(const char* text, bool* failed, bool quiet = false);
int64_t VM_TextToInt64(const char* text, bool* failed, bool quiet = false);
bool VM_TextToBool(const char* text, bool* failed, bool quiet = false);

// Truncations toward zero that map every value out of range (NaN included) to the minimum.
int64_t VM_Trunc64(double d);
int32_t VM_Trunc32(double d);

// The script exceptions of the standard forms: every boxed value handed in is released first.
[[noreturn]] void VM_ThrowType(const char* message, RValue* a = nullptr, RValue* b = nullptr);
[[noreturn]] void VM_ThrowReference(const char* message, RValue* a = nullptr, RValue* b = nullptr);

// The four operand texts of an instruction: "<op> :: ", "<op> :1: " (right) or "<op> :2: "
// (left) before the kind's words, made once and kept.
const VMKindTexts& VM_KindTexts(const char* op, int marker);
// The same, looked up once for each place that names them.
#define VM_TEXTS(op, marker)                                         \
    ([]() -> const VMKindTexts& {                                    \
        static const VMKindTexts& kTexts = VM_KindTexts(op, marker); \
        return kTexts;                                               \
    }())

// A script value released when it goes out of scope, also on the way out of an exception.
struct VMHeld {
    RValue v = MakeUnset();
    VMHeld() = default;
    VMHeld(const VMHeld&) = delete;
    VMHeld& operator=(const VMHeld&) = delete;
    ~VMHeld() { FREE_RValue(&v); }
    bool unset() const { return KIND_RValue(&v) == VALUE_UNSET; }
};

// ToNumber; a failure raises the TypeError of `failText`; false when an exception is pending.
bool VM_ToNumber(RValue* v, double* out, const char* failText);

// Both entries of a standard-conforming two-operand form boxed, the right one first, each value
// with its own reference (the entries stay on the stack meanwhile). False after an error.
struct VMBoxedPair {
    VMHeld right, left;
    int rightWidth = 0, leftWidth = 0;
    bool Box(uint32_t w, char* sp, VMExec* e);
    // Gives back the two entries; answers the pointer past them.
    char* Release(uint32_t w, char* sp, VMExec* e);
};

inline bool VM_IsNumber(int t) { return t == OPT_DOUBLE || t == OPT_INT || t == OPT_LONG; }
inline double VM_AsDouble(const VMOperand& o)
{
    return o.type == OPT_DOUBLE || o.type == OPT_FLOAT ? o.d : double(o.i);
}
inline int64_t VM_AsInt64(const VMOperand& o) { return o.type == OPT_DOUBLE ? VM_Trunc64(o.d) : o.i; }

// A variable's string read as a double for a one-operand instruction: the string is released and
// the value becomes the real `make` gives of the number; false (after the parse message and
// `error`) when the text spells no number, the value as it was.
template <typename Make>
bool VM_StringValueToReal(VMExec* e, RValue& v, const char* error, Make make)
{
    bool failed = false;
    const double d = VM_TextToDouble(VXStringText(&v), &failed);
    if (failed) {
        VMError(e, "%s", error);
        return false;
    }
    FREE_RValue(&v);
    v = MakeReal(make(d));
    return true;
}
