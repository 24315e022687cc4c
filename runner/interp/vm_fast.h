#pragma once
// The pre-decoding's choice of handlers for the commonest shapes of instruction (vm_fast.cpp) and
// of runs of instructions (vm_fused.cpp), and what they share.
#include <cstdint>

#include "runner/interp/vm_buffer.h"

// The specialised handler for the word, or null when the general one serves it. `operand` is
// read only when `hasOperand`.
VMHandler VM_FastHandlerFor(uint32_t word, const uint8_t* operand, bool hasOperand);

// Puts a handler that runs a whole run of instructions in the slot of the run's first one, for
// the runs it knows, in a buffer that is whole. Every other slot keeps its own handler, so a jump
// into a run runs the rest of it one instruction at a time.
void VM_FuseRuns(VMBuffer* buffer);

// A variable of self named in the word, with no index and no reference: the operand's top bits.
constexpr uint32_t VM_SELF_NO_INDEX = 0xa0000000u;
constexpr uint32_t VM_REF_BITS = 0xf0000000u;
constexpr uint32_t VM_TARGET_SELF_BITS = 0xffffu;  // target -1 in the word's low 16 bits
inline bool VM_IsSelfVariable(uint32_t word, uint32_t operand)
{
    return (word & 0xffffu) == VM_TARGET_SELF_BITS && (operand & VM_REF_BITS) == VM_SELF_NO_INDEX;
}
inline int VM_SlotOf(uint32_t operand) { return int(operand & 0x07ffffffu); }

// Whether a typed comparison of kind 1 to 6 holds for a difference within the epsilon: below,
// within or above it picks one bit of the kind's mask (a difference that is not a number sets
// none, so that every kind fails). Without branches: the kinds of one loop alternate, and the
// sides of a difference follow no pattern a predictor learns.
[[gnu::always_inline]] inline bool VM_ComparisonHolds(int kind, double d, double eps)
{
    // Kinds 1 to 6: <, <=, ==, !=, >=, >; bit 0 below, bit 1 within, bit 2 above.
    static constexpr uint8_t kMasks[7] = {0, 0b001, 0b011, 0b010, 0b101, 0b110, 0b100};
    if (unsigned(kind) > 6) return false;
    const unsigned below = d < -eps, above = d > eps, within = d >= -eps && d <= eps;
    return (kMasks[kind] & (below | within << 1 | above << 2)) != 0;
}

// The specialised single-instruction handlers (the runs fall back on the first two).
char* DoPushSelfVariable(uint32_t w, char* sp, const uint8_t* op, VMExec* e);
char* DoPopSelfVariable(uint32_t w, char* sp, const uint8_t* op, VMExec* e);
char* DoPushConstant8(uint32_t w, char* sp, const uint8_t* op, VMExec* e);
char* DoPushConstant4(uint32_t w, char* sp, const uint8_t* op, VMExec* e);
char* DoAddReals(uint32_t w, char* sp, const uint8_t* op, VMExec* e);
char* DoSubReals(uint32_t w, char* sp, const uint8_t* op, VMExec* e);
char* DoMulReals(uint32_t w, char* sp, const uint8_t* op, VMExec* e);
char* DoCompareReals(uint32_t w, char* sp, const uint8_t* op, VMExec* e);
char* DoNegReal(uint32_t w, char* sp, const uint8_t* op, VMExec* e);
