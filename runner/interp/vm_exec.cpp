#include "runner/interp/vm_exec.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "runner/core/code_call_entry.h"
#include "runner/core/console.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/object_base.h"
#include "runner/core/object_container.h"
#include "runner/core/ref_string.h"
#include "runner/core/statics.h"
#include "runner/core/strings.h"
#include "runner/core/variable_names.h"
#include "runner/interp/vm_lines.h"
#include "runner/instance/event_row.h"
#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/script/js_exceptions.h"
#include "runner/vm/vm_arguments.h"

SVMHooks g_VMHooks;
const char* const* g_ppDebugPatchStrings = nullptr;
int g_nDebugPatchStrings = 0;
bool g_fVMTrace = false;
VMBreakpoint VM::m_breakpoints[VM_MAX_BREAKPOINTS];
bool g_DoSingleStep = false;
int g_DebugStepType = -1;
const char* g_SingleStepCurrentScript = nullptr;
int g_SingleStepCurrentLine = -1;
int g_SingleStepRetCount = 0;

namespace {

constexpr int kBlockSize = 32768;

// Stack blocks of 32 KiB, reused from one run to the next; a run uses the upper 16 KiB. Plain
// globals: every run takes one, and a function's static would be tested for being made each time.
// The block given back last waits on its own, so that a run after a run (one instance's event
// after another's) takes it without the list.
std::vector<char*> s_freeBlocks;
char* s_spareBlock = nullptr;
std::vector<char*>& FreeBlocks() { return s_freeBlocks; }

// A block carries the tags of its stack after it.
char* TakeBlock()
{
    if (char* b = s_spareBlock) [[likely]] {
        s_spareBlock = nullptr;
        return b;
    }
    auto& f = FreeBlocks();
    if (f.empty()) return static_cast<char*>(VXAlloc(kBlockSize + VM_STACK_LENGTH / 4));
    char* b = f.back();
    f.pop_back();
    return b;
}

void GiveBlock(char* block, bool fromPool)
{
    if (fromPool && !s_spareBlock) [[likely]]
        s_spareBlock = block;
    else if (fromPool && FreeBlocks().size() < 64) FreeBlocks().push_back(block);
    else VXFree(block);
}

// The records of the runs open now, one for each depth of nesting, made once and reused: a run
// starts from a record reset field by field, where a new one would be cleared as a whole block,
// which costs more than the stores.
std::vector<std::unique_ptr<VMExec>> s_records;
size_t s_openRecords = 0;

// Sets every field of a record for a run of `buffer`, each once: the record is reused, so what a
// field held before must not matter.
void StartRecord(VMExec& e, CCode* code, VMBuffer* buffer, const char* name, CInstance* self, CInstance* other,
                 RValue* result)
{
    static_assert(sizeof(VMExec) == 232, "a field added to the record needs its start here");
    char* block = TakeBlock();
    e.prev = nullptr;
    e.stackBase = block + kBlockSize;
    e.args = nullptr;
    e.argCount = 0;
    e.exceptionStack = nullptr;
    e.pc = 0;
    e.instruction = 0;
    e.nestedCalls = 0;
    e.code = reinterpret_cast<const uint32_t*>(buffer->m_pBuffer);
    e.self = self;
    e.other = other;
    e.next = nullptr;
    e.stackBlock = block;
    e.stackLength = VM_STACK_LENGTH;
    e.stackFromPool = true;
    e.localsBorrowed = 0;
    e.locals = nullptr;
    e.ccode = code;
    e.buffer = buffer;
    e.handlers = buffer->m_pConvertedBuffer;
    e.codeSize = buffer->m_size;
    e.nextInstr = 0;
    e.curInstr = 0;
    e.name = name;
    e.lineTable = buffer->m_pLineTable;
    e.text = code ? code->m_text : nullptr;
    e.failed = false;
    e.result = result;
    // Every entry is marked as it is pushed: what the tags held before does not matter.
    e.tags = reinterpret_cast<uint8_t*>(block + kBlockSize);
    e.tagsOwned = false;
    e.liveSp = nullptr;
    e.liveDepth = 0;
}

struct RecordLease {
    VMExec* e;
    RecordLease()
    {
        if (s_openRecords == s_records.size()) s_records.push_back(std::make_unique<VMExec>());
        e = s_records[s_openRecords++].get();
    }
    ~RecordLease() { --s_openRecords; }
    RecordLease(const RecordLease&) = delete;
    RecordLease& operator=(const RecordLease&) = delete;
};

std::vector<VMBuffer*> s_codeBuffers;
std::vector<VMBuffer*>& CodeBuffers() { return s_codeBuffers; }

int32_t Dist(const VMExec* e, const void* p) { return int32_t(e->stackBase - static_cast<const char*>(p)); }
char* At(const VMExec* e, int32_t dist) { return e->stackBase - dist; }

VXObjectBase* NewLocals(int count)
{
    VXObjectBase* locals = VXAllocLocalStackNew(count);
    AddGlobalObject(locals);
    return locals;
}

void DropLocals(VXObjectBase* locals)
{
    if (!locals) return;
    RemoveGlobalObject(locals);
    // Nothing keeps a function's locals beyond its call: no method made here captures them.
    VXObjectBase::Free(locals, false);
}

// An empty frame record, field by field: a block clear of this size is slower than the stores.
void ClearFrame(VMFrame* f)
{
    f->es.check = 0;
    f->es.head = nullptr;
    f->callerPC = 0;
    f->callerArgCount = 0;
    f->callerFramePos = 0;
    f->callerLocalsBorrowed = 0;
    f->callerArgPos = 0;
    f->returnPos = 0;
    f->callerSelf = nullptr;
    f->callerOther = nullptr;
    f->callerCode = nullptr;
    f->callerBuffer = nullptr;
    f->callerLineTable = nullptr;
    f->callerText = nullptr;
    f->callerName = nullptr;
    f->callerLocals = nullptr;
    f->savedProto = nullptr;
}

VMFrame* CheckedFrame(VMExec* e, VMFrame* f)
{
    if (f->es.check != VM_FRAME_MARKER) {
        std::fprintf(stderr, "interpreter frame record corrupt\n");
        std::abort();
    }
    return f;
}

// Pops every frame still open (an error ended the run inside calls), releasing what they hold.
void UnwindAll(VMExec* e, char* sp)
{
    while (e->nestedCalls > 0) sp = PerformReturn(sp, e);
    VM_ReleaseStack(e, sp);
}

bool HasHandlerFrom(VMExec* e)
{
    VMFrame* f = CheckedFrame(e, VM_Frame(e));
    int levels = e->nestedCalls;
    while (f->es.head == nullptr && levels > 0 && f->callerFramePos >= 0) {
        f = CheckedFrame(e, reinterpret_cast<VMFrame*>(At(e, f->callerFramePos)));
        --levels;
    }
    const VMTryRecord* r = f->es.head;
    return r != nullptr && (r->catchOffset != -1 || r->finallyOffset != -1);
}

void Finish(VMExec& e, RValue* result, char* sp)
{
    if (e.failed) UnwindAll(&e, sp);
    (void)result;
}

}  // namespace

