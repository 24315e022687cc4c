// The return step in its least form until the bytecode interpreter arrives: a frame keeps no
// call records of its own yet, so closing a call only counts it off and resumes at the base.
#include "runner/core/interp_frame.h"
#include "runner/vm/interp_return.h"

char* VM_PerformReturn(VMExec* exec)
{
    if (exec->nestedCalls > 0) --exec->nestedCalls;
    return exec->stackBase;
}

void VM_InstallHooks() { g_pfnVMPerformReturn = VM_PerformReturn; }
