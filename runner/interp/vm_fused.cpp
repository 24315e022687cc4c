// Runs of instructions that bodies of updates are made of, each run by one handler from the slot
// of its first instruction: a variable of self set from two of them (x += vx), two of those back
// to back (x += vx; y += vy), a variable of self compared with a constant and branched on
// (if x < 0), two of those back to back (if x < 0 || x > 800), a variable of self negated in
// place. A jump from a run onto the outermost function's exit ends the run there. A run handler
// does what the instructions one after the other would do, and only when every one of
// them would take its plain path: variables read and written in place as reals, a comparison that
// has a difference. Otherwise it runs the first instruction alone, and the loop goes on with the
// others' own handlers, which do the rest with every check and message.
#include <cmath>

#include "runner/builtins/math_builtins.h"
#include "runner/builtins/variable_access.h"
#include "runner/core/code_call.h"
#include "runner/interp/vm_exec.h"
#include "runner/interp/vm_fast.h"

namespace {

[[gnu::always_inline]] inline bool ReadSelf(VMExec* e, const uint8_t* operand, double* out)
{
    RValue v;
    if (!Variable_GetValue_InPlace(AsObject(e->self), VM_SlotOf(VM_Load32(operand)), ARRAY_INDEX_NO_INDEX, &v))
        return false;
    *out = v.val;
    return true;
}

[[gnu::always_inline]] inline bool WriteSelf(VMExec* e, const uint8_t* operand, double d)
{
    return Variable_SetValue_InPlace(AsObject(e->self), VM_SlotOf(VM_Load32(operand)), ARRAY_INDEX_NO_INDEX,
                                     MakeReal(d));
}

// Goes on after a run of `count` instructions and `bytes` bytes that starts at the running one.
inline void Past(VMExec* e, int bytes, int count)
{
    e->pc = e->curInstr + bytes;
    e->nextInstr += count - 1;
}

// A jump onto the exit of the outermost function ends the run: the loop would only take one
// more turn to run the exit, which does the same. Whether the target is an exit is known when the
// run is picked (TargetExits), so that a run whose jumps land on an exit half the time and on
// the next test the other half costs no guess; a break word written over the exit since is no
// exit (the release loop, the only one to run these handlers, never meets one anyway).
template <bool TargetExits>
[[gnu::always_inline]] inline void JumpOrEnd(VMExec* e, int target)
{
    if (TargetExits && e->nestedCalls == 0 && !VM_IsBreak(e->code[target / 4])) [[likely]] {
        e->pc = e->codeSize;
        return;
    }
    VM_JumpTo(e, target);
}

// What the release loop does between two instructions, done at the end of a run that went its
// plain way: the next instruction's handler is called from here, as the last thing the run does,
// so that the call is a jump and each run has a dispatch of its own, which the branch predictor
// learns apart from the loop's. A run leaves the stack as it found it and raises nothing, so the
// loop's stack and exception checks hold for the next instruction too. Only forward: a loop
// through runs goes back through the release loop, so that a chain of runs is as short as the
// code, in builds that keep every call.
[[gnu::always_inline]] inline char* ContinueRun(char* sp, VMExec* e)
{
    const int pc = e->pc;
    if (pc >= e->codeSize || pc <= e->curInstr) return sp;
    const uint8_t* at = reinterpret_cast<const uint8_t*>(e->code) + pc;
    const uint32_t word = VM_Load32(at);
    const VMHandler h = e->handlers[e->nextInstr++];
    e->curInstr = pc;
    e->liveSp = sp;
    e->liveDepth = e->nestedCalls;
    e->pc = pc + VM_InstructionSize(word);
    return h(word, sp, at + 4, e);
}

// push.v self.a; push.v self.b; <op>.v.v; pop.v.v self.c
constexpr int kArithmeticBytes = 28;
template <char Op>
[[gnu::always_inline]] inline bool SelfArithmetic(VMExec* e, const uint8_t* at)
{
    double a, b;
    if (!ReadSelf(e, at + 4, &a) || !ReadSelf(e, at + 12, &b)) [[unlikely]]
        return false;
    const double r = Op == '+' ? a + b : Op == '-' ? a - b : a * b;
    if (!WriteSelf(e, at + 24, r)) [[unlikely]]
        return false;
    g_fInstanceNotFound = false;
    g_fIndexOutOfRange = false;
    return true;
}

template <char Op>
char* DoSelfArithmetic(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    if (SelfArithmetic<Op>(e, op - 4)) [[likely]] {
        Past(e, kArithmeticBytes, 4);
        return ContinueRun(sp, e);
    }
    return DoPushSelfVariable(w, sp, op, e);
}

// Two of them back to back, as the updates of a position make them (x += vx; y += vy). When the
// second is not on its plain path, the first is done and the loop goes on at the second's own
// handler.
template <char First, char Second>
char* DoSelfArithmeticPair(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    const uint8_t* at = op - 4;
    if (!SelfArithmetic<First>(e, at)) [[unlikely]]
        return DoPushSelfVariable(w, sp, op, e);
    if (SelfArithmetic<Second>(e, at + kArithmeticBytes)) [[likely]] {
        Past(e, 2 * kArithmeticBytes, 8);
        return ContinueRun(sp, e);
    }
    Past(e, kArithmeticBytes, 4);
    return sp;
}

// push.v self.a; push.d k; cmp.d.v kind; bt/bf label
constexpr int kCompareBytes = 28;
enum CompareRun { RUN_NOT_PLAIN, RUN_FELL_THROUGH, RUN_JUMPED };

// The run starting at `at`, `offset` bytes after the running instruction.
template <bool TargetExits>
[[gnu::always_inline]] inline CompareRun CompareBranch(VMExec* e, const uint8_t* at, int offset, bool jumpIfHolds)
{
    double a;
    if (!ReadSelf(e, at + 4, &a)) [[unlikely]]
        return RUN_NOT_PLAIN;
    const double d = a - VM_Peek<double>(reinterpret_cast<const char*>(at + 12));
    if (std::isnan(d)) [[unlikely]]
        return RUN_NOT_PLAIN;
    g_fInstanceNotFound = false;
    if (VM_ComparisonHolds(VM_Variant(VM_Load32(at + 20)), d, g_KVLMathEpsilon) != jumpIfHolds) return RUN_FELL_THROUGH;
    JumpOrEnd<TargetExits>(e, e->curInstr + offset + 24 + VM_BranchBytes(VM_Load32(at + 24)));
    return RUN_JUMPED;
}

template <bool JumpIfHolds, bool TargetExits>
char* DoSelfCompareBranch(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    switch (CompareBranch<TargetExits>(e, op - 4, 0, JumpIfHolds)) {
    case RUN_FELL_THROUGH:
        Past(e, kCompareBytes, 4);
        return ContinueRun(sp, e);
    case RUN_JUMPED:
        return ContinueRun(sp, e);
    default:
        return DoPushSelfVariable(w, sp, op, e);
    }
}

// Two of them back to back, as a test of a range makes them (if a < lo || a > hi). When the second
// is not on its plain path, the first is done and the loop goes on at the second's own handler.
template <bool FirstJumpIfHolds, bool SecondJumpIfHolds, bool FirstExits, bool SecondExits>
char* DoSelfCompareBranchPair(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    const uint8_t* at = op - 4;
    switch (CompareBranch<FirstExits>(e, at, 0, FirstJumpIfHolds)) {
    case RUN_JUMPED:
        return ContinueRun(sp, e);
    case RUN_FELL_THROUGH:
        break;
    default:
        return DoPushSelfVariable(w, sp, op, e);
    }
    switch (CompareBranch<SecondExits>(e, at + kCompareBytes, kCompareBytes, SecondJumpIfHolds)) {
    case RUN_JUMPED:
        return ContinueRun(sp, e);
    case RUN_FELL_THROUGH:
        Past(e, 2 * kCompareBytes, 8);
        return ContinueRun(sp, e);
    default:
        Past(e, kCompareBytes, 4);
        return sp;
    }
}

// push.v self.a; neg.v; pop.v.v self.c
constexpr int kNegateBytes = 20;
char* DoSelfNegate(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
{
    const uint8_t* at = op - 4;
    double a;
    if (ReadSelf(e, at + 4, &a) && WriteSelf(e, at + 16, -a)) [[likely]] {
        g_fInstanceNotFound = false;
        g_fIndexOutOfRange = false;
        Past(e, kNegateBytes, 3);
        return ContinueRun(sp, e);
    }
    return DoPushSelfVariable(w, sp, op, e);
}

// Reads the words of a buffer by position, as instructions of known shape.
struct Words {
    const uint8_t* code;
    int size;
    uint32_t At(int pos) const { return VM_Load32(code + pos); }
    // The word at pos has this opcode and size, and no break word stands there.
    bool Is(int pos, int opcode, int bytes) const
    {
        if (pos < 0 || pos + bytes > size) return false;
        const uint32_t w = At(pos);
        return !VM_IsBreak(w) && VM_Opcode(w) == opcode && VM_InstructionSize(w) == bytes;
    }
    bool SelfVariable(int pos, int opcode) const
    {
        if (!Is(pos, opcode, 8)) return false;
        const uint32_t w = At(pos);
        return VM_TypeA(w) == eVMT_Variable && (opcode != OP_POP || VM_TypeB(w) == eVMT_Variable) &&
               VM_IsSelfVariable(w, At(pos + 4));
    }
    bool VariablePair(int pos, int opcode) const
    {
        if (!Is(pos, opcode, 4)) return false;
        const uint32_t w = At(pos);
        return VM_Variant(w) == 0 && VM_TypeA(w) == eVMT_Variable && VM_TypeB(w) == eVMT_Variable;
    }
};

// Whether the branch of the compare-and-branch run at pos lands on an exit.
bool CompareRunExits(const Words& c, int pos)
{
    const int target = pos + 24 + VM_BranchBytes(c.At(pos + 24));
    return c.Is(target, OP_EXIT, 4);
}

// The jump sense of a compare-and-branch run at pos: 1 on true, 0 on false, -1 for no such run.
int CompareRunAt(const Words& c, int pos)
{
    if (!c.SelfVariable(pos, OP_PUSH) || !c.Is(pos + 8, OP_PUSH, 12) || VM_TypeA(c.At(pos + 8)) != eVMT_Double ||
        !c.Is(pos + 20, OP_SET, 4))
        return -1;
    const uint32_t cmp = c.At(pos + 20);
    const int kind = VM_Variant(cmp);
    if (kind < 1 || kind > 6 || VM_TypeA(cmp) != eVMT_Double || VM_TypeB(cmp) != eVMT_Variable) return -1;
    if (c.Is(pos + 24, OP_BT, 4)) return 1;
    if (c.Is(pos + 24, OP_BF, 4)) return 0;
    return -1;
}

// The operator of an arithmetic run at pos: 1 add, 2 subtract, 3 multiply, 0 for no such run.
int ArithmeticRunAt(const Words& c, int pos)
{
    if (!c.SelfVariable(pos, OP_PUSH) || !c.SelfVariable(pos + 8, OP_PUSH) || !c.SelfVariable(pos + 20, OP_POP))
        return 0;
    if (c.VariablePair(pos + 16, OP_ADD)) return 1;
    if (c.VariablePair(pos + 16, OP_SUB)) return 2;
    if (c.VariablePair(pos + 16, OP_MUL)) return 3;
    return 0;
}

VMHandler RunAt(const Words& c, int pos)
{
    if (!c.SelfVariable(pos, OP_PUSH)) return nullptr;
    if (const int first = ArithmeticRunAt(c, pos)) {
        static const VMHandler kSingles[3] = {DoSelfArithmetic<'+'>, DoSelfArithmetic<'-'>, DoSelfArithmetic<'*'>};
        static const VMHandler kPairs[3][3] = {
            {DoSelfArithmeticPair<'+', '+'>, DoSelfArithmeticPair<'+', '-'>, DoSelfArithmeticPair<'+', '*'>},
            {DoSelfArithmeticPair<'-', '+'>, DoSelfArithmeticPair<'-', '-'>, DoSelfArithmeticPair<'-', '*'>},
            {DoSelfArithmeticPair<'*', '+'>, DoSelfArithmeticPair<'*', '-'>, DoSelfArithmeticPair<'*', '*'>}};
        const int second = ArithmeticRunAt(c, pos + kArithmeticBytes);
        return second ? kPairs[first - 1][second - 1] : kSingles[first - 1];
    }
    const int first = CompareRunAt(c, pos);
    if (first >= 0) {
        // By the jump senses, then by whether each jump lands on an exit.
#define VM_PAIRS(a, b)                                                                                   \
    {                                                                                                    \
        {DoSelfCompareBranchPair<a, b, false, false>, DoSelfCompareBranchPair<a, b, false, true>},       \
            {DoSelfCompareBranchPair<a, b, true, false>, DoSelfCompareBranchPair<a, b, true, true>},     \
    }
        static const VMHandler kPairs[2][2][2][2] = {{VM_PAIRS(false, false), VM_PAIRS(false, true)},
                                                     {VM_PAIRS(true, false), VM_PAIRS(true, true)}};
#undef VM_PAIRS
        static const VMHandler kSingles[2][2] = {
            {DoSelfCompareBranch<false, false>, DoSelfCompareBranch<false, true>},
            {DoSelfCompareBranch<true, false>, DoSelfCompareBranch<true, true>}};
        const bool firstExits = CompareRunExits(c, pos);
        const int second = CompareRunAt(c, pos + kCompareBytes);
        if (second >= 0) return kPairs[first][second][firstExits][CompareRunExits(c, pos + kCompareBytes)];
        return kSingles[first][firstExits];
    }
    if (c.Is(pos + 8, OP_NEG, 4) && VM_Variant(c.At(pos + 8)) == 0 && VM_TypeA(c.At(pos + 8)) == eVMT_Variable &&
        c.SelfVariable(pos + 12, OP_POP))
        return DoSelfNegate;
    return nullptr;
}

}  // namespace

void VM_FuseRuns(VMBuffer* b)
{
    const Words c{b->m_pBuffer, b->m_size};
    for (int pos = 0, n = 0; pos < b->m_size; ++n) {
        if (VMHandler run = RunAt(c, pos)) b->m_pConvertedBuffer[n] = run;
        pos += VM_InstructionSize(c.At(pos));
    }
}
