// Walking the running room's active list at the speed of an array. Each pass over the list
// used to chase i_activenext from instance to instance, one dependent memory fetch each; here
// the walk reads a copy of the list taken in order (rebuilt only when the list has changed
// since) and fetches instances ahead of the one it is at. The effect is exactly that of the
// plain walk, in which the next instance is read before the current one is handled: should
// handling one change the list, the walk goes on along the list itself from that next one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/instance/instance.h"
#include "runner/instance/room_instances.h"

// Advanced by every insertion into and removal from any room's active list.
extern uint64_t g_ActiveListVersion;
// Advanced by every change to any object's instance lists (SInstanceLinkedList).
extern uint64_t g_ObjectListVersion;
// Advanced by every write that can change whether an event walk runs an instance: INSTF_DESTROYED
// or INSTF_DEACTIVATED set or cleared, i_object or i_objindex changed, i_createcounter written (an
// instance made included), any object's instance list changed, the running room's instances
// switched, the pending room change written (run_state.h). While it stands, what a walk found of each instance still holds, and a walk that
// watches this one counter between two bodies sees every such change.
extern uint64_t g_InstanceLifeWrites;
inline void Instance_NoteLife() { ++g_InstanceLifeWrites; }
inline void Object_NoteListChange()
{
    ++g_ObjectListVersion;
    Instance_NoteLife();
}

// How far ahead of the instance it is at a walk asks for the line it will read there: the walks
// spend a few nanoseconds on an instance, a fetch from memory takes some hundred.
constexpr size_t WALK_AHEAD = 32;

// A copy of a list in order: items[0..count) and then WALK_AHEAD + 1 empty entries, so that a
// walk reads the entry after the one it is at, and the one it fetches ahead, without a test. The
// room's active list also has WALK_AHEAD empty entries before items[0], for the motion pass,
// which goes from the end to the start.
template <class T>
struct SListCopy {
    const T* items;
    size_t count;
};

// Asks for the line of the fields every walk reads (i_flags to i_gravity), which also holds the
// kind word every variable access of an event's code reads first; an empty entry asks for nothing
// that exists, which costs the processor nothing more. (The own-variable cache, the line after,
// is not asked for: a step that reads only built-in variables, such as one that turns movers
// round, ran a quarter slower for it at 30,000 instances, and code that reads its own was no
// faster.)
[[gnu::always_inline]] inline void WalkFetch(const CInstance* inst)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr uintptr_t kHot = offsetof(CInstance, i_flags);
#pragma GCC diagnostic pop
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(inst) + kHot));
}

// The room's active list in order, as it stands now.
SListCopy<CInstance*> ActiveListInOrder(SRoomInstances* room);

struct SInstanceNode;
struct SInstanceLinkedList;

// What the last whole walk over a list copy found of its instances, while neither the list nor
// any instance's life changed under it: whether every entry was alive, active and of the list's
// object, and the largest i_createcounter. While both counters stand as the walk left them, a
// later walk knows each entry would pass its tests again, the creation test if `largestCreate`
// passes.
struct SListWalkRecord {
    uint64_t listVersion = ~uint64_t(0);
    uint64_t lifeWrites = ~uint64_t(0);
    uint64_t largestCreate = 0;
    bool allPassed = false;

    // Whether nothing that decides the tests was written since the record was made.
    bool Current() const { return listVersion == g_ObjectListVersion && lifeWrites == g_InstanceLifeWrites; }
    bool Holds(uint64_t pass) const { return allPassed && Current() && largestCreate <= pass; }
};

// Whether a walk that need not read its instances still fetches them ahead for the code it runs
// on them. Code that reads its instance would wait for each line without; code that does not
// pays for lines nobody reads, as only so many fetches are served at a time. Which it is cannot
// be told of compiled code, so the walks find out: now and then one goes the other way, and the
// way whose walks took less time per instance is kept. It decides speed only, never what runs.
class CFetchChoice {
public:
    // Lists shorter than this fit the nearer caches: they are always fetched ahead.
    static constexpr size_t kLeast = 1024;
    // The other way is tried after this many walks of the kept one. A try that finds it clearly
    // slower (by kClearly) doubles the wait, up to kTryOtherAtMost, since each try of the slower
    // way costs a walk's worth of the difference. A closer try, a change of way, or the kept way's
    // own time moving clearly away from what it was at the last try (the code's needs changed)
    // brings the wait back.
    static constexpr uint32_t kTryOtherEvery = 16;
    static constexpr uint32_t kTryOtherAtMost = 256;
    static constexpr double kClearly = 1.25;

