/*
 * Gives scripts their stacks and queues as numeric handles. A create call puts a new structure
 * into thestacks or thequeues and returns its handle; the other built-ins look the handle up again
 * on every call and stop when that yields no structure. Values go back through result, which stays
 * as it came in when there is nothing to return. The VXKVL_ functions work on the same stack table
 * with plain C++ arguments, so a handle made by either route serves both. The two init functions
 * register the built-ins with their argument counts.
 */
#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/core/memory.h"
#include "runner/data/ds_builtins.h"
#include "runner/data/ds_handles.h"
#include "runner/data/stack.h"

using Function_Data_Structures::thequeues;
using Function_Data_Structures::thestacks;

// Stacks and queues are used from the main thread only and take no lock; native producers that
// feed a queue from elsewhere serialise their use of it themselves.

namespace {

// Relies on the table giving up its entry, since the object is deleted here and the handle must
// not lead to it afterwards. T has to be the type the table holds: the pointer is cast without a
// check.
template <typename T>
void DestroyIn(DS_Table& table, RValue* args)
{
    T* s = static_cast<T*>(DS_TableTake(table, VXGetInt32(args, 0)));
    if (!s) {
        DS_ReportBadHandle();
        return;
    }
    delete s;
}

// WriteToString passes ownership of its buffer to this function, so the buffer is released here,
// and only after DS_ReturnText has used it.
template <typename T>
void WriteText(RValue& result, T* s)
{
    char* text = s->WriteToString();
    DS_ReturnText(result, text);
    VXFree(text);
}

// The flag counts only with exactly three arguments and a third above 0. The count is tested first
// so that args[2] is not read when it is absent.
bool LegacyFlag(int argc, RValue* args) { return argc == 3 && VXGetReal(args, 2) > 0; }

}  // namespace

static DS_BUILTIN(F_DsStackCreate) { DS_SetReal(result, DS_TableAdd(thestacks, new CDS_Stack)); }
static DS_BUILTIN(F_DsStackDestroy) { DestroyIn<CDS_Stack>(thestacks, args); }

static DS_BUILTIN(F_DsStackClear)
{
    if (CDS_Stack* s = DS_ArgStack(args, 0)) s->Clear();
}

static DS_BUILTIN(F_DsStackCopy)
{
    CDS_Stack* dest = DS_ArgStack(args, 0);
    if (!dest) return;
    CDS_Stack* src = DS_ArgStack(args, 1);
    if (!src) return;
    dest->Assign(src);
}

static DS_BUILTIN(F_DsStackSize)
{
    if (CDS_Stack* s = DS_ArgStack(args, 0)) DS_SetReal(result, s->Size());
}

static DS_BUILTIN(F_DsStackEmpty)
{
    if (CDS_Stack* s = DS_ArgStack(args, 0)) DS_SetReal(result, s->Size() == 0 ? 1.0 : 0.0);
}

static DS_BUILTIN(F_DsStackPush)
{
    // The values start at args[1], so a push needs two arguments or more. Fewer are reported as a
    // bad handle, whereas ds_queue_enqueue lets the same case pass without a report.
    if (argc < 2) {
        DS_ReportBadHandle();
        return;
    }
    CDS_Stack* s = DS_ArgStack(args, 0);
    if (!s) return;
    // Pushed from left to right: ds_stack_push(s, 1, 2, 3) leaves 3 on top.
    for (int i = 1; i < argc; ++i) s->Push(&args[i]);
}

static DS_BUILTIN(F_DsStackPop)
{
    CDS_Stack* s = DS_ArgStack(args, 0);
    if (!s) return;
    RValue v = MakeUndefined();
    if (s->Pop(&v)) {
        // The popped value moves into result, so v is not freed here. What result held before is
        // released first, because the assignment would otherwise lose it.
        FREE_RValue(&result);
        result = v;
    }
}

static DS_BUILTIN(F_DsStackTop)
{
    CDS_Stack* s = DS_ArgStack(args, 0);
    if (!s) return;
    // The entry stays in the stack, so the script gets a copy of it and not the stack's own value.
    if (const RValue* top = s->Top()) DS_ReturnCopy(result, top);
}

static DS_BUILTIN(F_DsStackWrite)
{
    if (CDS_Stack* s = DS_ArgStack(args, 0)) WriteText(result, s);
}

static DS_BUILTIN(F_DsStackRead)
{
    CDS_Stack* s = DS_ArgStack(args, 0);
    if (!s) return;
    s->ReadFromString(VXGetString(args, 1), LegacyFlag(argc, args));
}

static DS_BUILTIN(F_DsQueueCreate) { DS_SetReal(result, DS_TableAdd(thequeues, new CDS_Queue)); }
static DS_BUILTIN(F_DsQueueDestroy) { DestroyIn<CDS_Queue>(thequeues, args); }

static DS_BUILTIN(F_DsQueueClear)
{
    if (CDS_Queue* q = DS_ArgQueue(args, 0)) q->Clear();
}

static DS_BUILTIN(F_DsQueueCopy)
{
    CDS_Queue* dest = DS_ArgQueue(args, 0);
    if (!dest) return;
    CDS_Queue* src = DS_ArgQueue(args, 1);
    if (!src) return;
    dest->Assign(src);
}

static DS_BUILTIN(F_DsQueueSize)
{
    if (CDS_Queue* q = DS_ArgQueue(args, 0)) DS_SetReal(result, q->Size());
}

