// labels: vm
// links: vx_interp vx_gamedata_writer
// Assembled programs run by the interpreter: every scope target pushed, stored and read, the
// errors of bad programs, script calls with recursion deep enough to grow the stack, the call by
// id in an argument, bound methods, with-blocks over objects with descendants, chained arrays,
// the break words and a breakpoint served by a stand-in debugger loop.
#include <gmock/gmock.h>

#include "runner/core/function_table.h"
#include "runner/core/script_ref.h"
#include "runner/core/statics.h"
#include "runner/core/variable_table.h"
#include "runner/script/js_setup.h"
#include "tests/vm/vm_fixture.h"

namespace {

using ::testing::HasSubstr;

class Interp : public VMTest {};

struct StoreRead {
    const char* what;
    const char* program;
    double expected;
};

// Each program stores into a target and reads the value back through the same target.
TEST_F(Interp, EveryTargetStoresAndReads)
{
    const int arg0 = Variable_BuiltIn_Find("argument0");
    ASSERT_GT(arg0, 0);
    const std::string argRead = "push.v argument." + std::to_string(arg0) + "\nret.v\n";
    const StoreRead cases[] = {
        {"self", "push.d 5\npop.v.d self.a\npush.v self.a\nret.v", 5},
        {"other", "push.d 6\npop.v.d other.a\npush.v other.a\nret.v", 6},
        {"global", "push.d 7\npop.v.d global.a\npush.v global.a\nret.v", 7},
        {"built-in scope, not declared global: self", "push.d 8\npop.v.d builtin.b\npush.v self.b\nret.v", 8},
        {"local", "push.d 9\npop.v.d local.a\npush.v local.a\nret.v", 9},
        {"specialised local store", "push.d 9.5\nconv.d.v\npop.v.v local.c\npushloc c\nret.v", 9.5},
        {"local or self", "push.d 10\npop.v.d -8.a\npush.v self.a\nret.v", 10},
        {"object index (the child object)", "push.d 11\npop.v.d 1.a\npush.v 1.a\nret.v", 11},
        {"instance id", "push.d 12\npop.v.d 100001.a\npush.v 100001.a\nret.v", 12},
        {"target popped from the stack", "push.d 13\npushi -1\npop.v.d stack.a\npushi -1\npush.v stack.a\nret.v", 13},
        {"instance value on the stack",
         "push.d 14\nconv.d.v\npush.d 100001\nconv.d.v\npop.v.v -9.a\npush.d 100001\nconv.d.v\npush.v -9.a\nret.v", 14},
        {"static", "push.d 15\npop.v.d static.a\npush.v static.a\nret.v", 15},
        {"enclosing locals, once the function has them",
         "push.d 21\npop.v.d local.a\npush.d 22\npop.v.d -12.a\npush.v -12.a\nret.v", 22},
        {"all reads the first instance", "push.d 16\npop.v.d self.c\npush.v all.c\nret.v", 16},
        {"integer store is a real", "push.i 17\npop.v.i self.a\npush.v self.a\nret.v", 17},
        {"long kept by a reference-first store", "push.l 18\npop.v.l self.a\npush.v self.a\nret.v", 18},
        {"value-first store", "push.d 19\nconv.d.v\npop.i.v self.a\npush.v self.a\nret.v", 19},
    };
    for (const StoreRead& c : cases) {
        SCOPED_TRACE(c.what);
        CCode* code = Code(c.program);
        RValue r = Run(code, parent, child);
        EXPECT_EQ(lastError, "");
        EXPECT_EQ(KIND_RValue(&r) == VALUE_REAL    ? r.val
                  : KIND_RValue(&r) == VALUE_INT64 ? double(r.v64)
                                                   : -1,
                  c.expected);
        FREE_RValue(&r);
    }
    // Where the stores landed.
    EXPECT_EQ(Get(AsObject(child), kA), 14);
    EXPECT_EQ(Get(g_pGlobal, kA), 7);

    // The scope chain: with none open a store has nowhere to go; with the global struct as the
    // innermost scope it lands there.
    RValue none = Run(Code("push.d 20\npop.v.d scope.a\npush.v scope.a\nret.v"), parent);
    EXPECT_THAT(lastError, HasSubstr("Variable set failed"));
    FREE_RValue(&none);
    VXObjectBase* const scopeHead = g_pScopeHead;
    g_pScopeHead = g_pGlobal;
    RValue scoped = Run(Code("push.d 20\npop.v.d scope.b\npush.v scope.b\nret.v"), parent);
    g_pScopeHead = scopeHead;
    EXPECT_EQ(lastError, "");
    EXPECT_EQ(KIND_RValue(&scoped) == VALUE_REAL ? scoped.val : -1, 20);
    EXPECT_EQ(Get(g_pGlobal, kB), 20);
    FREE_RValue(&scoped);

    // Arguments: the built-in rows and the running function's own array.
    CCode* args = Code(argRead + "");
    RValue r = Run(args, parent, parent, {MakeReal(42)});
    EXPECT_EQ(r.val, 42);
    CCode* own = Code("push.v -13.1\nret.v", 2);
    r = Run(own, parent, parent, {MakeReal(1), MakeReal(43)});
    EXPECT_EQ(r.val, 43);
}

struct BadProgram {
    const char* what;
    const char* program;
    const char* message;
};

TEST_F(Interp, BadProgramsRaiseTheRunnersErrorAndStop)
{
    const BadProgram cases[] = {
        {"store to all", "push.d 1\npop.v.d all.a", "Variable references invalid object (-3)"},
        {"read of noone", "push.v noone.a\nret.v", "Unable to find any instance for object index '-4'"},
        {"unset local", "pushloc b\nret.v", "local variable"},
        {"unset variable", "push.v self.b\nret.v", "not set before reading it"},
        {"the unset target", "push.v -14.a\nret.v", "not set before reading it"},
        {"pop of an empty stack", "pop.v.v self.a", "stack underflow"},
        {"discard of more than the stack holds", "pushi 1\npopz.d", "stack underflow"},
        {"string index past the table", "push.s 99\npopz.s", "string 99 is not in the string table"},
        {"built-in id past the table", "call 99999 0\nret.v", "does not exist"},
        {"call with fewer arguments than it names", "call 100000 4\nret.v", "stack underflow"},
        {"script that does not exist", "call 100077 0\nret.v", "call to non-existent script"},
        {"unknown break word", "break 7", "Unhandled break instruction ff0f0007"},
        {"index below 0", "pushi -1\nbreak -1", "Array index must be positive"},
        {"index too large", "push.i 32000\nbreak -1", "Array index must be < 32000"},
        {"swap deeper than the stack", "pushi 1\npopswap.i 5", "stack underflow"},
        {"global in a with", "pushi -5\npushenv end\nend: popenv end", "Cannot use global in with statement"},
        {"pop-env with no record", "pushi 0\npushi 0\npopenv.exit", "stack underflow"},
        {"a constant without its operand", "word 00000000", "Instruction malformed"},
        // Numbers pushed and taken back as what they are not.
        {"two doubles stored as a value", "push.d 1\npush.d 2\npop.v.v self.a", "no script value"},
        {"two doubles discarded as a value", "push.l 1\npush.l 2\npopz.v", "no script value"},
        {"a long discarded as a string", "push.l 77\npopz.s", "no string"},
        {"numbers called as a method", "push.d 1\npush.d 2\npush.d 3\npush.d 4\ncallv 0", "no script value"},
        {"numbers as call arguments", "push.d 1\npush.d 2\ncall 100000 1", "no script value"},
        {"numbers as a with-block record", "push.l 0\npush.l 0\npush.l 0\npopenv.exit", "no with-block"},
        {"half a value swapped", "push.d 1\nconv.d.v\npush.d 2\npopswap.d 2", "Instruction malformed"},
        {"a value as an element reference", "push.d 1\nconv.d.v\npush.d 2\nconv.d.v\npushi 0\nbreak -3",
         "Array setup incorrect"},
    };
    for (const BadProgram& c : cases) {
        SCOPED_TRACE(c.what);
        RValue r = Run(Code(c.program), parent);
        EXPECT_THAT(lastError, HasSubstr(c.message));
        FREE_RValue(&r);
    }
    // An index just inside the limit passes.
    EXPECT_EQ(Num(Code("push.i 31999\nbreak -1\nconv.i.v\nret.v")), 31999);
}

// Buffers whose instructions leave the code, or whose jumps land outside it or inside an
// operand, are never run.
TEST_F(Interp, MalformedBuffersAreRefused)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> words;
    };
    const Case cases[] = {
        {"operand past the end", {0x40000000u}},   {"branch before the start", {0x167fffffu}},
        {"branch past the end", {0x16000005u}},    {"branch into an operand", {0x40020000u, 7, 0x167fffffu}},
        {"with-block jumping out", {0x1a000010u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCode* code = new CCode(5000 + int(owned.size()), false);
        owned.push_back(code);
        VM_SetCodeBuffer(code->m_index,
                         new VMBuffer(reinterpret_cast<const uint8_t*>(c.words.data()), int(c.words.size() * 4), true));
        RValue r = Run(code, parent);
        EXPECT_THAT(lastError, HasSubstr("malformed"));
        FREE_RValue(&r);
    }
}

void ArgsTimesHundred(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    result = MakeReal(argc * 100 + (argc > 0 ? args[0].val : 0) + (argc > 1 ? 10 * args[1].val : 0));
    (void)self;
}

void SelfId(RValue& result, CInstance* self, CInstance*, int, RValue*) { result = MakeReal(self ? self->i_id : -1); }

int BuiltinIndex(const char* name, TRoutine routine)
{
    int id = -1;
    if (!Code_Function_Find(name, &id)) Function_Add(name, routine, -1, false);
    Code_Function_Find(name, &id);
    return id;
}

const char* kSum = R"(
    push.v -13.0
    push.d 0
    cmp.d.v eq
    bf more
    push.d 0
    ret.d
more:
    push.v -13.0
    push.d 1
    sub.d.v
    call 100000 1
    push.v -13.0
    add.v.v
    ret.v
)";

