#pragma once
// Value cells for object variables, and the value lock.
#include <cstdint>

struct RValue;
struct GCContext;
class Mutex;

extern RValue* g_pRValueFreeList;
extern int64_t numRValueFreeList;  // changed atomically: the free thread raises it too
extern Mutex g_rvalueMutex;

RValue* GetRValue();
// The cell's contents must already be released. With ctx null the cell goes on the global list.
void FreeRValue(RValue* cell, GCContext* ctx);
int64_t GetRValueFreeSize();

void CREATE_RVALUE_MUTEX();
void LOCK_RVALUE_MUTEX();
void UNLOCK_RVALUE_MUTEX();