static DS_BUILTIN(F_DsQueueEmpty)
{
    if (CDS_Queue* q = DS_ArgQueue(args, 0)) DS_SetReal(result, q->Size() == 0 ? 1.0 : 0.0);
}

static DS_BUILTIN(F_DsQueueEnqueue)
{
    // With the handle alone there is nothing to enqueue, and nothing is looked at.
    if (argc < 2) return;
    CDS_Queue* q = DS_ArgQueue(args, 0);
    if (!q) return;
    // Entries join in argument order: ds_queue_enqueue(q, 1, 2, 3) lets 1 out before 2 and 3.
    for (int i = 1; i < argc; ++i) q->Enqueue(&args[i]);
}

static DS_BUILTIN(F_DsQueueDequeue)
{
    CDS_Queue* q = DS_ArgQueue(args, 0);
    if (!q) return;
    RValue v = MakeUndefined();
    // The same hand-over as in ds_stack_pop; an empty queue leaves result alone.
    if (q->Dequeue(&v)) {
        FREE_RValue(&result);
        result = v;
    }
}

static DS_BUILTIN(F_DsQueueHead)
{
    CDS_Queue* q = DS_ArgQueue(args, 0);
    if (!q) return;
    if (const RValue* v = q->HeadEntry()) DS_ReturnCopy(result, v);
}

static DS_BUILTIN(F_DsQueueTail)
{
    CDS_Queue* q = DS_ArgQueue(args, 0);
    if (!q) return;
    if (const RValue* v = q->TailEntry()) DS_ReturnCopy(result, v);
}

static DS_BUILTIN(F_DsQueueWrite)
{
    if (CDS_Queue* q = DS_ArgQueue(args, 0)) WriteText(result, q);
}

static DS_BUILTIN(F_DsQueueRead)
{
    CDS_Queue* q = DS_ArgQueue(args, 0);
    if (!q) return;
    q->ReadFromString(VXGetString(args, 1), LegacyFlag(argc, args));
}

int VXKVL_ds_stack_create() { return DS_TableAdd(thestacks, new CDS_Stack); }

// The count includes the handle in values[0]: a count of 4 pushes values[1] to values[3], the last
// of them ending on top.
void VXKVL_ds_stack_push(int count, const RValue* values)
{
    // The count is tested before values[0] is read, so an empty list ends in the same report as an
    // unknown handle.
    CDS_Stack* s = count >= 2 ? static_cast<CDS_Stack*>(DS_TableGet(thestacks, INT32_RValue(&values[0]))) : nullptr;
    if (!s) {
        DS_ReportBadHandle();
        return;
    }
    for (int i = 1; i < count; ++i) s->Push(&values[i]);
}

// Keeps two cases apart for the caller: null means a bad handle, while a pointer to undefined
// means that the stack was empty.
const RValue* VXKVL_ds_stack_pop(int handle)
{
    // Static, so that the pointer handed out for an empty stack stays valid after the return.
    static const RValue s_undefined = MakeUndefined();
    CDS_Stack* s = static_cast<CDS_Stack*>(DS_TableGet(thestacks, handle));
    if (!s) {
        DS_ReportBadHandle();
        return nullptr;
    }
    const RValue* v = s->PopKept();
    return v ? v : &s_undefined;
}

void DS_InitStackFunctions()
{
    Function_Add("ds_stack_create", F_DsStackCreate, 0, true);
    Function_Add("ds_stack_destroy", F_DsStackDestroy, 1, true);
    Function_Add("ds_stack_clear", F_DsStackClear, 1, true);
    Function_Add("ds_stack_copy", F_DsStackCopy, 2, true);
    Function_Add("ds_stack_size", F_DsStackSize, 1, true);
    Function_Add("ds_stack_empty", F_DsStackEmpty, 1, true);
    // The -1 stands for a variable number of arguments, which the push walks by argc.
    Function_Add("ds_stack_push", F_DsStackPush, -1, true);
    Function_Add("ds_stack_pop", F_DsStackPop, 1, true);
    Function_Add("ds_stack_top", F_DsStackTop, 1, true);
    Function_Add("ds_stack_write", F_DsStackWrite, 1, true);
    Function_Add("ds_stack_read", F_DsStackRead, 2, true);
}

void DS_InitQueueFunctions()
{
    Function_Add("ds_queue_create", F_DsQueueCreate, 0, true);
    Function_Add("ds_queue_destroy", F_DsQueueDestroy, 1, true);
    Function_Add("ds_queue_clear", F_DsQueueClear, 1, true);
    Function_Add("ds_queue_copy", F_DsQueueCopy, 2, true);
    Function_Add("ds_queue_size", F_DsQueueSize, 1, true);
    Function_Add("ds_queue_empty", F_DsQueueEmpty, 1, true);
    Function_Add("ds_queue_enqueue", F_DsQueueEnqueue, -1, true);
    Function_Add("ds_queue_dequeue", F_DsQueueDequeue, 1, true);
    Function_Add("ds_queue_head", F_DsQueueHead, 1, true);
    Function_Add("ds_queue_tail", F_DsQueueTail, 1, true);
    Function_Add("ds_queue_write", F_DsQueueWrite, 1, true);
    Function_Add("ds_queue_read", F_DsQueueRead, 2, true);
}
