#include "runner/instance/start_walk.h"

#include <utility>
#include <vector>

#include "runner/instance/active_walk.h"
#include "runner/instance/animate.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"

namespace {

// What an instance needs every frame besides its previous position.
bool NeedsVisit(const CInstance* inst)
{
    return inst->i_spriteindex >= 0 || (inst->i_flags & (INSTF_PATH_STATE | INSTF_TIMELINE_RUNNING)) != 0;
}

// The visit up to the animation. The previous position needs no visit: advancing the walk's
// number made every one on the list the position (CInstance::PreviousX). Once an event of the
// walk has run, an instance not yet visited may hold one stored under this walk's number
// (HoldUnvisited, or a move by the event), and its visit makes that the position. Only those
// lines are written.
void Visit(CInstance* inst, SStartWalkFound& found, bool evented)
{
    if (evented && inst->i_previouswalk == g_PreviousWalk) {
        inst->i_xprevious = inst->i_x;
        inst->i_yprevious = inst->i_y;
    }
    if (inst->i_flags & INSTF_PATH_STATE) {
        SInstancePathState* ps = inst->i_pathstate;
        ps->pathPositionPrevious = ps->pathPosition;
        found.anyPath |= ps->pathIndex >= 0;
    }
    found.anyTimeline |= (inst->i_flags & INSTF_TIMELINE_RUNNING) != 0;
}

// Before the first event of a walk, run at place `at`: the code may read any instance, and those
// after `at` have not been visited yet, so they show the previous position they had before the
// walk. One stored under the last walk's number is held under this walk's; any other was the
// position, and is so still (or, moved by the event, has it stored by the move).
void HoldUnvisited(CInstance* const* items, size_t at, size_t n)
{
    const uint32_t last = g_PreviousWalk - 1 == INSTANCE_PREVIOUS_KEPT ? g_PreviousWalk - 2 : g_PreviousWalk - 1;
    for (size_t i = at + 1; i < n; ++i) {
        WalkFetch(items[i + WALK_AHEAD]);
        CInstance* inst = items[i];
        if (inst->i_previouswalk == last) inst->i_previouswalk = g_PreviousWalk;
    }
}

// What the walk found when it last looked at every instance of the room's active list: the
// places in the list's copy of those that need a visit every frame. It holds while the list
// stands as copied and no write has changed whether an instance needs one (g_StartWalkWrites).
struct SStartRecord {
    std::vector<uint32_t> visits;
    std::vector<uint32_t> found;  // filled by a walk that looks at every instance
    const SRoomInstances* room = nullptr;
    uint64_t listVersion = ~uint64_t(0);
    uint64_t writes = ~uint64_t(0);
};
SStartRecord s_record;

}  // namespace

SStartWalkFound Instance_StartWalk(SRoomInstances* room)
{
    SStartWalkFound result;
    SStartRecord& rec = s_record;
    const uint64_t version = g_ActiveListVersion;
    const uint64_t writes = g_StartWalkWrites;
    const bool recorded = room && rec.room == room && rec.writes == writes && rec.listVersion == version;
    rec.listVersion = ~uint64_t(0);  // until this walk ends as it should
    // Every instance on the running room's active list now has its position as its previous one;
    // those off it keep theirs (CInstance::KeepPrevious).
    Instance_AdvancePreviousWalk();
    if (!room || !room->m_Active.head) return result;
    const SListCopy<CInstance*> list = ActiveListInOrder(room);
    CInstance* const* items = list.items;
    const size_t n = list.count;
    std::vector<uint32_t>& found = rec.found;
    found.clear();
    // A visit that changes the list: the rest goes along the list itself (see active_walk.h), and
    // the next walk looks at every instance again.
    auto alongTheList = [&](CInstance* next) {
        while (next) {
            CInstance* inst = next;
            next = inst->i_activenext;
            Visit(inst, result, true);
            Instance_Animate(inst);
        }
    };

    size_t from = 0;  // where the visits of every instance begin
    bool evented = false;  // an event of this walk has run
    if (recorded) {
        const std::vector<uint32_t>& visits = rec.visits;
        const size_t m = visits.size();
        for (size_t k = 0; k < m; ++k) {
            if (k + WALK_AHEAD < m) WalkFetch(items[visits[k + WALK_AHEAD]]);
            const uint32_t at = visits[k];
            CInstance* inst = items[at];
            Visit(inst, result, false);
            if (!Instance_AnimateAdvance(inst)) [[likely]]
                continue;
            // The event's code may read and write any instance: from here on the walk is the one
            // over every instance, and what it finds is a new record.
            CInstance* next = items[at + 1];
            HoldUnvisited(items, at, n);
            found.assign(visits.begin(), visits.begin() + static_cast<std::ptrdiff_t>(k));
            Perform_Event(inst, inst, ev_other, ev_animation_end);
            if (NeedsVisit(inst)) found.push_back(at);
            if (g_ActiveListVersion != version) [[unlikely]] {
                alongTheList(next);
                return result;
            }
            from = at + 1;
            evented = true;
            break;
        }
        if (!evented) {
            // No event ran: the record stands as it was.
            rec.listVersion = version;
            return result;
        }
    }
    for (size_t i = from; i < n; ++i) {
        WalkFetch(items[i + WALK_AHEAD]);
        CInstance* inst = items[i];
        CInstance* next = items[i + 1];
        Visit(inst, result, evented);
        if (Instance_AnimateAdvance(inst)) {
            if (!evented) HoldUnvisited(items, i, n);
            evented = true;
            Perform_Event(inst, inst, ev_other, ev_animation_end);
        }
        if (NeedsVisit(inst)) found.push_back(static_cast<uint32_t>(i));
        if (g_ActiveListVersion != version) [[unlikely]] {
            alongTheList(next);
            return result;
        }
    }
    // What was found holds for the next walk unless a visit's event changed whether an instance
    // it had passed or passed over needs a visit.
    if (g_StartWalkWrites == writes) {
        std::swap(rec.visits, rec.found);
        rec.room = room;
        rec.writes = writes;
        rec.listVersion = version;
    }
    return result;
}
