// labels: vm
// links: vx_interp vx_gamedata_writer
// The handlers the pre-decoding puts in place of the general ones, for single instructions and
// for runs of them, against the general handlers: each program runs through the release loop,
// which dispatches through the pre-decoded handlers, and through the debugger's loop, which calls
// the opcode table's handlers word by word, from the same state. Both must leave the same result,
// the same variables and the same error, on the plain paths and on every way off them.
#include <gmock/gmock.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "runner/builtins/math_builtins.h"
#include "runner/data/compare.h"
#include "runner/interp/vm_fast.h"
#include "runner/interp/vm_handlers.h"
#include "tests/vm/vm_fixture.h"

namespace {

class FastPaths : public VMTest {
protected:
    struct Outcome {
        RValue result;
        std::string error;
        double a, b, c, x;
    };

    // Runs the program on `parent` from the state `prepare` makes, through the loop the debugger
    // hook selects.
    Outcome RunWith(const std::string& program, const std::function<void()>& prepare, bool generalHandlers)
    {
        Set(AsObject(parent), kA, 3);
        Set(AsObject(parent), kB, -5);
        Set(AsObject(parent), kC, 0);
        parent->i_x = 10;
        prepare();
        g_VMHooks.debuggerActive = generalHandlers ? +[] { return true; } : nullptr;
        CCode* code = Code(program);
        Outcome o;
        o.result = Run(code, parent);
        o.error = lastError;
        g_VMHooks.debuggerActive = nullptr;
        o.a = Get(AsObject(parent), kA);
        o.b = Get(AsObject(parent), kB);
        o.c = Get(AsObject(parent), kC);
        o.x = parent->i_x;
        return o;
    }

    static bool SameNumber(double p, double q) { return std::memcmp(&p, &q, sizeof p) == 0; }

    void ExpectSame(
        const std::string& program, const std::function<void()>& prepare = [] {})
    {
        SCOPED_TRACE(program);
        Outcome fast = RunWith(program, prepare, false);
        Outcome general = RunWith(program, prepare, true);
        EXPECT_EQ(fast.error, general.error);
        EXPECT_EQ(KIND_RValue(&fast.result), KIND_RValue(&general.result));
        if (KIND_RValue(&fast.result) == VALUE_REAL) EXPECT_TRUE(SameNumber(fast.result.val, general.result.val));
        EXPECT_TRUE(SameNumber(fast.a, general.a));
        EXPECT_TRUE(SameNumber(fast.b, general.b));
        EXPECT_TRUE(SameNumber(fast.c, general.c));
        EXPECT_TRUE(SameNumber(fast.x, general.x));
        FREE_RValue(&fast.result);
        FREE_RValue(&general.result);
    }