TEST_F(Interp, CallsReturnsAndRecursionThatGrowsTheStack)
{
    Script(0, Code(kSum, 1));
    // Deep enough for many blocks of growth: each level keeps a frame and its argument.
    RValue r = Run(Code("push.d 3000\nconv.d.v\ncall 100000 1\nret.v"), parent);
    EXPECT_EQ(lastError, "");
    EXPECT_EQ(r.val, 3000.0 * 3001 / 2);

    // The id in the first argument: script 4 gets the other two, in order.
    Script(4, Code("push.v -13.0\npush.v -13.1\nsub.v.v\nret.v", 2));
    EXPECT_EQ(Num(Code("push.d 3\nconv.d.v\npush.d 10\nconv.d.v\npush.d 100004\nconv.d.v\ncall 499999 3\nret.v")), 7);

    // A script declared with three arguments and called with one sees two undefined.
    Script(5, Code("push.v -13.2\npop.v.v self.c\npush.v -13.0\nret.v", 3));
    EXPECT_EQ(Num(Code("push.d 4\nconv.d.v\ncall 100005 1\nret.v")), 4);
    RValue c = MakeUnset();
    Variable_GetValue_Direct(AsObject(parent), kC, NO_INDEX, &c, false, false);
    EXPECT_EQ(KIND_RValue(&c), uint32_t(VALUE_UNDEFINED));

    // Exit returns undefined, running off the end the real 0; the caller's stack is as it was.
    Script(6, Code("exit"));
    Script(7, Code("push.d 1\npopz.d"));
    EXPECT_EQ(Num(Code("push.d 5\ncall 100006 0\npop.v.v self.a\ncall 100007 0\npop.v.v self.b\nret.d")), 5);
    RValue a = MakeUnset();
    Variable_GetValue_Direct(AsObject(parent), kA, NO_INDEX, &a, false, false);
    EXPECT_EQ(KIND_RValue(&a), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(Get(AsObject(parent), kB), 0);

    // A built-in gets its arguments first on top, and its result takes their place.
    const int f = BuiltinIndex("vm_test_args", ArgsTimesHundred);
    const std::string call =
        "push.d 9\npush.d 2\nconv.d.v\npush.d 3\nconv.d.v\ncall " + std::to_string(f) + " 2\npop.v.v self.a\nret.d";
    EXPECT_EQ(Num(Code(call)), 9);
    EXPECT_EQ(Get(AsObject(parent), kA), 200 + 3 + 20);
}

TEST_F(Interp, MethodValuesCallWithTheirBoundSelf)
{
    const int f = BuiltinIndex("vm_test_self", SelfId);
    RValue method = MakeUndefined();
    VXSetScriptRef(&method, SelfId);
    auto* ref = static_cast<CScriptRef*>(method.pObj);
    ref->m_boundSelf = MakeUndefined();
    ref->m_boundSelf.pObj = AsObject(child);
    ref->m_boundSelf.kind = VALUE_OBJECT;
    Variable_SetValue_Direct(AsObject(parent), kB, NO_INDEX, &method);
    // The value below the method names the parent; the bound child wins.
    EXPECT_EQ(Num(Code("push.d 100000\nconv.d.v\npush.v self.b\ncallv 0\nret.v")), child->i_id);
    // A number as function value calls that built-in with the self below it.
    const std::string byNumber = "push.d 100001\nconv.d.v\npush.d " + std::to_string(f) + "\nconv.d.v\ncallv 0\nret.v";
    EXPECT_EQ(Num(Code(byNumber)), child->i_id);
    RValue r = Run(Code("push.d 0\nconv.d.v\npush.v self.c\ncallv 0\nret.v"), parent);
    EXPECT_THAT(lastError, HasSubstr("not set before reading it"));
    FREE_RValue(&r);
    RValue none = MakeUndefined();
    Variable_SetValue_Direct(AsObject(parent), kB, NO_INDEX, &none);
    VXObjectBase::Free(ref, false);
}

// The body records each instance it runs on: global.b becomes a string of their marks.
const char* kWithBody = R"(
    push.v global.b
    push.d 10
    mul.d.v
    push.v self.c
    add.v.v
    pop.v.v global.b
)";

