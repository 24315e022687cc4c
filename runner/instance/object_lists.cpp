#include "runner/instance/object_lists.h"

#include <unordered_set>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/timing.h"
#include "runner/instance/event.h"
#include "runner/instance/run_state.h"
#include "runner/instance/object.h"
#include "runner/instance/instance_move.h"

int obj_numb_event[OBJ_LIST_TYPES][OBJ_LIST_SUBTYPES];
SObjectIndexArray obj_has_event[OBJ_LIST_TYPES][OBJ_LIST_SUBTYPES];

namespace {

constexpr uint64_t kPhysicsPairsBit = 1ull << 57;

std::unordered_set<uint64_t>& ColPairs()
{
    static std::unordered_set<uint64_t>* s_pairs = [] {
        auto* set = new std::unordered_set<uint64_t>();
        set->max_load_factor(1.0f);
        return set;
    }();
    return *s_pairs;
}

uint64_t PairKey(int a, int b)
{
    uint32_t hi = static_cast<uint32_t>(a > b ? a : b), lo = static_cast<uint32_t>(a > b ? b : a);
    return (static_cast<uint64_t>(hi) << 32) | lo;
}

void Append(int type, int subtype, int object)
{
    SObjectIndexArray& a = obj_has_event[type][subtype];
    int& n = obj_numb_event[type][subtype];
    if (n >= a.capacity) {
        a.capacity += 5;
        a.items = static_cast<int32_t*>(VXRealloc(a.items, sizeof(int32_t) * static_cast<size_t>(a.capacity)));
    }
    a.items[n++] = object;
}

template <class F>
void ForEachCollisionEvent(CObjectKV* obj, F&& f)
{
    obj->m_pEvents->ForEach([&](int64_t key, CEvent*&) {
        if (Event_KeyType(key) == ev_collision) f(Event_KeySubtype(key));
    });
}

}  // namespace

void CreateList(int type, int lastSubtype)
{
    for (int s = 0; s < OBJ_LIST_SUBTYPES; ++s) obj_numb_event[type][s] = 0;
    for (int s = 0; s <= lastSubtype && s < OBJ_LIST_SUBTYPES; ++s)
        for (int i = 0; i < g_ObjectNumber; ++i) {
            CObjectKV* obj = Object_Lookup(i);
            if (obj && obj->HasEventRecursive(type, s)) Append(type, s, i);
        }
}

void Create_Object_Lists()
{
    CreateList(ev_create, 0);
    CreateList(ev_destroy, 0);
    CreateList(ev_alarm, 12);
    CreateList(ev_step, 16);
    CreateList(ev_collision, -1);
    CreateList(ev_keyboard, 128);
    CreateList(ev_mouse, 128);
    CreateList(ev_other, 128);
    CreateList(ev_draw, 77);
    CreateList(ev_keypress, 128);
    CreateList(ev_keyrelease, 128);
    CreateList(ev_gesture, 128);
    CreateList(ev_pre_create, 0);
    CreateColPairs();
}

void CreateColPairs()
{
    int64_t start = Timing_Time();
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
            any = true;
            obj->m_flags |= OBJFLAG_COLLISION_EVENTS;
            CObjectKV* other = Object_Lookup(t);
            if (other) other->m_flags |= OBJFLAG_COLLISION_EVENTS;
            if (pairs && other) ColPairs().insert(PairKey(b, t));
        });
        if (pairs && any) ++withEvents;
    }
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
            a.capacity = 0;
        }
    for (auto& row : obj_numb_event)
        for (int& n : row) n = 0;
    ColPairs().clear();
}