    std::string X() const { return std::to_string(Variable_BuiltIn_Find("x")); }
};

TEST_F(FastPaths, ArithmeticRunsMatchTheGeneralHandlers)
{
    for (const char* op : {"add", "sub", "mul"}) {
        ExpectSame(std::string("push.v self.a\npush.v self.b\n") + op + ".v.v\npop.v.v self.c\npush.v self.c\nret.v");
        // A float row of the instance, read and written in place.
        ExpectSame("push.v self." + X() + "\npush.v self.a\n" + op + ".v.v\npop.v.v self." + X() + "\npush.v self." +
                   X() + "\nret.v");
    }
    // A double with a variable, and two doubles (a typed result the store converts).
    ExpectSame("push.v self.a\npush.d 2.5\nadd.d.v\npop.v.v self.c\npush.v self.c\nret.v");
    ExpectSame("push.d 1.5\npush.d 2.5\nmul.d.d\npop.v.d self.c\npush.v self.c\nret.v");
    ExpectSame("push.v self.a\nneg.v\npop.v.v self.a\npush.v self.a\nret.v");
}

TEST_F(FastPaths, CompareAndBranchRunsMatchTheGeneralHandlers)
{
    const char* kinds[] = {"lt", "le", "eq", "ne", "ge", "gt"};
    // Around the epsilon, far off, and the differences that are no number.
    const double eps = g_KVLMathEpsilon;
    const double values[] = {0,           eps, -eps, eps * 0.99, -eps * 0.99, eps * 1.01,
                             -eps * 1.01, 800, -1,   NAN,        INFINITY,    -INFINITY};
    for (const char* kind : kinds)
        for (const char* branch : {"bt", "bf"})
            for (double v : values) {
                const std::string program = std::string("push.v self.a\npush.d 0\ncmp.d.v ") + kind + "\n" + branch +
                                            " yes\npush.d 1\npop.v.d self.c\nexit\nyes: push.d 2\npop.v.d self.c\nexit";
                ExpectSame(program, [&] { Set(AsObject(parent), kA, v); });
            }
    // A range test: two runs back to back, the second over another variable, either one off its
    // plain path.
    const std::string range =
        "push.v self.a\npush.d 0\ncmp.d.v lt\nbt turn\npush.v self.b\npush.d 800\ncmp.d.v gt\n"
        "bf done\nturn: push.d 2\npop.v.d self.c\ndone: exit";
    for (double a : {-1.0, 0.0, 400.0, double(NAN)})
        for (double b : {-1.0, 800.0, 801.0, double(NAN)})
            ExpectSame(range, [&] {
                Set(AsObject(parent), kA, a);
                Set(AsObject(parent), kB, b);
            });
    // Infinities on both sides, and two variables.
    ExpectSame("push.v self.a\npush.d inf\ncmp.d.v eq\nbt yes\nexit\nyes: push.d 2\npop.v.d self.c\nexit",
               [&] { Set(AsObject(parent), kA, INFINITY); });
    ExpectSame("push.v self.a\npush.v self.b\ncmp.v.v gt\nbf yes\nexit\nyes: push.d 2\npop.v.d self.c\nexit");
}

// Each typed comparison of two reals, on both sides of equality and of the epsilon, in every
// operand form the pre-decoding gives a fast path (a variable against a constant, two
// variables, two constants): the exact truth, through the release loop and through the
// debugger's, and the compiled code's comparison agreeing.
TEST_F(FastPaths, TypedComparisonsHoldExactlyAtTheirBoundaries)
{
    const double eps = g_KVLMathEpsilon;
    enum Side { kBelow, kWithin, kAbove };
    struct Pair {
        double left, right;
        Side side;
    } pairs[] = {
        {1, 1, kWithin},
        {0, 1, kBelow},
        {1, 0, kAbove},
        {eps, 0, kWithin},
        {std::nextafter(eps, 1.0), 0, kAbove},
        {-eps, 0, kWithin},
        {-std::nextafter(eps, 1.0), 0, kBelow},
        {-2, -2, kWithin},
    };
    struct Kind {
        const char* name;
        bool below, within, above;
    } kinds[] = {{"lt", true, false, false},  {"le", true, true, false}, {"eq", false, true, false},
                 {"ne", true, false, true},   {"ge", false, true, true}, {"gt", false, false, true}};
    auto text = [](double d) {
        char t[40];
        std::snprintf(t, sizeof t, "%.17g", d);
        return std::string(t);
    };
    const std::string tail = "\nbt yes\npush.d 1\npop.v.d self.c\nexit\nyes: push.d 2\npop.v.d self.c\nexit";
    for (const Kind& k : kinds)
        for (const Pair& p : pairs) {
            const bool holds = p.side == kBelow ? k.below : p.side == kWithin ? k.within : k.above;
            SCOPED_TRACE(text(p.left) + " " + k.name + " " + text(p.right));
            RValue l = MakeReal(p.left), r = MakeReal(p.right);
            const int compiled = VXCompareVal(&l, &r, eps, true);
            const bool compiledHolds = std::string(k.name) == "lt"   ? compiled < 0
                                       : std::string(k.name) == "le" ? compiled <= 0
                                       : std::string(k.name) == "eq" ? compiled == 0
                                       : std::string(k.name) == "ne" ? compiled != 0
                                       : std::string(k.name) == "ge" ? compiled >= 0
                                                                     : compiled > 0;
            EXPECT_EQ(compiledHolds, holds) << "compiled";
            const std::string programs[] = {
                "push.v self.a\npush.d " + text(p.right) + "\ncmp.d.v " + k.name + tail,
                std::string("push.v self.a\npush.v self.b\ncmp.v.v ") + k.name + tail,
                "push.d " + text(p.left) + "\npush.d " + text(p.right) + "\ncmp.d.d " + k.name + tail,
            };
            for (const std::string& program : programs)
                for (bool general : {false, true}) {
                    Outcome o = RunWith(
                        program,
                        [&] {
                            Set(AsObject(parent), kA, p.left);
                            Set(AsObject(parent), kB, p.right);
                        },
                        general);
                    EXPECT_EQ(o.error, "") << program;
                    EXPECT_EQ(o.c, holds ? 2 : 1) << program << (general ? " (general)" : " (fast)");
                    FREE_RValue(&o.result);
                }
        }
}

TEST_F(FastPaths, ArithmeticPairsMatchTheGeneralHandlers)
{
    // Two runs back to back, every operator pair; then the second off its plain path (a store the
    // instance refuses, a variable never set, a string), which the first must not be undone by.
    const std::string x = "self." + X();
    for (const char* first : {"add", "sub", "mul"})
        for (const char* second : {"add", "sub", "mul"})
            ExpectSame("push.v " + x + "\npush.v self.a\n" + first + ".v.v\npop.v.v " + x +
                       "\npush.v self.c\npush.v self.b\n" + second + ".v.v\npop.v.v self.c\npush.v self.c\nret.v");
    const std::string id = std::to_string(Variable_BuiltIn_Find("id"));
    for (const std::string& off :
         {"push.v self.a\npush.v self.b\nadd.v.v\npop.v.v self." + id,
          "push.v self.a\npush.v self." + std::to_string(kC + 1) + "\nadd.v.v\npop.v.v self.c",
          std::string("push.v self.c\npush.v self.b\nsub.v.v\npop.v.v self.c")})
        ExpectSame("push.v self.a\npush.v self.b\nadd.v.v\npop.v.v self.a\n" + off + "\npush.v self.a\nret.v", [&] {
            RValue v = MakeUndefined();
            VXCreateString(&v, "4");
            Variable_SetValue_Direct(AsObject(parent), kC, NO_INDEX, &v);
            FREE_RValue(&v);
        });
    // A jump onto the second run of a pair runs only that one.
    const std::string into = "push.v self.a\nb mid\npush.v self.a\npush.v self.b\nadd.v.v\npop.v.v self.a\n"
                             "mid: push.v self.c\npush.v self.b\nadd.v.v\npop.v.v self.c\npush.v self.c\nret.v";
    ExpectSame(into);
    Outcome o = RunWith(
        into, [] {}, false);
    EXPECT_EQ(o.a, 3);
    EXPECT_EQ(o.c, -5);
    FREE_RValue(&o.result);
}

TEST_F(FastPaths, AJumpOntoAnExitEndsOnlyTheOutermostFunction)
{
    // In a called script the exit returns to the caller, which goes on; outermost it ends the run.
    const std::string body = "push.v self.a\npush.d 0\ncmp.d.v gt\nbt done\npush.d 2\npop.v.d self.c\ndone: exit";
    ExpectSame(body);
    Script(1, Code(body));
    ExpectSame("call 100001 0\npopz.v\npush.d 7\npop.v.d self.b\npush.v self.b\nret.v");
    Outcome o = RunWith(
        "call 100001 0\npopz.v\npush.d 7\npop.v.d self.b\npush.v self.b\nret.v", [] {}, false);
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.b, 7);
    EXPECT_EQ(KIND_RValue(&o.result), uint32_t(VALUE_REAL));
    FREE_RValue(&o.result);
}