TEST_F(Interp, WithBlocksOverObjectsWithDescendants)
{
    Set(AsObject(parent), kC, 1);
    Set(AsObject(child), kC, 2);
    Set(g_pGlobal, kB, 0);
    const std::string loop = std::string("pushi 0\npushenv end\nbody:\n") + kWithBody + "end: popenv body\n";
    // Two instances, the parent object's and its child's: in collection order.
    Run(Code(loop + "push.d 0\nret.d"), parent);
    EXPECT_EQ(lastError, "");
    EXPECT_EQ(Get(g_pGlobal, kB), 12);
    // Three: the last collected runs first.
    CInstance* third = Spawn(1);
    Set(AsObject(third), kC, 3);
    Set(g_pGlobal, kB, 0);
    Run(Code(loop), parent);
    EXPECT_EQ(Get(g_pGlobal, kB), 321);
    // Only the child object's instances; noone runs nothing; self and other come back.
    Set(g_pGlobal, kB, 0);
    Run(Code("pushi 1\npushenv end\nbody:\n" + std::string(kWithBody) + "end: popenv body\n"), parent);
    EXPECT_EQ(Get(g_pGlobal, kB), 23);
    Set(g_pGlobal, kB, 0);
    EXPECT_EQ(
        Num(Code("pushi -4\npushenv end\nbody:\n" + std::string(kWithBody) + "end: popenv body\npush.v self.c\nret.v")),
        1);
    EXPECT_EQ(Get(g_pGlobal, kB), 0);
    // With other: self and other change places inside, and back after.
    RValue r = Run(Code("pushi -2\npushenv end\nbody: push.v self.c\npop.v.v global.a\npush.v other.c\npop.v.v "
                        "global.b\nend: popenv body\npush.v self.c\nret.v"),
                   parent, third);
    EXPECT_EQ(r.val, 1);
    EXPECT_EQ(Get(g_pGlobal, kA), 3);
    EXPECT_EQ(Get(g_pGlobal, kB), 1);
    // Leaving the list form early frees the list.
    Set(g_pGlobal, kB, 0);
    Run(Code("pushi 0\npushenv end\nbody:\n" + std::string(kWithBody) +
             "popenv.exit\nb out\nend: popenv body\nout: "
             "push.v self.c\nret.v"),
        parent);
    EXPECT_EQ(Get(g_pGlobal, kB), 3);
}

