// Collector internals shared by its own source files only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/core/object_base.h"
#include "runner/core/value.h"

struct GCContext;

// Microseconds on a monotonic clock; budgets and pacing only compare differences.
int64_t GCTimeNow();
// Swept objects go to the free thread (it exists and is switched on).
bool GCFreeThreadInUse();
// Hands the game's frame rate to the free thread; called by the main thread once a step.
void GCNoteFrameRate(double fps);
// Runs obj's dispose function when it has one (setting OBJF_DISPOSED); answers whether one ran.
bool GCRunDispose(VXObjectBase* obj);
// Drops the string and array references a context deferred, deletes its dead
// arrays and returns its value cells to the pool (main thread).
void GCProcessContext(GCContext& ctx);

// The pace of the collection in progress (gc_pace.cpp). A cycle begins over the examined range of
// rangeSlots indices; the work its passes do (entries and values marked, indices swept, compacted
// or looked at for a dispose) is added as it is done; GCPaceOwed tells whether the cycle still owes
// work for the objects made since it began, which a marking step pays past its time budget, up to
// what a reclaiming step may take.
void GCPaceBeginCycle(int gen, int rangeSlots);
void GCPaceAddWork(int64_t units);
bool GCPaceOwed();
// live: the objects the cycle found live (marked, or of older generations its sweep passed).
void GCPaceEndCycle(int64_t live);
// At the end of every step, so that the next cycle pays for what is made before it begins.
void GCPaceEndStep();
void GCPaceReset();

// Whether any object could have a dispose function: the names exist at all.
bool GCDisposeNamesExist();
// The sweep of the collection of gen over the examined range; live is the
// object count of the table when marking ended. A step answers whether the
// sweep is complete; GCFinishSweep then hands the swept batch over.
void GCBeginSweep(int gen, int live);
// An object made while the sweep is open, at an index it has still to reach.
void GCNoteSweepBirth(VXObjectBase* obj);
bool GCSweepStep(int gen, int64_t deadline, bool unbudgeted);
void GCFinishSweep();
// The unmarked objects of older generations the last sweep kept.
int GCSweepKeptOlder();
// Promotion (root maps at once) and compaction of the object table (in steps).
void GCBeginCompaction(int gen);
// The root maps an object is in, a bit of its m_objFlags for each generation's map (object_base.h
// leaves these bits to the collector): CGCGeneration::AddRoot sets it and every removal of the
// entry clears it, so that the write barrier tells from the container's own line, which it reads
// anyway, that the container is remembered already. Only a bit that is set matters: a clear one
// sends the barrier to the map, which finds the entry or makes it.
constexpr uint32_t kObjFlagInRootMaps = 0x100;
inline uint32_t GCRootMapBits(int from, int to)  // the maps of generations from to to - 1
{
    return ((1u << to) - (1u << from)) * kObjFlagInRootMaps;
}
inline void GCForgetRootMapEntry(VXObjectBase* obj, int gen) { obj->m_objFlags &= ~GCRootMapBits(gen, gen + 1); }
bool GCCompactStep(int gen, int64_t deadline, bool unbudgeted);
// Completes a collection whose sweep or compaction is still open, so that
// nothing is left half freed or half promoted; nothing when none is.
void GCFinishOpenReclaim();
// Queues the elements of an already marked array from resumeAt on, as a
// later entry of the grey list.
void GCQueueArrayRest(VXObjectBase* array, int resumeAt);
// Queues the objects and arrays held by count values. readable (at least count) values lie at
// values: those past count are only fetched ahead for the run that follows, which is not fresh
// (a run that begins a walk of the values is).
void GCQueueValues(RValue* values, int count, int readable, bool fresh);
inline void GCQueueValues(RValue* values, int count) { GCQueueValues(values, count, count, true); }

// Starts fetching the line of the object at p that tells whether it is queued or marked, and
// its generation and table index (kVXObjectGCLine of object_base.h): all that reaching an
// already marked object reads. Fetching its whole header instead would triple the lines in
// flight for nothing, and the memory system serves lines, not objects.
inline void GCPrefetchMarkLine(const void* p, size_t lineOffset)
{
    if (!p) return;
    __builtin_prefetch(static_cast<const char*>(p) + lineOffset);
}

// Whether a value holds an object the collector reaches: an array, a struct or an accessor.
inline bool GCHoldsCollectable(const RValue* v)
{
    const uint32_t k = KIND_RValue(v);
    return (k == VALUE_ARRAY || k == VALUE_OBJECT || k == VALUE_ACCESSOR) && v->ptr != nullptr;
}

// Starts fetching the collector's line of the object a value holds, for a walk of values that
// reaches it a little later; a number's bits would send the fetch anywhere, so only objects.
inline void GCPrefetchHeld(const RValue* v)
{
    if (GCHoldsCollectable(v)) GCPrefetchMarkLine(v->ptr, kVXObjectGCLine);
}

// Starts fetching the object at p (any address: a prefetch never faults).
// The header the collector reads spans three cache lines.
inline void GCPrefetchObject(const void* p)
{
    // An object value may hold no object: offsets from null are undefined even for a prefetch.
    if (!p) return;
    const char* c = static_cast<const char*>(p);
    __builtin_prefetch(c);
    __builtin_prefetch(c + 64);
    __builtin_prefetch(c + 128);
}