TEST_F(FastPaths, WaysOffThePlainPathsMatchTheGeneralHandlers)
{
    const std::string sum = "push.v self.a\npush.v self.b\nadd.v.v\npop.v.v self.c\npush.v self.c\nret.v";
    // Values that are not reals held in place.
    ExpectSame(sum, [&] {
        RValue v = MakeInt64(7);
        Variable_SetValue_Direct(AsObject(parent), kA, NO_INDEX, &v);
    });
    ExpectSame(sum, [&] {
        RValue v = MakeUndefined();
        VXCreateString(&v, "4");
        Variable_SetValue_Direct(AsObject(parent), kA, NO_INDEX, &v);
        FREE_RValue(&v);
    });
    ExpectSame("push.v self.a\nneg.v\npop.v.v self.a\npush.v self.a\nret.v", [&] {
        RValue v = MakeInt32(9);
        Variable_SetValue_Direct(AsObject(parent), kA, NO_INDEX, &v);
    });
    // A store the instance refuses, a variable never set, too little on the stack, a number
    // read as a value.
    ExpectSame("push.v self.a\npush.v self.b\nadd.v.v\npop.v.v self." + std::to_string(Variable_BuiltIn_Find("id")) +
               "\nexit");
    ExpectSame("push.v self.a\npush.v self." + std::to_string(kC + 1) + "\nadd.v.v\npop.v.v self.c\nexit");
    ExpectSame("push.v self.a\nadd.v.v\nexit");
    ExpectSame("push.d 1\npush.d 2\nadd.v.v\nexit");
    ExpectSame("push.d 1\npush.v self.a\ncmp.d.v lt\nbt yes\nyes: exit");
}