bool HasKVLExceptionHandler()
{
    for (VMExec* e = g_pCurrentExec; e; e = e->prev)
        if (HasHandlerFrom(e)) return true;
    return false;
}

void VMError(VMExec* exec, const char* fmt, ...)
{
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    if (exec) {
        exec->failed = true;
        exec->pc = exec->codeSize;
    }
    VXErrorC(text);
}

VXObjectBase* VM_Locals(VMExec* e)
{
    if (!e->locals && !e->localsBorrowed) {
        const int n = e->buffer && e->buffer->m_numLocals > 0 ? e->buffer->m_numLocals : g_VarNamesLocal.m_count;
        e->locals = NewLocals(n);
    }
    return e->locals;
}

bool VM_ValueAt(VMExec* e, const char* sp, RValue* out)
{
    if (!VM_CanPop(e, sp, 16)) return false;
    if (!VM_Holds(e, sp, 16, VMTAG_VALUE)) {
        VMError(e, "no script value on the stack in %s at %d", e->name ? e->name : "<code>", e->curInstr);
        return false;
    }
    *out = VM_Peek<RValue>(sp);
    return true;
}

bool VM_StringAt(VMExec* e, const char* sp, RefString** out)
{
    if (!VM_CanPop(e, sp, 8)) return false;
    if (!VM_Holds(e, sp, 8, VMTAG_STRING)) {
        VMError(e, "no string on the stack in %s at %d", e->name ? e->name : "<code>", e->curInstr);
        return false;
    }
    *out = VM_Peek<RefString*>(sp);
    return true;
}

void VM_DropRaw(VMExec* e, const char* sp, int n)
{
    for (const char* p = sp; p < sp + n; p += 4) {
        const uint8_t t = *VM_Tag(e, p);
        if (t == VMTAG_VALUE || t == VMTAG_STRING || t == VMTAG_REF) {
            // The entry lies below the frame whole: pushes never cross it.
            VM_ReleaseStack(e, const_cast<char*>(p), p + (t == VMTAG_STRING ? 8 : 16));
        }
        *VM_Tag(e, p) = VMTAG_RAW;
    }
}

void VM_ReleaseStack(VMExec* e, char* sp) { VM_ReleaseStack(e, sp, reinterpret_cast<char*>(VM_Frame(e))); }

void VM_ReleaseStack(VMExec* e, char* sp, const char* end)
{
    const char* frame = end;
    for (char* p = sp; p < frame; p += 4) {
        const uint8_t t = *VM_Tag(e, p);
        if (t == VMTAG_VALUE) {
            RValue v = VM_Peek<RValue>(p);
            FREE_RValue(&v);
        } else if (t == VMTAG_REF) {
            if (void* a = VM_Peek<RValue>(p).ptr) Array_DecRef(static_cast<RefDynamicArrayOfRValue*>(a));
        } else if (t == VMTAG_STRING) {
            if (RefString* s = VM_Peek<RefString*>(p)) s->dec();
        } else if (t == VMTAG_RECORD_HEAD && VM_Peek<intptr_t>(p) == -1 && frame - p >= 40 &&
                   *VM_Tag(e, p + 16) == VMTAG_RECORD_PART) {
            VXFree(reinterpret_cast<void*>(VM_Peek<intptr_t>(p + 16)));
        }
        *VM_Tag(e, p) = VMTAG_RAW;
    }
}

