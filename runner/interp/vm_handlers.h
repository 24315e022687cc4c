/*
 * Declares the instruction handlers by expanding a macro that fixes their common signature, so a
 * definition that departs from it is a different function and the declared one stays undefined.
 * The macro is undefined again afterwards, which keeps its name out of the including files.
 * DoBreak is declared by hand because it takes two more arguments.
 */
#pragma once
// The instruction handlers: one signature, (word, stack pointer, the word's extra operand,
// execution record) -> the new stack pointer.
#include <cstdint>

struct VMExec;

#define VM_HANDLER(name) char* name(uint32_t w, char* sp, const uint8_t* op, VMExec* e)
VM_HANDLER(DoPush);
VM_HANDLER(DoPushLocal);
VM_HANDLER(DoPushGlobal);
VM_HANDLER(DoPushBuiltin);
VM_HANDLER(DoPushImmediate);
VM_HANDLER(DoPop);
VM_HANDLER(DoPopLocalVariable);
VM_HANDLER(DoDup);
VM_HANDLER(DoPopNull);
VM_HANDLER(DoConv);
VM_HANDLER(DoConvIntToVariable);
VM_HANDLER(DoMul);
VM_HANDLER(DoDiv);
VM_HANDLER(DoRem);
VM_HANDLER(DoMod);
VM_HANDLER(DoAdd);
VM_HANDLER(DoSub);
VM_HANDLER(DoAnd);
VM_HANDLER(DoOr);
VM_HANDLER(DoXor);
VM_HANDLER(DoNeg);
VM_HANDLER(DoNot);
VM_HANDLER(DoShl);
VM_HANDLER(DoShr);
VM_HANDLER(DoSet);
VM_HANDLER(DoBranch);
VM_HANDLER(DoBranchTrue);
VM_HANDLER(DoBranchFalse);
VM_HANDLER(DoCall);
VM_HANDLER(DoCallLibrary);
VM_HANDLER(DoCallKVL);
VM_HANDLER(DoPushEnv);
VM_HANDLER(DoPopEnv);
VM_HANDLER(DoRet);
VM_HANDLER(DoExit);
#undef VM_HANDLER

char* DoBreak(uint32_t w, int unused, char* sp, const uint8_t* op, VMExec* e, bool rewind);
