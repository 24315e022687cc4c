#pragma once
// Running bytecode: one execution record (VMExec) per VM::Exec, its stack block, and the frame
// record every running function keeps directly below its arguments. Script calls inside
// bytecode push frames on the same stack instead of nesting native calls.
#include <cstdint>
#include <cstring>

#include "runner/core/interp_frame.h"
#include "runner/core/value.h"
#include "runner/interp/vm_buffer.h"

class CCode;
class CInstance;
class VXObjectBase;
struct VMBuffer;

constexpr uint32_t VM_FRAME_MARKER = VM_EXCEPTION_STACK_CHECK;
constexpr int VM_STACK_LENGTH = 16384;
constexpr int VM_STACK_GROWTH = 16384;
constexpr int VM_STACK_MARGIN = 1024;

// The frame record. It starts with the try-record list the exception unwinder reads.
struct VMFrame {
    VMExceptionStack es;  // marker and the newest try record of this frame
    int32_t callerPC;
    int32_t callerArgCount;
    int32_t callerFramePos;  // distance from the top of the stack, -1 for none
    int32_t callerLocalsBorrowed;
    int32_t callerArgPos;  // distance from the top of the stack to the caller's arguments
    int32_t returnPos;  // distance from the top to where the caller's stack resumes
    CInstance* callerSelf;
    CInstance* callerOther;
    CCode* callerCode;
    VMBuffer* callerBuffer;  // null in the outermost frame
    VMBuffer* callerLineTable;
    const char* callerText;
    const char* callerName;
    VXObjectBase* callerLocals;
    VXObjectBase* savedProto;
};

extern VMExec* g_pCurrentExec;

// What the interpreter needs of the modules above it, installed by the runner's module table.
struct SVMHooks {
    // The text of a string of the game's string table, or null.
    const char* (*stringText)(int index) = nullptr;
    // The code entry of a script by its index, or null.
    CCode* (*scriptCode)(int index) = nullptr;
    // The remote debugger: whether its server exists, its message loop while the game is
    // paused, and the evaluation of a breakpoint's condition program (true when it pauses).
    bool (*debuggerActive)() = nullptr;
    void (*debuggerLoop)() = nullptr;
    bool (*conditionHolds)(const uint8_t* program, int length) = nullptr;
};
extern SVMHooks g_VMHooks;

// The strings sent with a debugger program (type 7 operands), or none.
extern const char* const* g_ppDebugPatchStrings;
extern int g_nDebugPatchStrings;
extern bool g_fVMTrace;  // the runner's -trace switch

// The remote debugger's single step: a request for one step, or a step kind in progress
// (0 into, 1 over, 2 out; -1 none) from a source text and line at a total call depth.
extern bool g_DoSingleStep;
extern int g_DebugStepType;
extern const char* g_SingleStepCurrentScript;
extern int g_SingleStepCurrentLine;
extern int g_SingleStepRetCount;

struct VMBreakpoint {
    uint32_t covered;  // the word the breakpoint replaced
    uint32_t* address;  // null when the record is free
    int32_t conditionLength;
    const uint8_t* condition;  // null: unconditional
};
constexpr int VM_MAX_BREAKPOINTS = 256;

namespace VM {
// Runs the code entry's bytecode with that self and other; result gets what the code left on
// the stack. Arguments are read and, on normal completion, written back.
void Exec(CCode* code, VXObjectBase* self, VXObjectBase* other, RValue* result, VXObjectBase* locals, int argc,
          RValue* args, int ignored, VXObjectBase* argumentsObject);
// The same over a buffer of its own (a debugger's program); code may be null.
void ExecBuffer(CCode* code, VMBuffer* buffer, VXObjectBase* self, VXObjectBase* other, RValue* result,
                VXObjectBase* locals, int argc, RValue* args, int ignored, VXObjectBase* argumentsObject);
void ExecRelease(VMExec& exec, RValue* result);
void ExecDebug(VMExec& exec, RValue* result, bool releaseLocals);
void ClearBreakpointsFromMemory();
void WriteBreakpointsToMemory();
VMBreakpoint* GetBreakpoint(const uint32_t* address);
// The table as the debugger edits it: only entries 0 to 254 are searched or filled. Set keeps an
// entry already holding the address (and its condition); the condition block becomes the table's.
// Edits are made while the code holds its own words (the breakpoints lifted).
void ResetBreakpoints();
bool SetBreakpoint(uint32_t* address, int conditionLength, const uint8_t* condition);
void ClearBreakpoint(const uint32_t* address);
extern VMBreakpoint m_breakpoints[VM_MAX_BREAKPOINTS];
}  // namespace VM

