/*
 * Holds the 32 instruction handlers by position, so the order of the entries is the mapping;
 * entries 30 and 31 both lead to DoPopNull.
 */
#include "runner/interp/vm_buffer.h"
#include "runner/interp/vm_handlers.h"

VMHandler g_instructions[32] = {
    DoPush,        DoPushLocal, DoPushGlobal, DoPushBuiltin, DoPushImmediate, DoPop,  DoDup,     DoConv,
    DoMul,         DoDiv,       DoRem,        DoMod,         DoAdd,           DoSub,  DoAnd,     DoOr,
    DoXor,         DoNeg,       DoNot,        DoShl,         DoShr,           DoSet,  DoBranch,  DoBranchTrue,
    DoBranchFalse, DoCall,      DoPushEnv,    DoPopEnv,      DoRet,           DoExit, DoPopNull, DoPopNull,
};