bool VM_CanPop(VMExec* e, const char* sp, int64_t n)
{
    if (VM_Depth(e, sp) >= n) return true;
    VMError(e, "stack underflow in %s at %d", e->name ? e->name : "<code>", e->curInstr);
    return false;
}

char* VM_Grow(VMExec* e, char* sp, int64_t n)
{
    int64_t length = e->stackLength;
    while (length - (e->stackBase - sp) < n + VM_STACK_MARGIN) length += VM_STACK_GROWTH;
    if (length > (int64_t(64) << 20)) {
        VMError(e, "interpreter stack overflow in %s", e->name ? e->name : "<code>");
        return sp;
    }
    char* block = static_cast<char*>(VXAlloc(size_t(length)));
    const int64_t used = e->stackLength;
    // Tags count from the top: the old ones keep their places.
    auto* tags = static_cast<uint8_t*>(VXAlloc(size_t(length / 4)));
    std::memset(tags, 0, size_t(length / 4));
    std::memcpy(tags, e->tags, size_t(used / 4));
    if (e->tagsOwned) VXFree(e->tags);
    e->tags = tags;
    e->tagsOwned = true;
    char* top = block + length;
    std::memcpy(top - used, e->stackBase - used, size_t(used));
    const int64_t shift = top - e->stackBase;
    char* oldBlock = e->stackBlock;
    const bool fromPool = e->stackFromPool;
    e->exceptionStack = reinterpret_cast<VMExceptionStack*>(reinterpret_cast<char*>(e->exceptionStack) + shift);
    if (Argument) Argument = reinterpret_cast<RValue*>(reinterpret_cast<char*>(Argument) + shift);
    e->args = reinterpret_cast<RValue*>(reinterpret_cast<char*>(e->args) + shift);
    e->stackBlock = block;
    e->stackBase = top;
    e->stackLength = int(length);
    e->stackFromPool = false;
    GiveBlock(oldBlock, fromPool);
    return sp + shift;
}

void VM_Enter(VMExec* e, VMBuffer* buffer)
{
    buffer->convertBuffer();
    e->buffer = buffer;
    e->handlers = buffer->m_pConvertedBuffer;
    e->lineTable = buffer->m_pLineTable;
    e->code = reinterpret_cast<const uint32_t*>(buffer->m_pBuffer);
    e->codeSize = buffer->m_size;
}

char* DoCallScript(CCode* code, int argc, char* sp, VMExec* e, VXObjectBase* locals, VXObjectBase* argumentsObject)
{
    VMBuffer* buffer = code ? VM_CodeBuffer(code) : nullptr;
    if (!code) VMError(e, "call to non-existent script\n");
    if (!VM_CanPop(e, sp, int64_t(argc) * 16)) return sp;
    for (int i = 0; i < argc; ++i)
        if (!VM_Holds(e, sp + 16 * i, 16, VMTAG_VALUE)) {
            VMError(e, "an argument of a call is no script value in %s at %d", e->name ? e->name : "<code>",
                    e->curInstr);
            return sp;
        }
    if (!buffer || buffer->m_size <= 0) {
        // A script with a compiled body, which bytecode cannot enter: undefined in its place.
        auto* args = reinterpret_cast<RValue*>(sp);
        for (int i = 0; i < argc; ++i) {
            RValue v = VM_Peek<RValue>(sp + 16 * i);
            FREE_RValue(&v);
        }
        sp += 16 * argc;
        (void)args;
        return VM_PushValue(e, sp, MakeUndefined());
    }
    buffer->convertBuffer();
    if (!buffer->m_valid) {
        VMError(e, "the bytecode of %s is malformed", code->m_name ? code->m_name : "<code>");
        return sp;
    }
    if (g_fVMTrace) rel_csol->Output("script call = %s\n", code->m_name ? code->m_name : "");
    const int declared = buffer->m_args > code->m_args ? buffer->m_args : code->m_args;
    const int n = argc < declared ? declared : argc;
    // Room for the frame, the padded and aligned arguments, and the callee's first pushes.
    sp = VM_Reserve(e, sp, int64_t(n) * 16 + int64_t(sizeof(VMFrame)) + 32);
    if (e->failed) return sp;
    char* returnAt = sp + 16 * argc;
    // The arguments are an array of values: moved down to a 16-byte boundary with the missing
    // ones undefined after them.
    char* argsAt = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(returnAt - 16 * n)) & ~uintptr_t(15));
    if (argsAt != sp) std::memmove(argsAt, sp, size_t(16) * size_t(argc));
    for (int i = argc; i < n; ++i) VM_Poke(argsAt + 16 * i, MakeUndefined());
    // The words between the arguments and where the caller resumes hold nothing.
    for (char* p = argsAt + 16 * n; p < returnAt; p += 4) *VM_Tag(e, p) = VMTAG_RAW;
    for (int i = 0; i < n; ++i) VM_Mark(e, argsAt + 16 * i, 16, VMTAG_VALUE);

    VMFrame* f = reinterpret_cast<VMFrame*>(argsAt - sizeof(VMFrame));
    ClearFrame(f);
    VM_Mark(e, reinterpret_cast<char*>(f), int(sizeof(VMFrame)), VMTAG_RAW);
    f->es.check = VM_FRAME_MARKER;
    f->callerPC = e->pc;
    f->callerArgCount = g_ArgumentCount;
    f->callerFramePos = e->exceptionStack ? Dist(e, e->exceptionStack) : -1;
    f->callerLocalsBorrowed = e->localsBorrowed;
    f->callerArgPos = Dist(e, Argument ? static_cast<void*>(Argument) : static_cast<void*>(e->stackBase));
    f->returnPos = Dist(e, returnAt);
    f->callerSelf = e->self;
    f->callerOther = e->other;
    f->callerCode = e->ccode;
    f->callerBuffer = e->buffer;
    f->callerLineTable = e->lineTable;
    f->callerText = e->text;
    f->callerName = e->name;
    f->callerLocals = e->locals;
    f->savedProto = e->self ? AsObject(e->self)->m_protoObject : nullptr;

    e->pc = 0;
    e->ccode = code;
    VM_Enter(e, buffer);
    e->nextInstr = 0;
    e->name = code->m_name ? code->m_name : buffer->m_name;
    e->text = code->m_text;
    e->exceptionStack = &f->es;
    e->args = reinterpret_cast<RValue*>(argsAt);
    e->argCount = n;
    Argument = e->args;
    g_ArgumentCount = n;
    g_CurrentArrayOwner = int64_t(reinterpret_cast<intptr_t>(e->self));
    if (locals) {
        e->locals = locals;
        e->localsBorrowed = 1;
    } else {
        // Made when the function first stores a local: most bodies never do.
        e->locals = nullptr;
        e->localsBorrowed = 0;
    }
    (void)argumentsObject;
    ++e->nestedCalls;
    return reinterpret_cast<char*>(f);
}

