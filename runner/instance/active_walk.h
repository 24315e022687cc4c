// Walking the running room's active list at the speed of an array. Each pass over the list
// used to chase i_activenext from instance to instance, one dependent memory fetch each; here
// the walk reads a copy of the list taken in order (rebuilt only when the list has changed
// since) and fetches instances ahead of the one it is at. The effect is exactly that of the
// plain walk, in which the next instance is read before the current one is handled: should
// handling one change the list, the walk goes on along the list itself from that next one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runner/instance/instance.h"
#include "runner/instance/room_instances.h"

// Advanced by every insertion into and removal from any room's active list.
extern uint64_t g_ActiveListVersion;
// Advanced by every change to any object's instance lists (SInstanceLinkedList).
extern uint64_t g_ObjectListVersion;

// The room's active list in order, as it stands now.
const std::vector<CInstance*>& ActiveListInOrder(SRoomInstances* room);

struct SInstanceNode;
struct SInstanceLinkedList;
struct SListedInstance {
    SInstanceNode* node;
    CInstance* inst;
};
// An object's instance list in order, as it stands now, with each node and its instance.
const std::vector<SListedInstance>& ObjectListInOrder(const SInstanceLinkedList& list);

template <class F>
void ForEachActiveInstance(SRoomInstances* room, F&& f)
{
    constexpr size_t kAhead = 32;
    if (!room || !room->m_Active.head) return;
    const std::vector<CInstance*>& list = ActiveListInOrder(room);
    const uint64_t version = g_ActiveListVersion;
    // The copy stays as it is while the version stands, whatever the visits write.
    CInstance* const* items = list.data();
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        // The line of the fields every walk reads (i_flags to i_imageindex).
        if (i + kAhead < n) __builtin_prefetch(&items[i + kAhead]->i_flags);
        CInstance* inst = items[i];
        // While the list stands as copied, the copy's next entry is the instance's i_activenext.
        CInstance* next = i + 1 < n ? items[i + 1] : nullptr;
        f(inst);
        if (g_ActiveListVersion != version) {
            while (next) {
                inst = next;
                next = inst->i_activenext;
                f(inst);
            }
            return;
        }
    }
}