TEST_F(FastPaths, RunsGoOnIntoTheNextInstructionAsTheLoopWould)
{
    // A run hands on to what follows it: another run, a plain instruction, a jump back that
    // loops through runs five times, and at the end one off its plain path with its error.
    const std::string loop = "top: push.v self.a\npush.v self.b\nadd.v.v\npop.v.v self.a\n"
                             "push.v self.c\npush.d 1\nadd.d.v\npop.v.v self.c\n"
                             "push.v self.c\npush.d 5\ncmp.d.v lt\nbt top\n"
                             "push.v self.a\nneg.v\npop.v.v self.a\n";
    ExpectSame(loop + "push.v self.a\nret.v");
    Outcome o = RunWith(
        loop + "push.v self.a\nret.v", [] {}, false);
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.c, 5);
    EXPECT_EQ(o.a, -(3 + 5 * -5));
    FREE_RValue(&o.result);
    ExpectSame(loop + "push.v self.a\npush.v self." + std::to_string(kC + 1) + "\nadd.v.v\npop.v.v self.c\nexit");
}

TEST_F(FastPaths, AJumpIntoARunRunsTheRestOfIt)
{
    // The second push of a is the head of a run; the jump lands on the run's second instruction.
    const std::string program =
        "push.v self.a\nb mid\npush.v self.a\nmid: push.v self.b\nadd.v.v\npop.v.v self.c\n"
        "push.v self.c\nret.v";
    ExpectSame(program);
    Outcome o = RunWith(
        program, [] {}, false);
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.c, 3 + -5);
    FREE_RValue(&o.result);

    VMBuffer* b = VM_CodeBuffer(owned.back());
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->m_valid);
    // Instructions 0 and 3 stand alone; 2 heads a run, with a handler of its own.
    EXPECT_EQ(b->m_pConvertedBuffer[0], DoPushSelfVariable);
    EXPECT_EQ(b->m_pConvertedBuffer[3], DoPushSelfVariable);
    EXPECT_NE(b->m_pConvertedBuffer[2], DoPushSelfVariable);
    EXPECT_NE(b->m_pConvertedBuffer[2], DoPush);
    EXPECT_EQ(b->m_pConvertedBuffer[5], DoPopSelfVariable);
}

}  // namespace