char* PerformReturn(char* sp, VMExec* e)
{
    VMFrame* f = CheckedFrame(e, VM_Frame(e));
    if (!f->callerBuffer || e->nestedCalls <= 0) return reinterpret_cast<char*>(f) + sizeof(VMFrame);
    --e->nestedCalls;
    // What the callee left on its operand stack goes with it.
    if (sp && sp < reinterpret_cast<char*>(f)) VM_ReleaseStack(e, sp);
    e->self = f->callerSelf;
    e->other = f->callerOther;
    e->ccode = f->callerCode;
    e->pc = f->callerPC;
    e->text = f->callerText;
    e->name = f->callerName;
    if (!e->localsBorrowed) DropLocals(e->locals);
    e->locals = f->callerLocals;
    e->localsBorrowed = f->callerLocalsBorrowed;
    VM_Enter(e, f->callerBuffer);
    e->nextInstr =
        e->pc < e->codeSize ? e->buffer->m_pJumpBuffer[e->pc / 4] : e->buffer->m_pJumpBuffer[e->codeSize / 4];
    VM_FreeTryRecords(e);
    for (int i = 0; i < e->argCount; ++i) {
        RValue* v = reinterpret_cast<RValue*>(reinterpret_cast<char*>(e->args) + 16 * i);
        FREE_RValue(v);
        VM_Poke(reinterpret_cast<char*>(v), MakeUndefined());
        VM_Mark(e, reinterpret_cast<char*>(v), 16, VMTAG_RAW);
    }
    char* returnAt = At(e, f->returnPos);
    e->exceptionStack =
        f->callerFramePos >= 0 ? reinterpret_cast<VMExceptionStack*>(At(e, f->callerFramePos)) : nullptr;
    Argument = reinterpret_cast<RValue*>(At(e, f->callerArgPos));
    g_ArgumentCount = f->callerArgCount;
    e->args = Argument;
    e->argCount = f->callerArgCount;
    g_CurrentArrayOwner = int64_t(reinterpret_cast<intptr_t>(e->self));
    return returnAt;
}

