#pragma once
// What the object model's exception handling reads and writes of the bytecode interpreter's
// frames. The interpreter owns the frames and links the running one in g_pCurrentExec; the
// object model pushes try records on them and redirects a frame to its handler. Both sit on
// one layer, so the shared shape lives here.
#include <cstdint>

struct RValue;
class CInstance;

constexpr uint32_t VM_EXCEPTION_STACK_CHECK = 0xAABBCCDDu;

// One active try, newest first in its frame's list.
struct VMTryRecord {
    VMTryRecord* next;
    CInstance* self;
    CInstance* other;
    int32_t stackPos;  // where to resume, relative to the frame's stack base
    int32_t catchOffset;  // -1 for none
    int32_t finallyOffset;  // -1 for none
    int32_t argCount;
    int32_t argOffset;  // the argument pointer, relative to the frame's stack base
};
static_assert(sizeof(VMTryRecord) == 48);

struct VMExceptionStack {
    uint32_t check = VM_EXCEPTION_STACK_CHECK;
    VMTryRecord* head = nullptr;
};

struct VMExec {
    VMExec* prev = nullptr;  // the caller's frame
    char* stackBase = nullptr;
    RValue* args = nullptr;
    int argCount = 0;
    VMExceptionStack* exceptionStack = nullptr;  // null: the frame takes no try
    int pc = 0;
    uint32_t instruction = 0;
    int nestedCalls = 0;  // calls still open inside the frame
    const uint32_t* code = nullptr;
    CInstance* self = nullptr;
    CInstance* other = nullptr;
};

// The frame running now; null while only compiled code runs.
extern VMExec* g_pCurrentExec;

// The interpreter's return step: closes one call still open inside the frame and answers the
// stack position to resume at. Installed by the interpreter; unset, the frame's own base.
extern char* (*g_pfnVMPerformReturn)(VMExec* exec);

// Frees the try records a frame leaves behind when it ends.
void VM_FreeTryRecords(VMExec* exec);
