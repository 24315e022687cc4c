/*
 * Turns the objects' event tables into arrays of object indices per event type and subtype, and
 * into a set of object pairs joined by collision events. Both are read from tables that already
 * include inherited and spread events, so those must be complete before a build. A rebuild resets
 * the counts but keeps the arrays' storage for reuse. Building the pairs also marks the objects
 * that take part in collisions, whether or not the pairs themselves are kept.
 */
#include "runner/instance/object_lists.h"

#include <unordered_set>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/timing.h"
#include "runner/instance/event.h"
#include "runner/instance/run_state.h"
#include "runner/instance/object.h"
#include "runner/instance/instance_move.h"

// Says how many items of the matching array are valid; entries beyond it are left over from
// earlier builds.
int obj_numb_event[OBJ_LIST_TYPES][OBJ_LIST_SUBTYPES];
SObjectIndexArray obj_has_event[OBJ_LIST_TYPES][OBJ_LIST_SUBTYPES];

namespace {

constexpr uint64_t kPhysicsPairsBit = 1ull << 57;

// Made on first use and never destroyed, so it can still be reached during static destruction.
std::unordered_set<uint64_t>& ColPairs()
{
    static std::unordered_set<uint64_t>* s_pairs = [] {
        auto* set = new std::unordered_set<uint64_t>();
        set->max_load_factor(1.0f);
        return set;
    }();
    return *s_pairs;
}

// The larger index goes in the upper half, so (3, 7) and (7, 3) both give 7 << 32 | 3 and the pair
// has no order.
uint64_t PairKey(int a, int b)
{
    uint32_t hi = static_cast<uint32_t>(a > b ? a : b), lo = static_cast<uint32_t>(a > b ? b : a);
    return (static_cast<uint64_t>(hi) << 32) | lo;
}

// The caller has checked type and subtype against the table's bounds. Capacity runs 5, 10, 20 and
// so on.
void Append(int type, int subtype, int object)
{
    SObjectIndexArray& a = obj_has_event[type][subtype];
    int& n = obj_numb_event[type][subtype];
    if (n >= a.capacity) {
        // Doubling: a list that every object of a deep family joins grows in a few copies, not
        // one copy per handful of objects.
        a.capacity = a.capacity < 5 ? 5 : a.capacity * 2;
        a.items = static_cast<int32_t*>(VXRealloc(a.items, sizeof(int32_t) * static_cast<size_t>(a.capacity)));
    }
    a.items[n++] = object;
}

// Passes on the subtype, which for a collision event is the other object's index. f runs during
// the map's walk and must not insert into that map.
template <class F>
void ForEachCollisionEvent(CObjectKV* obj, F&& f)
{
    obj->m_pEvents->ForEach([&](int64_t key, CEvent*&) {
        if (Event_KeyType(key) == ev_collision) f(Event_KeySubtype(key));
    });
}

}  // namespace

namespace {

// Each list, in its type's row: the subtypes from 0 to the last one it holds (-1 for none).
struct SListRange {
    int type, lastSubtype;
};

// The collision row is only emptied; collisions are covered by the pair set instead.
constexpr SListRange kListRanges[] = {
    {ev_create, 0},       {ev_destroy, 0},   {ev_alarm, 12},     {ev_step, 16}, {ev_collision, -1},
    {ev_keyboard, 128},   {ev_mouse, 128},   {ev_other, 128},    {ev_draw, 77}, {ev_keypress, 128},
    {ev_keyrelease, 128}, {ev_gesture, 128}, {ev_pre_create, 0},
};

// The lists of the given ranges, emptied and filled again. Each object is looked up once and its
// event table (inherited events included) walked once: a family of thousands of objects costs
// what it holds, not a lookup per object and subtype.
void BuildLists(const SListRange* ranges, size_t count)
{
    int last[OBJ_LIST_TYPES];
    // Neither -2 nor -1 admits a subtype, but a row named with -1 has its counts reset while an
    // unnamed row keeps its old lists.
    for (int& l : last) l = -2;  // a type no range names
    for (size_t r = 0; r < count; ++r) {
        const int type = ranges[r].type;
        if (type < 0 || type >= OBJ_LIST_TYPES) continue;
        // The last subtype is inclusive and capped at the row's end: 300 becomes 255.
        last[type] = ranges[r].lastSubtype < OBJ_LIST_SUBTYPES ? ranges[r].lastSubtype : OBJ_LIST_SUBTYPES - 1;
        // The whole row is reset, so lists above a lower lastSubtype do not keep old objects.
        for (int s = 0; s < OBJ_LIST_SUBTYPES; ++s) obj_numb_event[type][s] = 0;
    }
    for (int i = 0; i < g_ObjectNumber; ++i) {
        CObjectKV* obj = Object_Lookup(i);
        if (!obj || !obj->m_pEvents) continue;
        // Objects in increasing index, so each list is in index order as before.
        obj->m_pEvents->ForEach([&](int64_t key, CEvent*&) {
            const int type = Event_KeyType(key), subtype = Event_KeySubtype(key);
            if (type >= 0 && type < OBJ_LIST_TYPES && subtype >= 0 && subtype <= last[type]) Append(type, subtype, i);
        });
    }
}

}  // namespace