namespace {

char* VM_PerformReturnHook(VMExec* exec) { return PerformReturn(nullptr, exec); }

// After a handler: an exception being unwound resumes here when this record catches it.
// Answers false when the loop must be left.
bool Resume(VMExec& e, char*& sp)
{
    if (!g_fDoExceptionUnwind) return true;
    if (g_caughtExec != &e) return false;
    sp = g_pExceptionSP - 16;
    RValue caught = MakeUndefined();
    COPY_RValue(&caught, &g_exceptionVar);
    VM_PutValue(&e, sp, caught);
    g_fDoExceptionUnwind = false;
    g_ArgumentCount = g_caughtArgCount;
    Argument = g_caughtArg;
    return true;
}

// The next instruction's number for the program counter; false (an error) when it is no
// instruction start.
bool Locate(VMExec& e)
{
    if (e.pc < 0 || e.pc % 4 != 0 || e.pc > e.codeSize || e.buffer->m_pJumpBuffer[e.pc / 4] < 0) {
        VMError(&e, "bad code position %d in %s", e.pc, e.name ? e.name : "<code>");
        return false;
    }
    e.nextInstr = e.buffer->m_pJumpBuffer[e.pc / 4];
    return true;
}

char* Step(VMExec& e, char* sp, VMHandler h, uint32_t word)
{
    const uint8_t* base = reinterpret_cast<const uint8_t*>(e.code);
    e.curInstr = e.pc;
    e.liveSp = sp;
    e.liveDepth = e.nestedCalls;
    const uint8_t* operand = base + e.pc + 4;
    e.pc += VM_InstructionSize(word);
    return h(word, sp, operand, &e);
}

// Whether the debugger's step in progress stops before the instruction at the program counter.
bool StepStops(VMExec& e)
{
    if (g_DoSingleStep) return true;
    if (g_DebugStepType < 0 || !e.text) return false;
    const int line = VM::DebugLineNumber(VM::DebugInfo(e.lineTable, e.pc), e.text, nullptr);
    int depth = 0;
    for (VMExec* x = &e; x; x = x->prev) depth += x->nestedCalls + 1;
    if (e.text == g_SingleStepCurrentScript && line == g_SingleStepCurrentLine) return false;
    if (g_DebugStepType == 0) return true;
    if (g_DebugStepType == 2 && e.text == g_SingleStepCurrentScript) return false;
    return depth <= g_SingleStepRetCount;
}

// The release loop's straight run: instructions one after the other through the pre-decoded
// handlers, until the code ends, an error ends the run or an exception unwinds. The pre-decoding
// checked that the instructions tile the code and that every jump lands on one, so the program
// counter needs no check between them; handlers that jump set the next instruction number.
char* RunStraight(VMExec& e, char* sp)
{
    do {
        if (sp - (e.stackBase - e.stackLength) < VM_STACK_MARGIN) [[unlikely]] {
            sp = VM_Reserve(&e, sp, 64);
            if (e.failed) return sp;
        }
        const int pc = e.pc;
        const uint8_t* at = reinterpret_cast<const uint8_t*>(e.code) + pc;
        const uint32_t word = VM_Load32(at);
        const VMHandler h = e.handlers[e.nextInstr++];
        e.curInstr = pc;
        e.liveSp = sp;
        e.liveDepth = e.nestedCalls;
        e.pc = pc + VM_InstructionSize(word);
        sp = h(word, sp, at + 4, &e);
        // Tested here so that the common case, no exception, costs no call.
        if (g_fDoExceptionUnwind) [[unlikely]]
            return sp;
    } while (e.pc < e.codeSize);
    return sp;
}

// Runs to the end of the outermost function; exceptions a script handler takes resume here.
char* Loop(VMExec& e, char* sp, bool debug)
{
    for (;;) {
        try {
            for (;;) {
                if (e.failed) return sp;
                if (e.pc >= e.codeSize) {
                    if (e.nestedCalls == 0) return sp;
                    sp = PerformReturn(sp, &e);
                    sp = VM_PushValue(&e, sp, MakeReal(0));
                    continue;
                }
                if (!Locate(e)) return sp;
                if (!debug) {
                    sp = RunStraight(e, sp);
                    if (g_fDoExceptionUnwind && !Resume(e, sp)) return sp;
                    continue;
                }
                if (sp - (e.stackBase - e.stackLength) < VM_STACK_MARGIN) {
                    sp = VM_Reserve(&e, sp, 64);
                    if (e.failed) return sp;
                }
                const uint8_t* base = reinterpret_cast<const uint8_t*>(e.code);
                uint32_t word = VM_Load32(base + e.pc);
                g_pCurrentExec = &e;
                // A step due here pauses in the debugger first, then runs the instruction.
                if (g_VMHooks.debuggerActive && g_VMHooks.debuggerActive() && StepStops(e)) {
                    g_DoSingleStep = false;
                    g_DebugStepType = -1;
                    word = VM_SINGLE_STEP_WORD;
                }
                const VMHandler h = g_instructions[VM_Opcode(word)];
                ++e.nextInstr;
                sp = Step(e, sp, h, word);
                g_pCurrentExec = &e;
                if (g_fDoExceptionUnwind && !Resume(e, sp)) return sp;
            }
        } catch (const VXKVLException& ex) {
            if (!HasKVLExceptionHandler()) throw;
            JS_ThrowIntoFrames(ex);
            if (!Resume(e, sp)) return sp;
        }
    }
}

struct CurrentGuard {
    VMExec* e;
    VMExec* prev;
    RValue* savedArgs;
    int savedCount;
    ~CurrentGuard()
    {
        if (prev) prev->next = nullptr;
        g_pCurrentExec = prev;
        Argument = savedArgs;
        g_ArgumentCount = savedCount;
    }
};

// Inline where a run starts, so that the record stays in registers from its start to the loop.
[[gnu::always_inline]] inline void RunLoop(VMExec& e, RValue* result, bool debug)
{
    char* sp = reinterpret_cast<char*>(VM_Frame(&e));
    g_pCurrentExec = &e;
    try {
        sp = Loop(e, sp, debug);
    } catch (...) {
        // An error no script handler takes: every frame still open gives back what it holds,
        // and so does the stack as the failing instruction found it.
        e.failed = true;
        if (e.liveSp && e.nestedCalls == e.liveDepth) sp = e.liveSp;
        UnwindAll(&e, sp);
        GiveBlock(e.stackBlock, e.stackFromPool);
        e.stackBlock = nullptr;
        if (e.tagsOwned) VXFree(e.tags);
        e.tags = nullptr;
        if (!e.localsBorrowed) DropLocals(e.locals);
        e.locals = nullptr;
        throw;
    }
    Finish(e, result, sp);
    // Most runs end with nothing left on their stack.
    if (sp != reinterpret_cast<char*>(VM_Frame(&e))) VM_ReleaseStack(&e, sp);
    GiveBlock(e.stackBlock, e.stackFromPool);
    e.stackBlock = nullptr;
    if (e.tagsOwned) VXFree(e.tags);
    e.tags = nullptr;
    if (!e.localsBorrowed) DropLocals(e.locals);
    e.locals = nullptr;
}

}  // namespace

