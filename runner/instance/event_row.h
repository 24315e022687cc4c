// The held walk's loop of an event's bodies (see SEventBatch::RunForList): the bodies one after
// another, nothing read of the instances. It stops after a body that changed the lists or an
// instance's life, or started a room change, and answers the entry after the last one it ran. One
// counter tells all three (see g_InstanceLifeWrites); a body cannot leave the room without
// switching the running instances, which that counter also tells. The nesting is counted once for
// the row, as no other code runs between two bodies here; it is back at the outer value whenever
// the loop is left, and while the uncaught-exception path runs.
//
// The runner runs it with the body through the compiled table's pointer. A compiled event may
// also hand the runner a row of its own (SEventRowLink), the same loop with its body inline: no
// call per instance, and what the body tests of an instance that every entry of a held row is (a
// live instance) is not tested again. Such a row may keep one stack-trace frame linked for all its
// bodies (`held`): nothing between two bodies reads the chain but the uncaught-exception path,
// which sees the chain as it stood outside the row, as it would after a body's own frame had been
// unwound.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/core/code_call_entry.h"
#include "runner/core/error.h"
#include "runner/core/stack_trace.h"
#include "runner/instance/active_walk.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"

template <int kRound, class Body>
[[gnu::always_inline]] inline CInstance* const* Event_RunHeldRow(Body body, CInstance* const* p, CInstance* const* end,
                                                                 uint64_t life, bool savedRelative, bool fetch,
                                                                 SVXStackTrace* held = nullptr)
{
    struct SRowDepth {
        SRowDepth() { ++g_EventDepth; }
        ~SRowDepth() { --g_EventDepth; }
    } depth;
    // Answers whether the walk must stop after the body.
    auto run = [&](CInstance* inst) __attribute__((always_inline)) {
        Code_Main_SET_Argument_Relative(0);
        Code_Error_Occured = false;
        try {
            body(inst);
        } catch (const VXKVLException& e) {
            // Counted again on leaving, however the handler leaves.
            struct SUncaughtDepth {
                SUncaughtDepth() { --g_EventDepth; }
                ~SUncaughtDepth() { ++g_EventDepth; }
            } outer;
            // The same for the frame the row holds, linked again for the bodies after.
            struct SHeldFrameOff {
                SVXStackTrace* const frame;
                explicit SHeldFrameOff(SVXStackTrace* f) : frame(f)
                {
                    if (frame) SVXStackTrace::s_pStart = frame->pNext;
                }
                ~SHeldFrameOff()
                {
                    if (frame) SVXStackTrace::s_pStart = frame;
                }
            } unlinked(held);
            Code_Main_SET_Argument_Relative(savedRelative ? 1 : 0);
            g_pfnEventUncaught(e);
        }
        return g_InstanceLifeWrites != life;
    };
    auto one = [&](CInstance* const* at) __attribute__((always_inline)) {
        if (fetch) WalkFetch(at[WALK_AHEAD]);
        return run(at[0]);
    };
    // Four entries a round: a quarter of the tests of the end and steps of the place.
    static_assert(kRound == 1 || kRound == 4, "a round is one entry or four");
    if constexpr (kRound == 4) {
        CInstance* const* const roundsEnd = p + ((end - p) & ~std::ptrdiff_t(kRound - 1));
        for (; p != roundsEnd; p += kRound) {
            if (one(p)) [[unlikely]]
                return p + 1;
            if (one(p + 1)) [[unlikely]]
                return p + 2;
            if (one(p + 2)) [[unlikely]]
                return p + 3;
            if (one(p + 3)) [[unlikely]]
                return p + 4;
        }
    }
    for (; p != end; ++p)
        if (one(p)) [[unlikely]]
            return p + 1;
    return end;
}

// A compiled event's row: Event_RunHeldRow over [p, end) with its body, the entries fetched ahead
// when `fetch` says so.
using PFUNC_VXCEventRow = CInstance* const* (*)(CInstance* const* p, CInstance* const* end, uint64_t life,
                                                bool savedRelative, bool fetch);

// The row of a compiled event function whose body is `body` (a callable of the instance), out of
// line: the one call a held walk makes.
template <auto body>
[[gnu::noinline]] CInstance* const* Event_CompiledRow(CInstance* const* p, CInstance* const* end, uint64_t life,
                                                      bool savedRelative, bool fetch)
{
    const auto run = [](CInstance* inst) __attribute__((always_inline)) { body(inst); };
    return Event_RunHeldRow<1>(run, p, end, life, savedRelative, fetch);
}

// Hands the runner the row of a compiled event function, as a static object of the source that
// defines both, made before the game is loaded: the load enters it beside the function in the
// compiled table (Event_RowOf).
struct SEventRowLink {
    SEventRowLink(PFUNC_VXCEvent event, PFUNC_VXCEventRow row);
};

// The row handed over for the event function, or null.
PFUNC_VXCEventRow Event_RowOf(PFUNC_VXCEvent event);