// Refills one type's row and leaves the other rows and the pair set alone.
void CreateList(int type, int lastSubtype)
{
    const SListRange range{type, lastSubtype};
    BuildLists(&range, 1);
}

void Create_Object_Lists()
{
    BuildLists(kListRanges, sizeof kListRanges / sizeof kListRanges[0]);
    CreateColPairs();
}

void CreateColPairs()
{
    int64_t start = Timing_Time();
    // Pairs are collected when the mask bit is set or at least one object uses physics; otherwise
    // the set ends up empty.
    bool pairs = (g_FunctionClassificationMask & kPhysicsPairsBit) != 0;
    for (int i = 0; i < g_ObjectNumber && !pairs; ++i) {
        CObjectKV* obj = Object_Lookup(i);
        if (obj && obj->m_usesPhysics) pairs = true;
    }
    ColPairs().clear();
    int withEvents = 0;
    for (int b = 0; b < g_ObjectNumber; ++b) {
        CObjectKV* obj = Object_Lookup(b);
        if (!obj) continue;
        bool any = false;
        ForEachCollisionEvent(obj, [&](int t) {
            // Set even when the subtype names no object, so such an object still counts in
            // withEvents.
            any = true;
            obj->m_flags |= OBJFLAG_COLLISION_EVENTS;
            CObjectKV* other = Object_Lookup(t);
            if (other) other->m_flags |= OBJFLAG_COLLISION_EVENTS;
            // If both objects have an event for each other, the second insert finds the same key
            // and the pair is held once.
            if (pairs && other) ColPairs().insert(PairKey(b, t));
        });
        if (pairs && any) ++withEvents;
    }
    // Comes after the loop because a later object's event can still flag an earlier one.
    Instance_RefreshCollidesOf(nullptr);
    int64_t us = Timing_Time() - start;
    if (rel_csol)
        rel_csol->Output(
            "CreateColPairs took %lfs %lld usecs for %d object types obj_col_numb=%d physobjcount=%d resizes %d final size %d\n",
            static_cast<double>(us / 1000) / 1000.0, static_cast<long long>(us), g_ObjectNumber, 0, withEvents, 0,
            static_cast<int>(ColPairs().size()));
}

bool ColPairs_Contains(int a, int b) { return ColPairs().count(PairKey(a, b)) != 0; }
int ColPairs_Count() { return static_cast<int>(ColPairs().size()); }

// Scans the whole set, so the cost grows with all pairs. A pair of the object with itself matches
// the first test only and yields one entry.
std::vector<int> ColPairs_Partners(int object)
{
    std::vector<int> partners;
    const uint32_t me = static_cast<uint32_t>(object);
    for (uint64_t key : ColPairs()) {
        const uint32_t hi = static_cast<uint32_t>(key >> 32), lo = static_cast<uint32_t>(key);
        if (hi == me) partners.push_back(static_cast<int>(lo));
        else if (lo == me) partners.push_back(static_cast<int>(hi));
    }
    return partners;
}

void FINALIZE_Object_Lists()
{
    for (auto& row : obj_has_event)
        for (SObjectIndexArray& a : row) {
            VXFree(a.items);
            a.items = nullptr;
            // Capacity and count go back to zero together, so a later Append allocates before it
            // writes.
            a.capacity = 0;
        }
    for (auto& row : obj_numb_event)
        for (int& n : row) n = 0;
    ColPairs().clear();
}
