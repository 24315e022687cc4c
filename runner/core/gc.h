#pragma once
// What the value core needs of the collector: the write barrier and the context stack.
class VXObjectBase;

extern bool g_fGarbageCollection;

// Write barrier: run for every store of an object or array reference into a container.
void DeterminePotentialRoot(VXObjectBase* container, VXObjectBase* stored);
// The object that generic value copies treat as the container of a store (null when none).
VXObjectBase* GetContextStackTop();
void PushContextStack(VXObjectBase* obj);
// Removes n entries (never below empty) and answers the new count.
int PopContextStack(int n);

// What the object base and the object table need of the collector.
struct RValue;
struct GCContext;
class CWeakRef;

// Object-table index range of the collection in progress (end exclusive); both 0 otherwise.
extern int g_GCrangestart;
extern int g_GCrangeend;
// Marking state read by VXObjectBase::Mark4GC.
extern int g_MaxGen;        // 5 when no collection is marking
extern bool g_IgnoreGen;    // one-shot permission to mark above g_MaxGen (true at start)
extern int g_objectstouched;
// Per-kind lists of pooled objects freed by the free thread (23 kinds).
extern VXObjectBase* g_pObjectGCFreeList[23];
extern VXObjectBase* g_pObjectGCFreeListTail[23];

int GetNewObjGCGen();
// g_GCGens[gen].UpdateRange(index): widens the generation's object-table index range.
void GC_UpdateRange(int gen, int index);
void AddGCRefObj(VXObjectBase* obj, bool ignoreGeneration);
void AddGCRefRValue(RValue* v);
// Queues the scope, bound-self and static object of a method object (kind 3) being marked.
void GC_MarkScriptRefChildren(VXObjectBase* scriptRef);
// Free thread: the main thread drops the string or array this value holds; with returnCell the
// value is a pool cell to be returned afterwards.
void GCContext_AddRelease(GCContext* ctx, RValue* value, bool returnCell);
// A weak reference whose target is being freed forgets it.
void WeakRef_ClearTarget(CWeakRef* ref);
// Runs the "dispose" method of a plain struct that VXObjectBase::Free is about to free; false
// when the object must not be freed after all (the method made it reachable again).
bool GCDisposeBeforeFree(VXObjectBase* obj);