void VM::ExecRelease(VMExec& exec, RValue* result) { RunLoop(exec, result, false); }
void VM::ExecDebug(VMExec& exec, RValue* result, bool) { RunLoop(exec, result, true); }

void VM::Exec(CCode* code, VXObjectBase* self, VXObjectBase* other, RValue* result, VXObjectBase* locals, int argc,
              RValue* args, int ignored, VXObjectBase* argumentsObject)
{
    VMBuffer* buffer = VM_CodeBuffer(code);
    if (!buffer || buffer->m_size <= 0) return;
    ExecBuffer(code, buffer, self, other, result, locals, argc, args, ignored, argumentsObject);
}

void VM::ExecBuffer(CCode* code, VMBuffer* buffer, VXObjectBase* self, VXObjectBase* other, RValue* result,
                    VXObjectBase* locals, int argc, RValue* args, int, VXObjectBase* argumentsObject)
{
    const char* codeName = code && code->m_name ? code->m_name : buffer->m_name;
    buffer->convertBuffer();
    if (!buffer->m_valid) {
        VMError(nullptr, "the bytecode of %s is malformed", codeName ? codeName : "<code>");
        return;
    }
    if (g_fVMTrace) rel_csol->Output("script = %s\n", codeName ? codeName : "");
    if (argc < 0) argc = 0;
    const int codeArgs = code ? code->m_args : 0;
    const int declared = buffer->m_args > codeArgs ? buffer->m_args : codeArgs;
    const int n = argc > declared ? argc : declared;
    RecordLease lease;
    VMExec& e = *lease.e;
    StartRecord(e, code, buffer, codeName, AsInstance(self), AsInstance(other), result);
    // The arguments end 16 bytes below the top; a larger count than one stack holds grows it.
    char* sp = e.stackBase - 16;
    e.args = reinterpret_cast<RValue*>(sp);
    e.exceptionStack = reinterpret_cast<VMExceptionStack*>(sp);
    sp = VM_Reserve(&e, sp, int64_t(n) * 16 + int64_t(sizeof(VMFrame)));
    if (e.failed) {
        GiveBlock(e.stackBlock, e.stackFromPool);
        if (e.tagsOwned) VXFree(e.tags);
        return;
    }
    auto* array = reinterpret_cast<RValue*>(sp - 16 * n);
    for (int i = 0; i < n; ++i) {
        array[i] = MakeUndefined();
        if (i < argc) COPY_RValue(&array[i], &args[i]);
    }
    CurrentGuard guard{&e, g_pCurrentExec, Argument, g_ArgumentCount};
    Argument = array;
    g_ArgumentCount = n;
    g_CurrentArrayOwner = int64_t(reinterpret_cast<intptr_t>(e.self));
    e.args = array;
    e.argCount = n;
    auto* f = reinterpret_cast<VMFrame*>(reinterpret_cast<char*>(array) - sizeof(VMFrame));
    ClearFrame(f);
    for (int i = 0; i < n; ++i) VM_Mark(&e, reinterpret_cast<char*>(&array[i]), 16, VMTAG_VALUE);
    f->es.check = VM_FRAME_MARKER;
    f->callerArgCount = n;
    f->callerFramePos = -1;
    e.exceptionStack = &f->es;
    if (guard.prev) guard.prev->next = &e;
    e.prev = guard.prev;
    g_pCurrentExec = &e;
    if (locals) {
        e.locals = locals;
        e.localsBorrowed = 1;
    } else {
        e.locals = nullptr;
    }
    (void)argumentsObject;
    const bool debug = g_VMHooks.debuggerActive && g_VMHooks.debuggerActive();
    bool thrown = true;
    struct ArgsBack {
        RValue* array;
        RValue* args;
        int argc;
        bool* thrown;
        ~ArgsBack()
        {
            // The function's changes to its arguments go back to the caller, unless an
            // exception is leaving through it; the rest of the array is released.
            for (int i = 0; i < argc; ++i) {
                if (!*thrown) {
                    FREE_RValue(&args[i]);
                    args[i] = array[i];
                } else {
                    FREE_RValue(&array[i]);
                }
            }
        }
    };
    int extra = n - argc;
    ArgsBack back{array, args, argc, &thrown};
    // ExecDebug or ExecRelease.
    RunLoop(e, result, debug);
    thrown = false;
    for (int i = 0; i < extra; ++i) FREE_RValue(&array[argc + i]);
    // Nothing to reset when no text went into the nursery since it was last reset.
    if (g_pCurrStringNursery != g_pStringNursery) NurseryReset();
}

namespace {

// One record for a whole held row of an event's instances (see runner/instance/event_row.h): what
// ExecBuffer sets up and takes down for each run is done once, and each instance resets only what
// a run of the code changes. Every instance's run is otherwise the one ExecBuffer makes.
class RowRecord {
public:
    RowRecord(CCode* code, VMBuffer* buffer, int argCount) : m_code(code), m_buffer(buffer), m_argCount(argCount)
    {
        m_prev = g_pCurrentExec;
        m_savedArgs = Argument;
        m_savedCount = g_ArgumentCount;
        Open();
    }
    ~RowRecord()
    {
        if (m_open) Close();
        if (m_prev) m_prev->next = nullptr;
        g_pCurrentExec = m_prev;
        Argument = m_savedArgs;
        g_ArgumentCount = m_savedCount;
    }
    RowRecord(const RowRecord&) = delete;
    RowRecord& operator=(const RowRecord&) = delete;

