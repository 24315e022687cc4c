#include "runner/instance/start_walk.h"

#include <cstring>
#include <utility>
#include <vector>

#include "runner/instance/active_walk.h"
#include "runner/instance/animate.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/moved_list.h"

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr bool PositionPairsAdjoin()
{
    return offsetof(CInstance, i_y) == offsetof(CInstance, i_x) + sizeof(float) &&
           offsetof(CInstance, i_yprevious) == offsetof(CInstance, i_xprevious) + sizeof(float);
}
#pragma GCC diagnostic pop
static_assert(PositionPairsAdjoin());

uint64_t PreviousBits(const CInstance* inst)
{
    uint64_t previous;
    std::memcpy(&previous, &inst->i_xprevious, sizeof previous);
    return previous;
}

// Stored only when it differs, bit for bit: the line of an instance that stands still stays
// clean, and a walk over many leaves no lines to be written back. Both pairs are read as one word
// each (the fields lie side by side, see PositionPairsAdjoin). True when it was stored.
bool RefreshPrevious(CInstance* inst)
{
    uint64_t position;
    std::memcpy(&position, &inst->i_x, sizeof position);
    if (position == PreviousBits(inst)) return false;
    std::memcpy(&inst->i_xprevious, &position, sizeof position);
    return true;
}

// What an instance needs every frame besides its previous position.
bool NeedsVisit(const CInstance* inst)
{
    return inst->i_spriteindex >= 0 || (inst->i_flags & (INSTF_PATH_STATE | INSTF_TIMELINE_RUNNING)) != 0;
}

// The visit up to the animation.
void Visit(CInstance* inst, SStartWalkFound& found)
{
    RefreshPrevious(inst);
    if (inst->i_flags & INSTF_PATH_STATE) {
        SInstancePathState* ps = inst->i_pathstate;
        ps->pathPositionPrevious = ps->pathPosition;
        found.anyPath |= ps->pathIndex >= 0;
    }
    found.anyTimeline |= (inst->i_flags & INSTF_TIMELINE_RUNNING) != 0;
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

// The moved list as the walk took it: moves made by the walk's own events list anew. It is read
// only before any event runs, while every instance it names is alive.
SMovedInstances s_taken;

void TakeMoved()
{
    std::swap(s_taken, g_MovedInstances);
    g_MovedInstances.count = 0;
}

// After the recorded visits, when no event ran: each taken instance on the active list has its
// previous position stored, as its visit would have done. While the record holds the list is as
// it was at the last walk, so a taken instance is on it unless it is on the deactivated list (or
// asleep in a room not running, which no script reaches by id). Only the line every walk reads
// is touched.
void StoreTaken()
{
    CInstance* const* items = s_taken.items;
    const uint32_t n = s_taken.count;
    for (uint32_t k = 0; k < n; ++k) {
        if (k + WALK_AHEAD < n) WalkFetch(items[k + WALK_AHEAD]);
        CInstance* inst = items[k];
        if (!(inst->i_flags & INSTF_IN_DEACTIVE_LIST)) RefreshPrevious(inst);
    }
    s_taken.count = 0;
}

// The same for the instances the motion pass visited, by their places in the list's copy.
void StorePassMoved(CInstance* const* items)
{
    const uint32_t* places = g_MotionPassMoved.places.data();
    const size_t n = g_MotionPassMoved.count;
    for (size_t k = 0; k < n; ++k) {
        if (k + WALK_AHEAD < n) WalkFetch(items[places[k + WALK_AHEAD]]);
        RefreshPrevious(items[places[k]]);
    }
}

// Before the first event of a recorded walk, at place `at`: the instances up to there have their
// previous positions as the walk over every instance would have left them (the recorded ones
// have; a moved one may lie anywhere among them). The visits of every instance that follow
// store the rest.
void CatchUpTo(CInstance* const* items, size_t at, bool passMoved)
{
    if (s_taken.count == 0 && !passMoved) return;
    for (size_t i = 0; i <= at; ++i) {
        WalkFetch(items[i + WALK_AHEAD]);
        RefreshPrevious(items[i]);
    }
}

}  // namespace

SStartWalkFound Instance_StartWalk(SRoomInstances* room)
{
    SStartWalkFound result;
    SStartRecord& rec = s_record;
    const uint64_t version = g_ActiveListVersion;
    const uint64_t writes = g_StartWalkWrites;
    const bool recorded = room && rec.room == room && rec.writes == writes && rec.listVersion == version;
    rec.listVersion = ~uint64_t(0);  // until this walk ends as it should
    // The motion pass's places hold while the list stands as it was then and is now.
    SPassMoved& pass = g_MotionPassMoved;
    const bool passMoved = recorded && pass.room == room && pass.listVersion == version && pass.count != 0;
    pass.listVersion = ~uint64_t(0);  // looked at once
    TakeMoved();
    if (!room || !room->m_Active.head) {
        // On no active list, the taken instances have nothing to have stored.
        s_taken.count = 0;
        return result;
    }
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
            Visit(inst, result);
            Instance_Animate(inst);
        }
    };

    size_t from = 0;  // where the visits of every instance begin
    if (recorded) {
        const std::vector<uint32_t>& visits = rec.visits;
        const size_t m = visits.size();
        bool evented = false;
        for (size_t k = 0; k < m; ++k) {
            if (k + WALK_AHEAD < m) WalkFetch(items[visits[k + WALK_AHEAD]]);
            const uint32_t at = visits[k];
            CInstance* inst = items[at];
            Visit(inst, result);
            if (!Instance_AnimateAdvance(inst)) [[likely]]
                continue;
            // The event's code may read and write any instance: from here on the walk is the one
            // over every instance, and what it finds is a new record.
            CInstance* next = items[at + 1];
            CatchUpTo(items, at, passMoved);
            s_taken.count = 0;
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
            StoreTaken();
            if (passMoved) StorePassMoved(items);
            rec.listVersion = version;
            return result;
        }
    }
    // The visits of every instance store what the taken list would have had stored.
    s_taken.count = 0;
    for (size_t i = from; i < n; ++i) {
        WalkFetch(items[i + WALK_AHEAD]);
        CInstance* inst = items[i];
        CInstance* next = items[i + 1];
        Visit(inst, result);
        Instance_Animate(inst);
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