TEST_F(Interp, ChainedArraysAndTheOtherBreakWords)
{
    // a[1][2] = 9 through a reference read that grows a, then read back.
    const char* write = R"(
        push.d 9
        conv.d.v
        push.i 1
        push.v &self.a
        push.i 2
        break -3
        push.i 1
        push.v self.a[]
        push.i 2
        break -2
        ret.v
    )";
    EXPECT_EQ(Num(Code(write)), 9);
    EXPECT_EQ(lastError, "");
    // The container target: the key below, the array (a[1]) on top.
    EXPECT_EQ(Num(Code("push.d 2\nconv.d.v\npush.i 1\npush.v self.a[]\npush.v container.0\nret.v")), 9);
    EXPECT_EQ(lastError, "");
    // The element read reports an index past the end.
    RValue r = Run(Code("push.i 1\npush.v self.a[]\npush.i 7\nbreak -2\nret.v"), parent);
    EXPECT_THAT(lastError, HasSubstr("out of range"));
    FREE_RValue(&r);
    // The null test keeps the value and pushes its answer; statics initialise once.
    struct Case {
        const char* what;
        const char* program;
        double expected;
    };
    RValue undefined = MakeUndefined();
    Variable_SetValue_Direct(AsObject(parent), kB, NO_INDEX, &undefined);
    const Case cases[] = {
        {"null test on undefined", "push.v self.b\nbreak -10\nconv.i.v\nret.v", 1},
        {"null test on a real", "push.d 0\nconv.d.v\nbreak -10\nconv.i.v\nret.v", 0},
        {"statics not yet initialised", "break -6\nconv.i.v\nret.v", 0},
        {"statics after -7", "break -7\nbreak -6\nconv.i.v\nret.v", 1},
        {"duplicate a value", "push.d 3\nconv.d.v\ndup.v 0\nadd.v.v\nret.v", 6},
        {"swap ints below", "pushi 1\npushi 2\npushi 4\ndupswap.i 1 2\nsub.i.i\nconv.i.v\nret.v", -1},
        {"branch false on 0 jumps", "pushi 0\nbf yes\npush.d 1\nret.d\nyes: push.d 2\nret.d", 2},
        {"branch false on 1 only pops", "pushi 1\nbf yes\npush.d 1\nret.d\nyes: push.d 2\nret.d", 1},
        {"float discard takes 4 bytes", "push.d 5\npush.f 1.5\npopz.f\nret.d", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Num(Code(c.program)), c.expected);
        EXPECT_EQ(lastError, "");
    }
}

