/*
 * Holds the running frame's pointer and the return hook, and empties a frame's try list.
 */
#include "runner/core/interp_frame.h"

#include "runner/core/memory.h"

VMExec* g_pCurrentExec = nullptr;
char* (*g_pfnVMPerformReturn)(VMExec* exec) = nullptr;

void VM_FreeTryRecords(VMExec* exec)
{
    if (exec == nullptr || exec->exceptionStack == nullptr) return;
    VMTryRecord* r = exec->exceptionStack->head;
    while (r != nullptr) {
        // Read before the record holding it is freed.
        VMTryRecord* next = r->next;
        VXFree(r);
        r = next;
    }
    exec->exceptionStack->head = nullptr;
}
