#pragma once
// The interpreter's return step as the exception unwinder uses it, and its installation into
// the unwinder's hook (by the runner's module table).
struct VMExec;

char* VM_PerformReturn(VMExec* exec);
void VM_InstallHooks();