int s_loops = 0;
uint32_t s_wordDuringPause = 0;
const uint32_t* s_watched = nullptr;
double s_condition = 1;

TEST_F(Interp, BreakpointPausesInTheDebuggerThenRunsTheCoveredInstruction)
{
    CCode* code = Code("push.d 3\npush.d 4\nadd.d.d\nret.d");
    VMBuffer* buffer = VM_CodeBuffer(code);
    auto* words = reinterpret_cast<uint32_t*>(buffer->m_pBuffer);
    // On the second push, an instruction with an operand.
    VM::m_breakpoints[0] = {words[3], &words[3], 0, nullptr};
    s_watched = &words[3];
    VM::WriteBreakpointsToMemory();
    g_VMHooks.debuggerActive = [] { return true; };
    g_VMHooks.debuggerLoop = [] {
        ++s_loops;
        s_wordDuringPause = *s_watched;
    };
    const uint8_t program[4] = {};
    g_VMHooks.conditionHolds = [](const uint8_t*, int) { return s_condition > 0.5; };
    s_loops = 0;
    EXPECT_EQ(Num(code), 7);
    EXPECT_EQ(lastError, "");
    EXPECT_EQ(s_loops, 1);
    EXPECT_EQ(s_wordDuringPause, 0x40000000u);
    EXPECT_EQ(words[3], VM_BREAKPOINT_WORD);
    // A condition: 0.3 runs on, 0.7 pauses.
    VM::m_breakpoints[0].condition = program;
    VM::m_breakpoints[0].conditionLength = 4;
    const double conditions[] = {0.3, 0.7};
    const int pauses[] = {0, 1};
    for (int i = 0; i < 2; ++i) {
        s_condition = conditions[i];
        s_loops = 0;
        EXPECT_EQ(Num(code), 7);
        EXPECT_EQ(s_loops, pauses[i]);
    }
    VM::ClearBreakpointsFromMemory();
    VM::m_breakpoints[0] = {0, nullptr, 0, nullptr};
}

TEST_F(Interp, SingleStepsStopWhereTheDebuggerAsked)
{
    // Line 1 holds the first push, line 2 the rest.
    CCode* code = Code("push.d 1\npush.d 2\nadd.d.d\nret.d");
    static const char* const kText = "one\ntwo";
    code->m_text = kText;
    const int32_t pairs[] = {0, 0, 12, 4};
    VMBuffer table(reinterpret_cast<const uint8_t*>(pairs), int(sizeof pairs), true);
    VM_CodeBuffer(code)->m_pLineTable = &table;
    g_VMHooks.debuggerActive = [] { return true; };
    g_VMHooks.debuggerLoop = [] { ++s_loops; };
    struct Case {
        const char* what;
        bool request;
        int type;
        int line;
        int depth;
        int loops;
    };
    const Case cases[] = {
        {"a requested step stops at once", true, -1, 1, 1, 1},
        {"a step into stops where the line changes", false, 0, 1, 1, 1},
        {"a step out of the same text runs on", false, 2, 1, 1, 0},
        {"a step over at the same depth stops", false, 1, 1, 1, 1},
        {"a step over from a shallower depth runs on", false, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_DoSingleStep = c.request;
        g_DebugStepType = c.type;
        g_SingleStepCurrentScript = kText;
        g_SingleStepCurrentLine = c.line;
        g_SingleStepRetCount = c.depth;
        s_loops = 0;
        EXPECT_EQ(Num(code), 3);
        EXPECT_EQ(s_loops, c.loops);
    }
    g_DoSingleStep = false;
    g_DebugStepType = -1;
    VM_CodeBuffer(code)->m_pLineTable = nullptr;
}

}  // namespace
