#pragma once
// The helper layer every game source includes: compiled script code written by hand, on the
// runner's value class and nothing of the runner but its fixed interface. Built-ins, scripts,
// variables, objects and assets are named by the enums tools/gamedata generates into
// game_ids.h (fn::, var::, scr::, obj::, room::, spr::, font::, shader::), never by a number
// typed here. Semantics are the runner's own: a string added to a number is the runner's error,
// truth is above 0.5, comparisons use the maths epsilon.
#include <initializer_list>
#include <new>
#include <type_traits>

#include "runner/run/functions/compiled_interface.h"

// What KVL_FRAME names outside an event's body, where every function's frame is its own (see
// kvl::Frame); an event's body has a parameter of the name.
inline constexpr SVXStackTrace* kvl_rowFrame_ = nullptr;

// The inlining the helper layer forces (an event's body into each of its copies, a variable's
// inline paths into every access) is what the release build's step is made of. The sanitized
// test trees define KVL_INLINING_CHOSEN and leave it to the compiler: there every forced copy is
// instrumented again, which made a game source ten times dearer to compile (the glow's object,
// 186 lines, 16.8 s against 1.5 s) for code the tests spend a few percent of their time in.
// There what reads game_ids.h's tables (VarId, FieldOf, Get, Set) is file-local, as those tables
// are: a copy kept out of line must not stand for another file's, which a game's variant (the
// music run's, more names after the game's own) compiles against tables of its own.
#ifdef KVL_INLINING_CHOSEN
#define KVL_ALWAYS_INLINE
#define KVL_ALWAYS_INLINE_LOCAL static
#else
#define KVL_ALWAYS_INLINE __attribute__((always_inline))
#define KVL_ALWAYS_INLINE_LOCAL __attribute__((always_inline))
#endif

namespace kvl {

using Value = VXRValue;

// ---- function signatures of the compiled game -------------------------------------------------

// A script `s`, the top-level code of a script file `f` and an object event, spelled as the
// compiled game's tables name them:
//   KVL_SCRIPT(add_listener) { KVL_FRAME(); ... return result; }
//   KVL_EVENT(board_obj, Step, 0) { KVL_FRAME(); ... }
#define KVL_SCRIPT(s) RValue& kvl_Script_##s(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args)
#define KVL_GLOBAL_SCRIPT(f) \
    RValue& kvl_GlobalScript_##f(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args)
// An event's body is compiled twice (see RunEvent): once where self is an instance whose fields
// are read in place, as every instance an event runs on is, and once, cold, for any other self.
// It is a member of a struct of its own so that __func__, the name its frame shows, is the
// event's. A third copy is the loop of a held walk's row (kvl::Row), handed to the runner, in
// which the body's frame is the row's (kvl_rowFrame_, see kvl::Frame).
#define KVL_EVENT(object, event, sub)                                                                  \
    struct kvl_Event_##object##_##event##_##sub {                                                      \
        static constexpr char kName[] = "kvl_Object_" #object "_" #event "_" #sub;                     \
        KVL_ALWAYS_INLINE static inline void kvl_Object_##object##_##event##_##sub(                    \
            CInstance* self, CInstance* other, SVXStackTrace* kvl_rowFrame_);                          \
    };                                                                                                 \
    void kvl_Object_##object##_##event##_##sub(CInstance* self, CInstance* other)                      \
    {                                                                                                  \
        kvl::RunEvent<&kvl_Event_##object##_##event##_##sub::kvl_Object_##object##_##event##_##sub>(self, \
                                                                                                other); \
    }                                                                                                  \
    static const SEventRowLink kvl_row_##object##_##event##_##sub(                                    \
        &kvl_Object_##object##_##event##_##sub,                                                        \
        &kvl::Row<&kvl_Event_##object##_##event##_##sub::kvl_Object_##object##_##event##_##sub,        \
                  kvl_Event_##object##_##event##_##sub::kName>);                                       \
    inline void kvl_Event_##object##_##event##_##sub::kvl_Object_##object##_##event##_##sub(           \
        CInstance* self, CInstance* other, SVXStackTrace* kvl_rowFrame_)
// The function's stack-trace frame, naming it, linked until the function leaves (by return or
// by a script error unwinding through it).
#define KVL_FRAME()                  \
    kvl::FrameStorage kvl_frameOwn_; \
    const kvl::Frame kvl_frame_(__func__, kvl_rowFrame_, kvl_frameOwn_)

// ---- events -----------------------------------------------------------------------------------