    bool FetchNext()
    {
        ++m_walks;
        ++m_sinceOther;
        if (m_walks <= 2) return m_walks == 1;  // one walk each way first
        if (m_sinceOther < m_wait) return m_fetch;
        m_sinceOther = 0;
        return !m_fetch;
    }
    void Note(bool fetched, double nsPerInstance)
    {
        const bool tried = m_walks > 2 && fetched != m_fetch;
        double& mean = m_mean[fetched ? 1 : 0];
        // Half the weight to the last walk: the way not kept is timed only now and then, and must
        // be found faster soon after it became so; a way kept on one slow walk is left again on
        // the next few.
        mean = mean == 0 ? nsPerInstance : (mean + nsPerInstance) / 2;
        const bool was = m_fetch;
        m_fetch = m_mean[0] == 0 || m_mean[1] <= m_mean[0];
        const double kept = m_mean[m_fetch ? 1 : 0], other = m_mean[m_fetch ? 0 : 1];
        if (m_fetch != was) {
            m_wait = kTryOtherEvery;
            m_keptAtTry = 0;
        } else if (tried) {
            m_wait = other >= kClearly * kept ? (m_wait * 2 < kTryOtherAtMost ? m_wait * 2 : kTryOtherAtMost)
                                              : kTryOtherEvery;
            m_keptAtTry = kept;
        } else if (m_keptAtTry > 0 && (kept > kClearly * m_keptAtTry || kept * kClearly < m_keptAtTry)) {
            m_wait = kTryOtherEvery;
        }
    }

private:
    double m_mean[2] = {0, 0};  // without, with
    double m_keptAtTry = 0;  // the kept way's mean when the other was last tried
    uint32_t m_walks = 0;
    uint32_t m_sinceOther = 0;
    uint32_t m_wait = kTryOtherEvery;
    bool m_fetch = true;
};

// An object's instance list in order: the instances, and apart from them each one's node, which
// a walk reads only when it leaves the copy for the list itself. While a walk is in a copy
// (SObjectListInWalk), taking the copy again leaves the arrays that walk reads as they were.
struct SObjectListWalk {
    CInstance* const* insts;
    SInstanceNode* const* nodes;
    size_t count;
    SListWalkRecord* record;  // the copy's own; forgotten when the copy is taken again
    CFetchChoice* fetch;  // the list's own, kept across copies
    uint32_t* walking;  // the walks in the copy now
};
// An object's instance list in order, as it stands now.
SObjectListWalk ObjectListInOrder(const SInstanceLinkedList& list);
// Ends the keeping of the arrays a copy was taken into while walks were in it.
void ObjectListWalksLeft(const SInstanceLinkedList& list);

// Holds the arrays of a copy for the walk in it, from the copy's taking to the walk's end.
class SObjectListInWalk {
public:
    explicit SObjectListInWalk(const SInstanceLinkedList& list) : m_list(list), m_walk(ObjectListInOrder(list))
    {
        ++*m_walk.walking;
    }
    ~SObjectListInWalk()
    {
        if (--*m_walk.walking == 0) ObjectListWalksLeft(m_list);
    }
    SObjectListInWalk(const SObjectListInWalk&) = delete;
    SObjectListInWalk& operator=(const SObjectListInWalk&) = delete;
    const SObjectListWalk& operator*() const { return m_walk; }
    const SObjectListWalk* operator->() const { return &m_walk; }

private:
    const SInstanceLinkedList& m_list;
    SObjectListWalk m_walk;
};

template <class F>
void ForEachActiveInstance(SRoomInstances* room, F&& f)
{
    if (!room || !room->m_Active.head) return;
    const SListCopy<CInstance*> list = ActiveListInOrder(room);
    const uint64_t version = g_ActiveListVersion;
    // The copy stays as it is while the version stands, whatever the visits write; a visit that
    // walks a list itself may take a copy of its own, so the entries are read before the visit.
    CInstance* const* items = list.items;
    const size_t n = list.count;
    for (size_t i = 0; i < n; ++i) {
        WalkFetch(items[i + WALK_AHEAD]);
        CInstance* inst = items[i];
        // While the list stands as copied, the copy's next entry is the instance's i_activenext.
        CInstance* next = items[i + 1];
        f(inst);
        if (g_ActiveListVersion != version) [[unlikely]] {
            while (next) {
                inst = next;
                next = inst->i_activenext;
                f(inst);
            }
            return;
        }
    }
}
