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

// The moved list as the walk took it: moves made by the walk's own events list anew.
SMovedInstances s_taken;

// A previous position the walk stored ahead of its place in the list, with what it was.
struct SStoredAhead {
    CInstance* inst;
    uint64_t previous;
};
std::vector<SStoredAhead> s_storedAhead;

void TakeMoved()
{
    std::swap(s_taken, g_MovedInstances);
    g_MovedInstances.count = 0;
}

// Whether the instance is on the running room's active list, which the record says stands as
// copied: linked into a list, and that list not the deactivated one.
bool OnActiveList(const SRoomInstances* room, const CInstance* inst)
{
    return (inst->i_activeprev || inst->i_activenext || room->m_Active.head == inst) &&
           !(inst->i_flags & INSTF_IN_DEACTIVE_LIST);
}

// Stores the previous position of each taken instance on the list, remembering what it was.
void RefreshTaken(const SRoomInstances* room)
{
    s_storedAhead.clear();
    CInstance* const* items = s_taken.items;
    const uint32_t n = s_taken.count;
    for (uint32_t k = 0; k < n; ++k) {
        if (k + WALK_AHEAD < n) WalkFetch(items[k + WALK_AHEAD]);
        CInstance* inst = items[k];
        inst->i_flags &= ~INSTF_MOVED;
        if (!OnActiveList(room, inst)) continue;
        const uint64_t previous = PreviousBits(inst);
        if (RefreshPrevious(inst)) s_storedAhead.push_back({inst, previous});
    }
    s_taken.count = 0;
}

void ForgetTaken()
{
    for (uint32_t k = 0; k < s_taken.count; ++k) s_taken.items[k]->i_flags &= ~INSTF_MOVED;
    s_taken.count = 0;
}

// Before the walk's first event: the instances after `at` get back the previous positions
// stored ahead of the walk, and those up to `at` have theirs as the walk over every instance
// would have left them. The event's code then sees what it would have seen there. Without a
// position stored ahead there is nothing to do: an instance off the moved list has its previous
// position as its position already.
void BackToListOrder(CInstance* const* items, size_t at)
{
    if (s_storedAhead.empty()) return;
    for (const SStoredAhead& s : s_storedAhead) std::memcpy(&s.inst->i_xprevious, &s.previous, sizeof s.previous);
    s_storedAhead.clear();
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
    TakeMoved();
    if (!room || !room->m_Active.head) {
        // On no active list, the taken instances have nothing to have stored.
        ForgetTaken();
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
        RefreshTaken(room);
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
            BackToListOrder(items, at);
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
        s_storedAhead.clear();
        if (!evented) {
            // No event ran: the record stands as it was.
            rec.listVersion = version;
            return result;
        }
    } else {
        ForgetTaken();
    }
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
