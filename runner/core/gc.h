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