    // The code's run for one instance; what a throw leaves is taken down before it goes on.
    void Run(CInstance* inst)
    {
        if (!m_open) Open();
        VMExec& e = *m_lease.e;
        e.self = inst;
        e.other = inst;
        e.pc = 0;
        e.nextInstr = 0;
        e.failed = false;
        e.liveSp = nullptr;
        e.liveDepth = 0;
        e.exceptionStack = &m_frame->es;
        for (int i = 0; i < m_argCount; ++i) e.args[i] = MakeUndefined();
        Argument = e.args;
        g_ArgumentCount = m_argCount;
        g_CurrentArrayOwner = int64_t(reinterpret_cast<intptr_t>(inst));
        if (m_prev) m_prev->next = &e;
        g_pCurrentExec = &e;
        char* sp = reinterpret_cast<char*>(m_frame);
        try {
            sp = Loop(e, sp, false);
        } catch (...) {
            // As RunLoop and ExecBuffer take a thrown run down.
            e.failed = true;
            if (e.liveSp && e.nestedCalls == e.liveDepth) sp = e.liveSp;
            UnwindAll(&e, sp);
            if (!e.localsBorrowed) DropLocals(e.locals);
            e.locals = nullptr;
            for (int i = 0; i < m_argCount; ++i) FREE_RValue(&e.args[i]);
            VM_FreeTryRecords(&e);
            FREE_RValue(&m_result);
            m_result = MakeUndefined();
            Close();
            if (m_prev) m_prev->next = nullptr;
            g_pCurrentExec = m_prev;
            Argument = m_savedArgs;
            g_ArgumentCount = m_savedCount;
            throw;
        }
        Finish(e, &m_result, sp);
        // A run that grew its stack moved the frame and the arguments with it.
        if (sp != reinterpret_cast<char*>(VM_Frame(&e))) VM_ReleaseStack(&e, sp);
        if (!e.localsBorrowed) DropLocals(e.locals);
        e.locals = nullptr;
        for (int i = 0; i < m_argCount; ++i) FREE_RValue(&e.args[i]);
        // A run left by an exit inside a try block leaves its records.
        if (VM_Frame(&e)->es.head) [[unlikely]]
            VM_FreeTryRecords(&e);
        FREE_RValue(&m_result);
        m_result = MakeUndefined();
        // A stack grown by the run goes back; the next run starts on a block of the pool.
        if (!e.stackFromPool || e.failed) [[unlikely]]
            Close();
        if (g_pCurrStringNursery != g_pStringNursery) NurseryReset();
    }

private:
    void Open()
    {
        VMExec& e = *m_lease.e;
        StartRecord(e, m_code, m_buffer, m_code->m_name ? m_code->m_name : m_buffer->m_name, nullptr, nullptr,
                    &m_result);
        char* sp = e.stackBase - 16;
        auto* array = reinterpret_cast<RValue*>(sp - 16 * m_argCount);
        e.args = array;
        e.argCount = m_argCount;
        m_frame = reinterpret_cast<VMFrame*>(reinterpret_cast<char*>(array) - sizeof(VMFrame));
        ClearFrame(m_frame);
        for (int i = 0; i < m_argCount; ++i) VM_Mark(&e, reinterpret_cast<char*>(&array[i]), 16, VMTAG_VALUE);
        m_frame->es.check = VM_FRAME_MARKER;
        m_frame->callerArgCount = m_argCount;
        m_frame->callerFramePos = -1;
        e.exceptionStack = &m_frame->es;
        e.prev = m_prev;
        m_open = true;
    }
    // What a run may have left in the record's running function, back to the row's code.
    void Close()
    {
        VMExec& e = *m_lease.e;
        GiveBlock(e.stackBlock, e.stackFromPool);
        e.stackBlock = nullptr;
        if (e.tagsOwned) VXFree(e.tags);
        e.tags = nullptr;
        e.tagsOwned = false;
        m_open = false;
    }

    RecordLease m_lease;
    CCode* const m_code;
    VMBuffer* const m_buffer;
    const int m_argCount;
    VMExec* m_prev;
    RValue* m_savedArgs;
    int m_savedCount;
    VMFrame* m_frame = nullptr;
    RValue m_result = MakeUndefined();
    bool m_open = false;
};

CInstance* const* ExecBytecodeRow(CCode* code, CInstance* const* p, CInstance* const* end, uint64_t life,
                                  bool savedRelative, bool fetch)
{
    VMBuffer* buffer = VM_CodeBuffer(code);
    // What the usual way reports, traces or pauses in stays with it.
    if (!buffer || buffer->m_size <= 0 || g_fVMTrace || (g_VMHooks.debuggerActive && g_VMHooks.debuggerActive()))
        return p;
    buffer->convertBuffer();
    if (!buffer->m_valid) return p;
    // The arguments a bytecode body declares, each undefined in every run.
    const int n = buffer->m_args > code->m_args ? buffer->m_args : code->m_args;
    if (n * 16 + int(sizeof(VMFrame)) + VM_STACK_MARGIN > VM_STACK_LENGTH) return p;
    RowRecord row(code, buffer, n);
    const auto body = [&row](CInstance * inst) __attribute__((always_inline)) { row.Run(inst); };
    return fetch ? Event_RunHeldRow<1>(body, p, end, life, savedRelative, true)
                 : Event_RunHeldRow<1>(body, p, end, life, savedRelative, false);
}

}  // namespace