// Whether a script exception thrown now would be caught inside running bytecode.
bool HasKVLExceptionHandler();

// The bytecode of a code entry: set by the loader from the CODE chunk, by code index.
void VM_SetCodeBuffer(int codeIndex, VMBuffer* buffer);
VMBuffer* VM_CodeBuffer(const CCode* code);
// The buffer of a code index, or null.
VMBuffer* VM_CodeBufferAt(int codeIndex);
// The word at the address when it starts an instruction of a loaded code buffer (not an operand,
// not past the end), else null: the only places a breakpoint may be written.
uint32_t* VM_InstructionAt(uint64_t address);
void VM_FreeCodeBuffers();

// An execution error: fatal (a script error) unless errors are suppressed, when the run ends.
void VMError(VMExec* exec, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Stack helpers; the stack may hold entries at any 4-byte alignment.
template <typename T>
inline T VM_Peek(const char* sp)
{
    T v;
    std::memcpy(&v, sp, sizeof(T));
    return v;
}
template <typename T>
inline void VM_Poke(char* sp, const T& v)
{
    std::memcpy(static_cast<void*>(sp), &v, sizeof(T));
}
// What each 4-byte word of the stack holds. Code from a file may push numbers and read them back
// as script values, strings or with-block records; every entry that holds something the runner
// releases or follows is marked where it is pushed, and checked where it is taken.
enum : uint8_t {
    VMTAG_RAW = 0,  // numbers: nothing to release or follow
    VMTAG_VALUE,  // a script value
    VMTAG_STRING,  // a string holder
    VMTAG_REF,  // an element reference of chained array access: {array, index}
    VMTAG_RECORD_HEAD,  // the top entry of a with-block record
    VMTAG_RECORD_PART,  // one of its other entries
    VMTAG_CONT,  // a later word of the entry above
};
inline uint8_t* VM_Tag(VMExec* e, const char* p) { return e->tags + ((e->stackBase - p) >> 2) - 1; }
// The tags of one entry of `words` words as they lie in memory, from its deepest word up to its
// head: an entry of up to four words is read and written as one number.
constexpr uint32_t VM_TagRun(uint8_t kind, int words)
{
    const uint32_t rest = kind == VMTAG_RAW ? VMTAG_RAW : VMTAG_CONT;
    uint32_t run = 0;
    for (int i = 0; i < words - 1; ++i) run |= rest << (8 * i);
    return run | uint32_t(kind) << (8 * (words - 1));
}
inline void VM_Mark(VMExec* e, const char* p, int bytes, uint8_t kind)
{
    uint8_t* t = VM_Tag(e, p);
    switch (bytes) {
    case 4:
        t[0] = kind;
        return;
    case 8: {
        const uint16_t run = uint16_t(VM_TagRun(kind, 2));
        std::memcpy(t - 1, &run, 2);
        return;
    }
    case 16: {
        const uint32_t run = VM_TagRun(kind, 4);
        std::memcpy(t - 3, &run, 4);
        return;
    }
    default: {
        t[0] = kind;
        const uint8_t rest = kind == VMTAG_RAW ? VMTAG_RAW : VMTAG_CONT;
        for (int i = 1; i < bytes / 4; ++i) t[-i] = rest;
    }
    }
}
inline bool VM_Holds(VMExec* e, const char* p, int bytes, uint8_t kind)
{
    const uint8_t* t = VM_Tag(e, p);
    switch (bytes) {
    case 4:
        return t[0] == kind;
    case 8: {
        uint16_t run;
        std::memcpy(&run, t - 1, 2);
        return run == uint16_t(VM_TagRun(kind, 2));
    }
    case 16: {
        uint32_t run;
        std::memcpy(&run, t - 3, 4);
        return run == VM_TagRun(kind, 4);
    }
    default:
        if (t[0] != kind) return false;
        for (int i = 1; i < bytes / 4; ++i)
            if (t[-i] != (kind == VMTAG_RAW ? VMTAG_RAW : VMTAG_CONT)) return false;
        return true;
    }
}
template <typename T>
inline char* VM_PushRaw(VMExec* e, char* sp, const T& v)
{
    static_assert(sizeof(T) % 4 == 0);
    sp -= sizeof(T);
    VM_Poke(sp, v);
    VM_Mark(e, sp, int(sizeof(T)), VMTAG_RAW);
    return sp;
}
// A value is copied as its payload and its flags-and-kind word: a value its maker has just
// written field by field is then read back as it was written, not as one wide load that waits
// for the writes to land.
inline void VM_PokeValue(char* sp, const RValue& v)
{
    uint64_t payload, rest;
    std::memcpy(&payload, &v, 8);
    std::memcpy(&rest, reinterpret_cast<const char*>(&v) + 8, 8);
    asm("" : "+r"(payload), "+r"(rest));
    std::memcpy(sp, &payload, 8);
    std::memcpy(sp + 8, &rest, 8);
}
inline char* VM_PushValue(VMExec* e, char* sp, const RValue& v)
{
    sp -= 16;
    VM_PokeValue(sp, v);
    VM_Mark(e, sp, 16, VMTAG_VALUE);
    return sp;
}
inline void VM_PutValue(VMExec* e, char* sp, const RValue& v)
{
    VM_PokeValue(sp, v);
    VM_Mark(e, sp, 16, VMTAG_VALUE);
}
// The running function's locals object, made on first use.
VXObjectBase* VM_Locals(VMExec* e);
// The script value at sp (not popped); false with an error when none is there.
bool VM_ValueAt(VMExec* e, const char* sp, RValue* out);
// The string holder at sp (not popped); false with an error when none is there.
bool VM_StringAt(VMExec* e, const char* sp, _RefThing<const char*>** out);
// Takes n bytes off the stack as numbers: a value, string or reference that starts in them (a
// bad program popping what it pushed as something else) is released first.
void VM_DropRaw(VMExec* e, const char* sp, int n);
// Releases whatever the entries between sp and the frame hold.
void VM_ReleaseStack(VMExec* e, char* sp);
void VM_ReleaseStack(VMExec* e, char* sp, const char* end);

inline VMFrame* VM_Frame(VMExec* e) { return reinterpret_cast<VMFrame*>(e->exceptionStack); }
// How many bytes the running function's operand stack holds.
inline int64_t VM_Depth(VMExec* e, const char* sp) { return reinterpret_cast<const char*>(VM_Frame(e)) - sp; }
// Whether n more bytes can be taken off the operand stack; an error otherwise.
bool VM_CanPop(VMExec* e, const char* sp, int64_t n);
// Makes room for n more bytes below sp, growing the stack; answers the (moved) stack pointer.
char* VM_Grow(VMExec* e, char* sp, int64_t n);
inline char* VM_Reserve(VMExec* e, char* sp, int64_t n)
{
    if (sp - (e->stackBase - e->stackLength) >= n + VM_STACK_MARGIN) [[likely]]
        return sp;
    return VM_Grow(e, sp, n);
}

// The return step: pops the current frame; answers the caller's stack pointer.
char* PerformReturn(char* sp, VMExec* exec);
// Enters a bytecode script: pushes its frame; answers the callee's stack pointer.
char* DoCallScript(CCode* code, int argc, char* sp, VMExec* exec, VXObjectBase* locals, VXObjectBase* argumentsObject);
// Jumps to a byte offset the pre-decoding checked to be an instruction start (or the end).
inline void VM_JumpTo(VMExec* e, int target)
{
    e->pc = target;
    e->nextInstr = e->buffer->m_pJumpBuffer[target / 4];
}
// Sets the record's running function from a buffer (pre-decoding it).
void VM_Enter(VMExec* e, VMBuffer* buffer);

void VM_InstallHooks();
