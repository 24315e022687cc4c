#pragma once
// Value cells for object variables, and the value lock.
#include <cstdint>

struct RValue;
struct GCContext;
class Mutex;

extern RValue* g_pRValueFreeList;
extern int64_t numRValueFreeList;  // changed atomically: the free thread raises it too
extern Mutex g_rvalueMutex;
// Advanced by every FreeRValue, whatever the thread: a cell pointer noted while the count stood
// at some value is still the variable's own cell as long as the count has not moved.
extern uint64_t g_rvalueCellEpoch;
inline uint64_t RValue_CellEpoch() { return __atomic_load_n(&g_rvalueCellEpoch, __ATOMIC_RELAXED); }

RValue* GetRValue();
// The cell's contents must already be released. With ctx null the cell goes on the global list.
void FreeRValue(RValue* cell, GCContext* ctx);
int64_t GetRValueFreeSize();

void CREATE_RVALUE_MUTEX();
void LOCK_RVALUE_MUTEX();
void UNLOCK_RVALUE_MUTEX();
