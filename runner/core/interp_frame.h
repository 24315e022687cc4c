#pragma once
// What the object model's exception handling reads and writes of the bytecode interpreter's
// frames. The interpreter owns the frames and links the running one in g_pCurrentExec; the
// object model pushes try records on them and redirects a frame to its handler. Both sit on
// one layer, so the shared shape lives here.
#include <cstdint>

struct RValue;
class CInstance;
class CCode;
class VXObjectBase;
struct VMBuffer;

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
    VMExec* prev = nullptr;  // the execution this one is nested in
    char* stackBase = nullptr;  // the top of the stack: positions are kept as distances below it
    RValue* args = nullptr;
    int argCount = 0;
    VMExceptionStack* exceptionStack = nullptr;  // the running function's frame; null: no try
    int pc = 0;  // byte offset of the next instruction
    uint32_t instruction = 0;
    int nestedCalls = 0;  // bytecode calls open above the outermost function
    const uint32_t* code = nullptr;
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    // The interpreter's own state of the running function.
    VMExec* next = nullptr;  // the execution nested in this one while it runs
    char* stackBlock = nullptr;  // start of the block that holds the stack
    int stackLength = 0;  // usable bytes below stackBase
    bool stackFromPool = false;
    int localsBorrowed = 0;  // 1: the locals object belongs to the caller
    VXObjectBase* locals = nullptr;
    CCode* ccode = nullptr;
    VMBuffer* buffer = nullptr;
    // The running buffer's pre-decoded handlers, one per instruction (the interpreter's own).
    char* (*const* handlers)(uint32_t, char*, const uint8_t*, VMExec*) = nullptr;
    int codeSize = 0;
    int nextInstr = 0;  // the pre-decoded number of the next instruction
    int curInstr = 0;  // byte offset of the instruction running now
    const char* name = nullptr;
    VMBuffer* lineTable = nullptr;
    const char* text = nullptr;
    bool failed = false;  // an error ended the run
    RValue* result = nullptr;  // where the outermost function's return value goes
    uint8_t* tags = nullptr;  // what each 4-byte word of the stack holds, counted from the top
    bool tagsOwned = false;
    char* liveSp = nullptr;  // the stack pointer before the instruction running now
    int liveDepth = 0;
};

// The frame running now; null while only compiled code runs.
extern VMExec* g_pCurrentExec;

// The interpreter's return step: closes one call still open inside the frame and answers the
// stack position to resume at. Installed by the interpreter; unset, the frame's own base.
extern char* (*g_pfnVMPerformReturn)(VMExec* exec);

// Frees the try records a frame leaves behind when it ends.
void VM_FreeTryRecords(VMExec* exec);
