// Collector internals shared by its own source files only.
#pragma once

#include <cstdint>

class VXObjectBase;
struct GCContext;

// Microseconds on a monotonic clock; budgets and pacing only compare differences.
int64_t GCTimeNow();
// Swept objects go to the free thread (it exists and is switched on).
bool GCFreeThreadInUse();
// Runs obj's dispose function when it has one (setting OBJF_DISPOSED); answers whether one ran.
bool GCRunDispose(VXObjectBase* obj);
// Drops the string and array references a context deferred, deletes its dead
// arrays and returns its value cells to the pool (main thread).
void GCProcessContext(GCContext& ctx);