// KVL_FRAME's two halves. The frame a function makes is kept apart from what tells whether it made
// one, as the frame's address goes to the chain, and what shares a variable with it would be read
// again from memory after every call. In an event's row each body's frame is the row's, made once
// with the event's name and linked for the whole row (see Event_RunHeldRow): a body there links
// nothing, and a script error unwinding through it leaves the row's frame where it is.
struct FrameStorage {
    alignas(SVXStackTrace) unsigned char bytes[sizeof(SVXStackTrace)];
};
// Only the frame the function made itself is held (SVXStackTrace's destructor does no more than
// the unlink): in a row it is none, so a body there neither links nor unlinks anything.
class Frame {
public:
    KVL_ALWAYS_INLINE Frame(const char* name, SVXStackTrace* row, FrameStorage& own)
        : m_linked(row ? nullptr : new (own.bytes) SVXStackTrace(name))
    {
    }
    KVL_ALWAYS_INLINE ~Frame()
    {
        if (m_linked) SVXStackTrace::s_pStart = m_linked->pNext;
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

private:
    SVXStackTrace* const m_linked;
};

using EventBody = void (*)(CInstance*, CInstance*, SVXStackTrace*);
// `row` is the frame of the row that runs it, linked, or null where the body makes its own.
template <EventBody body>
[[gnu::cold, gnu::noinline]] void RunEventElsewhere(CInstance* self, CInstance* other, SVXStackTrace* row = nullptr)
{
    body(self, other, row);
}
// Self tested once, where the event is entered: in the copy of the body for an instance read in
// place, self's accesses test nothing more, and a value read from one of its float fields is a
// real on every path, so the tests of its kind and its release that follow fold away. With the
// test inside one body, its other outcome joins every access after it and each such test stays.
template <EventBody body>
KVL_ALWAYS_INLINE inline void RunEvent(CInstance* self, CInstance* other)
{
    if (Variable_FieldsInPlace(AsObject(self))) [[likely]]
        body(self, other, nullptr);
    else
        RunEventElsewhere<body>(self, other);
}
// The event's row: every entry is a live instance, so of RunEvent's test only the fields' marks
// are left, and the body runs inline in the loop. The bodies' frame is made once, with the name
// each body's own would have (`name`, the body's __func__), and stays linked until the row
// returns or an error leaves it.
template <EventBody body, const char* name>
[[gnu::noinline]] CInstance* const* Row(CInstance* const* p, CInstance* const* end, uint64_t life,
                                        bool savedRelative, bool fetch)
{
    SVXStackTrace frame(name);
    const auto run = [&frame](CInstance* inst) KVL_ALWAYS_INLINE {
        // What the row knows, told to the compiler, so that the body's own tests of self fold away.
        if (!inst || AsObject(inst)->m_objectKind != OBJKIND_INSTANCE) __builtin_unreachable();
        if (Variable_InstanceFieldsInPlace()) [[likely]]
            body(inst, inst, &frame);
        else
            RunEventElsewhere<body>(inst, inst, &frame);
    };
    return Event_RunHeldRow<1>(run, p, end, life, savedRelative, fetch, &frame);
}

// ---- values -----------------------------------------------------------------------------------

Value Undefined();
Value Bool(bool b);
// Takes what a raw value holds without a second reference; `raw` is left undefined.
Value Adopt(RValue& raw);

// Argument i of a compiled script; a missing one reads as undefined.
const Value& Arg(int argc, RValue** args, int i);

// Truth as the runner tests it (a number above 0.5, ...), raising its error for other kinds.
bool Truthy(const RValue& v);
double Real(const RValue& v);
int32_t Int(const RValue& v);
// The text of a string value, or null for any other kind.
const char* Text(const RValue& v);
// A value nothing has been given: undefined or unset.
inline bool IsUndefined(const RValue& v) { return KIND_RValue(&v) == VALUE_UNDEFINED || KIND_RValue(&v) == VALUE_UNSET; }

// The one comparison of compiled code: the maths epsilon for numbers; a wrong kind raises.
// Two plain reals whose difference is a number are decided where the code calls (see
// VXCompareVal): Less and Greater with only the compares their own outcome needs, and the false
// outcome, which a bound's test gives most often, with one. Two reals that Greater leaves to
// the general form go to it as the numbers they are, which the caller holds in the registers of
// doubles: passed as their values' words, those words were stored apart on the way for every pair.
inline bool Equal(const RValue& a, const RValue& b) { return VXCompareVal(&a, &b, g_KVLMathEpsilon, true) == 0; }
KVL_ALWAYS_INLINE inline bool Less(const RValue& a, const RValue& b)
{
    if (a.kind == VALUE_REAL && b.kind == VALUE_REAL) [[likely]] {
        const double d = a.val - b.val;
        // From zero up it is equal or greater; below zero it is smaller unless within the epsilon.
        // A difference that is not a number the general form finds equal or greater (the epsilon
        // is above zero, as math_set_epsilon keeps it), and it fails both tests here.
        if (d >= 0.0) return false;
        return d < -g_KVLMathEpsilon;
    }
    return VXCompareVal_Values(RValue_Words(a), RValue_Words(b), g_KVLMathEpsilon, true) == -1;
}
KVL_ALWAYS_INLINE inline bool Greater(const RValue& a, const RValue& b)
{
    if (a.kind == VALUE_REAL && b.kind == VALUE_REAL) [[likely]] {
        // Below zero it is equal or smaller; from zero up it is greater unless within the epsilon.
        // The difference is below zero exactly when a is below b (a difference of two doubles
        // rounds to zero only when they are equal, and infinities and NaNs answer alike), so the
        // false outcome, the one a bound's test gives most often, is one compare with no
        // subtraction.
        if (a.val < b.val) return false;
        const double d = a.val - b.val;
        if (d >= 0.0) return d > g_KVLMathEpsilon;
        return VXCompareVal_Values(MakeReal(a.val), MakeReal(b.val), g_KVLMathEpsilon, true) == 1;
    }
    return VXCompareVal_Values(RValue_Words(a), RValue_Words(b), g_KVLMathEpsilon, true) == 1;
}

// ---- calls ------------------------------------------------------------------------------------

// Built-in fn (fn::...) with the given arguments; arguments the built-in takes and the call
// leaves out are passed undefined. A name the runner does not have raises an error naming it.
Value Call(CInstance* self, CInstance* other, int fn, std::initializer_list<Value> args = {});
// The same with an argument array made elsewhere (argc pointers to values the caller keeps).
Value Call(CInstance* self, CInstance* other, int fn, int argc, RValue** args);
// Script s (scr::...) of the game.
Value Script(CInstance* self, CInstance* other, int s, std::initializer_list<Value> args = {});
// A method value (or a function id), as the script language calls one.
Value CallMethod(CInstance* self, CInstance* other, const RValue& method, std::initializer_list<Value> args = {});
// A method value of a compiled script bound to `bound` (null for none).
Value Method(PFUNC_VXCScript fn, CInstance* bound);

// ---- variables --------------------------------------------------------------------------------

// Whose variable: self or other (the instances passed in), the global object, the first
// instance of an object (or of its descendants) or an instance by id.
// Sixteen bytes, kept in registers: the out-of-line halves of Get and Set take its fields apart,
// as a target passed by address, or whole, would be kept in memory at every access.
// An instance passed in (self or other) is told apart where the target is made, so that a
// function's accesses through it test neither its kind nor the fields' marks again.
struct Target {
    enum Kind { kInstance, kObjectPointer, kObjectIndex, kInstanceId } kind;
    int number;
    VXObjectBase* object;
    // An object given by pointer, an instance or not.
    bool ByPointer() const { return kind <= kObjectPointer; }
};
static_assert(sizeof(Target) == 16, "a target fits two registers");
KVL_ALWAYS_INLINE inline Target PassedIn(CInstance* inst, int number)
{
    VXObjectBase* obj = AsObject(inst);
    return Target{Variable_FieldsInPlace(obj) ? Target::kInstance : Target::kObjectPointer, number, obj};
}
KVL_ALWAYS_INLINE inline Target Self(CInstance* self) { return PassedIn(self, -1); }
KVL_ALWAYS_INLINE inline Target Other(CInstance* other) { return PassedIn(other, -2); }
inline Target Global() { return Target{Target::kObjectPointer, -5, g_pGlobal}; }
inline Target Object(int objectIndex) { return Target{Target::kObjectIndex, objectIndex, nullptr}; }
inline Target Instance(int instanceId) { return Target{Target::kInstanceId, instanceId, nullptr}; }
// A value that holds an instance id, an object index or a struct.
Target Of(const RValue& v);

// The runner's id of variable v.
inline int VarId(int v) { return g_Vars[v]->id; }
// The same for a variable named by its enumerator (var::...): the game's own variables keep the
// ids their records are given (game_ids.h's IdBeforeLoad), so where the code names one its id is
// a constant, and only a name the runner resolved at load is read from the tables.
template <class V>
requires std::is_enum_v<V>
KVL_ALWAYS_INLINE_LOCAL inline int VarId(V v)
{
    const int fixed = IdBeforeLoad(v);
    return fixed >= KVL_GAME_VARIABLE_BASE ? fixed : g_Vars[v]->id;
}

// What Get and Set do where the runner's inline paths do not serve, out of line: the value goes
// and comes by value, so that the caller's own stays out of memory. The target goes as its three
// fields: passed whole, it is one aggregate the caller builds in its frame on entry, where fields
// passed apart are constants or registers each out-of-line path makes again where it calls.
[[gnu::cold, gnu::noinline]] RValue GetOutOfLine(Target::Kind kind, int number, VXObjectBase* object, int v, int index);
[[gnu::cold, gnu::noinline]] void SetOutOfLine(Target::Kind kind, int number, VXObjectBase* object, int v, RValue value,
                                               int index);

// The instance's float field that variable v is, by its position in the runner's list of them,
// or -1: where the code names a built-in such as x by its enumerator, game_ids.h's
// FieldBeforeLoad says so, and the access is the field's own, with no row read.
inline int FieldOf(int) { return -1; }
template <class V>
requires std::is_enum_v<V>
KVL_ALWAYS_INLINE_LOCAL inline int FieldOf(V v) { return FieldBeforeLoad(v); }

// Variable v (var::...), the whole value or one element of an array; a missing one raises the
// runner's error. A number of an instance's own variable or float row is read and written where
// the code calls, as the runner's own compiled accesses are.
template <class V>
KVL_ALWAYS_INLINE_LOCAL inline Value Get(const Target& t, V v, int index = ARRAY_INDEX_NO_INDEX)
{
    RValue raw;
    const int field = FieldOf(v);
    if (t.kind == Target::kInstance && field >= 0) [[likely]]
        raw = Variable_GetInstanceField(static_cast<CInstance*>(t.object), field);
    else if (t.kind == Target::kInstance
                 ? Variable_GetInstanceValue_InPlace(static_cast<CInstance*>(t.object), VarId(v), index, &raw)
                 : t.kind == Target::kObjectPointer &&
                       (field >= 0 ? Variable_GetField_InPlace(t.object, field, &raw)
                                   : Variable_GetValue_InPlace(t.object, VarId(v), index, &raw))) [[likely]] {
    } else raw = GetOutOfLine(t.kind, t.number, t.object, v, index);
    Value r;
    r.v64 = raw.v64;
    r.flags = raw.flags;
    r.kind = raw.kind;
    return r;
}
template <class V>
KVL_ALWAYS_INLINE_LOCAL inline void Set(const Target& t, V v, const RValue& value, int index = ARRAY_INDEX_NO_INDEX)
{
    const int field = FieldOf(v);
    if (t.kind == Target::kInstance) [[likely]] {
        CInstance* inst = static_cast<CInstance*>(t.object);
        if (field >= 0 ? Variable_SetInstanceField_InPlace(inst, field, value)
                       : Variable_SetInstanceValue_InPlace(inst, VarId(v), index, value)) [[likely]]
            return;
    } else if (t.kind == Target::kObjectPointer &&
               (field >= 0 ? Variable_SetField_InPlace(t.object, field, value)
                           : Variable_SetValue_InPlace(t.object, VarId(v), index, value)))
        return;
    SetOutOfLine(t.kind, t.number, t.object, v, RValue_Words(value), index);
}

// A script file's top-level code binding compiled script `script` to the global variable of its
// name, as a method bound to the file's self.
#define KVL_BIND(script) kvl::Set(kvl::Global(), var::script, kvl::Method(&kvl_Script_##script, self))

// ---- arrays -----------------------------------------------------------------------------------

// Element i of an array value; out of range or no array raise the runner's errors.
Value Slot(const RValue& array, int i);
// Writes element i, growing the array, copying it first when it is shared.
void SetSlot(RValue& array, int i, const RValue& value, CInstance* self);
int Length(const RValue& array);

// ---- with -------------------------------------------------------------------------------------

// `with (target)` as a scope guard: each Next() makes the next visited instance self (and the
// caller's self other); leaving the scope, by its end or by a script error unwinding out of the
// body, gives self and other back.
//   for (kvl::With w(self, other, obj::board_obj); w.Next();) { ... self is the visited one ... }
class With {
public:
    With(CInstance*& self, CInstance*& other, const RValue& target);
    With(CInstance*& self, CInstance*& other, int target);
    With(const With&) = delete;
    With& operator=(const With&) = delete;
    bool Next();

private:
    VXObjectBase** Self() { return reinterpret_cast<VXObjectBase**>(m_self); }
    CInstance** m_self;
    int m_passes;
    bool m_first = true;
    SWithIterator m_it;
};

}  // namespace kvl
