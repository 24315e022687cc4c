// The pace of a collection: the work a cycle owes for the objects made since it began.
//
// A budget of time alone lets a cycle last as long as its work takes at that budget, while the
// mutator goes on filling the table: at a high enough rate of allocation the table grows many
// times over the live set before a sweep gives any index back, and a larger table makes every
// step of the next cycle slower still. So each cycle is paid for by allocation instead: it
// estimates its work (the last cycle of the same generation's, or the live set and the examined
// range before there is one) and spreads it over the objects the mutator may make while the table
// stays within twice the live set (see kHeadroomShare). A marking step stops at its time budget
// only once what the cycle owes is paid, or once it has taken as long as a reclaiming step may
// (gc_collect.cpp): past the headroom the debt grows with the square of the overshoot, so an
// estimate that was too low is caught up as quickly as that bound lets it.
#include <algorithm>

#include "runner/core/gc.h"
#include "runner/core/gc_internal.h"
#include "runner/core/object_table.h"

namespace {

// A cycle frees what was garbage when it began; what dies while it runs waits for the next one.
// So at the sweep the table holds the live set, the last cycle's late garbage and this cycle's
// objects: two cycles' allocation above the live set, which the table doubling allows for a cycle
// of half the live set. A third leaves room for the estimate to lag behind and for the steps the
// sweep spreads over.
constexpr int64_t kHeadroomShare = 3;
// A small table is collected within the time budget anyway; its headroom keeps a few stores from
// asking for a whole cycle at once.
constexpr int64_t kMinHeadroom = 1024;

struct SPace {
    int64_t cycleStart = 0;  // the table's allocation count the cycle pays from
    int64_t stepEnd = -1;  // the count when the last step ended; -1 before the first step
    int64_t headroom = kMinHeadroom;  // the allocations the cycle is spread over
    int64_t estimate = 0;  // units of work the cycle owes once the headroom is made
    int64_t done = 0;  // units of work the cycle has done
    int gen = 0;
    int64_t lastWork[GC_NUM_GENERATIONS] = {};  // the last completed cycle's units, per generation
    int64_t liveAfter = -1;  // what the last completed cycle found live
};
SPace s_pace;

}  // namespace

void GCPaceBeginCycle(int gen, int rangeSlots)
{
    SPace& p = s_pace;
    const int64_t used = g_slotObjects.m_used;
    // The table's count now would take the garbage this cycle is to free for live, and so a table
    // that has grown would let it grow further: the last cycle's finding stands instead.
    const int64_t live = p.liveAfter >= 0 && p.liveAfter < used ? p.liveAfter : used;
    const int64_t guess = 2 * live + rangeSlots;
    p.estimate = p.lastWork[gen] > 0 ? p.lastWork[gen] : guess;
    p.gen = gen;
    p.headroom = std::max(live / kHeadroomShare, kMinHeadroom);
    // What the mutator made since the last step belongs to this cycle too, or cycles following
    // each other would leave a step's objects unpaid each time. What was made before the first
    // step (a load, or a reset of the collector) is what the cycle examines, not what it pays for.
    p.cycleStart = p.stepEnd >= 0 ? std::min(p.stepEnd, g_slotObjects.m_allocated) : g_slotObjects.m_allocated;
    p.done = 0;
}

void GCPaceAddWork(int64_t units) { s_pace.done += units; }

bool GCPaceOwed()
{
    const SPace& p = s_pace;
    const double made = static_cast<double>(g_slotObjects.m_allocated - p.cycleStart);
    const double x = made / static_cast<double>(p.headroom);
    const double owed = static_cast<double>(p.estimate) * (x <= 1.0 ? x : x * x);
    return static_cast<double>(p.done) < owed;
}

void GCPaceEndCycle(int64_t live)
{
    s_pace.lastWork[s_pace.gen] = s_pace.done;
    s_pace.liveAfter = live;
}

void GCPaceEndStep() { s_pace.stepEnd = g_slotObjects.m_allocated; }

void GCPaceReset() { s_pace = SPace{}; }