void VM::WriteBreakpointsToMemory()
{
    for (VMBreakpoint& b : m_breakpoints)
        if (b.address) *b.address = VM_BREAKPOINT_WORD;
}

void VM::ClearBreakpointsFromMemory()
{
    for (VMBreakpoint& b : m_breakpoints)
        if (b.address) *b.address = b.covered;
}

VMBreakpoint* VM::GetBreakpoint(const uint32_t* address)
{
    for (int i = 0; i < VM_MAX_BREAKPOINTS - 1; ++i)
        if (m_breakpoints[i].address == address) return &m_breakpoints[i];
    return nullptr;
}

void VM::ResetBreakpoints()
{
    for (VMBreakpoint& b : m_breakpoints) b = VMBreakpoint{};
}

bool VM::SetBreakpoint(uint32_t* address, int conditionLength, const uint8_t* condition)
{
    if (!address || GetBreakpoint(address)) return false;
    for (int i = 0; i < VM_MAX_BREAKPOINTS - 1; ++i) {
        VMBreakpoint& b = m_breakpoints[i];
        if (b.address) continue;
        b.address = address;
        b.covered = *address;
        b.conditionLength = condition ? conditionLength : 0;
        b.condition = condition;
        return true;
    }
    return false;
}

void VM::ClearBreakpoint(const uint32_t* address)
{
    if (VMBreakpoint* b = address ? GetBreakpoint(address) : nullptr) *b = VMBreakpoint{};
}

uint32_t* VM_InstructionAt(uint64_t address)
{
    for (VMBuffer* b : CodeBuffers()) {
        if (!b || !b->m_pBuffer || b->m_size <= 0) continue;
        const uint64_t base = uint64_t(reinterpret_cast<uintptr_t>(b->m_pBuffer));
        if (address < base || address >= base + uint64_t(b->m_size)) continue;
        const int64_t offset = int64_t(address - base);
        if (offset % 4) return nullptr;
        // Walk the instructions: an operand word may look like anything and is never patched.
        int64_t pos = 0;
        while (pos < offset) {
            uint32_t w = VM_Load32(b->m_pBuffer + pos);
            if (VM_IsBreak(w) && w == VM_BREAKPOINT_WORD)
                if (const VMBreakpoint* held = VM::GetBreakpoint(reinterpret_cast<const uint32_t*>(b->m_pBuffer + pos)))
                    w = held->covered;
            pos += VM_InstructionSize(w);
        }
        if (pos != offset || offset + 4 > b->m_size) return nullptr;
        return reinterpret_cast<uint32_t*>(b->m_pBuffer + offset);
    }
    return nullptr;
}

VMBuffer* VM_CodeBufferAt(int codeIndex)
{
    auto& list = CodeBuffers();
    return codeIndex >= 0 && size_t(codeIndex) < list.size() ? list[size_t(codeIndex)] : nullptr;
}

void VM_SetCodeBuffer(int codeIndex, VMBuffer* buffer)
{
    if (codeIndex < 0) {
        delete buffer;
        return;
    }
    auto& list = CodeBuffers();
    if (size_t(codeIndex) >= list.size()) list.resize(size_t(codeIndex) + 1, nullptr);
    delete list[size_t(codeIndex)];
    list[size_t(codeIndex)] = buffer;
}

VMBuffer* VM_CodeBuffer(const CCode* code)
{
    if (!code || code->m_index < 0) return nullptr;
    auto& list = CodeBuffers();
    return size_t(code->m_index) < list.size() ? list[size_t(code->m_index)] : nullptr;
}

void VM_FreeCodeBuffers()
{
    auto& list = CodeBuffers();
    // Borrowers first: a buffer that built shared arrays must outlive the ones using them.
    for (VMBuffer*& b : list) {
        delete b;
        b = nullptr;
    }
    list.clear();
    for (char* b : FreeBlocks()) VXFree(b);
    FreeBlocks().clear();
    VXFree(s_spareBlock);
    s_spareBlock = nullptr;
    // Only records no run holds.
    s_records.resize(s_openRecords);
}

namespace {

bool ExecBytecode(CInstance* self, CInstance* other, CCode* code, RValue* result, int argc, RValue* args)
{
    VMBuffer* buffer = VM_CodeBuffer(code);
    if (!buffer || buffer->m_size <= 0) return false;
    // VM::Exec with the buffer already found.
    VM::ExecBuffer(code, buffer, AsObject(self), AsObject(other), result, nullptr, argc, args, 0, nullptr);
    return true;
}

}  // namespace

void VM_InstallHooks()
{
    g_pfnVMPerformReturn = VM_PerformReturnHook;
    g_pfnCodeExecBytecode = ExecBytecode;
    g_pfnCodeExecBytecodeRow = ExecBytecodeRow;
}
