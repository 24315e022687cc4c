#include "runner/instance/active_walk.h"

#include <unordered_map>
#include <vector>

#include "runner/instance/object.h"

uint64_t g_ActiveListVersion = 0;
uint64_t g_ObjectListVersion = 0;
uint64_t g_InstanceLifeWrites = 0;

namespace {

std::vector<CInstance*> s_list;
size_t s_count = 0;  // the list's own entries; the empty ones follow
const SRoomInstances* s_room = nullptr;
uint64_t s_version = ~uint64_t(0);

struct SObjectListCopy {
    std::vector<SListedInstance> items;
    size_t count = 0;
    uint64_t version = ~uint64_t(0);
    SListWalkRecord record;
    CFetchChoice fetch;
};
// By list: the few objects whose events a pass runs each keep their copy.
std::unordered_map<const SInstanceLinkedList*, SObjectListCopy> s_objectLists;

}  // namespace

SListCopy<CInstance*> ActiveListInOrder(SRoomInstances* room)
{
    if (room != s_room || g_ActiveListVersion != s_version) {
        s_list.clear();
        for (CInstance* inst = room->m_Active.head; inst; inst = inst->i_activenext) s_list.push_back(inst);
        s_count = s_list.size();
        s_list.resize(s_count + WALK_AHEAD + 1, nullptr);
        s_room = room;
        s_version = g_ActiveListVersion;
    }
    return {s_list.data(), s_count};
}

SObjectListWalk ObjectListInOrder(const SInstanceLinkedList& list)
{
    SObjectListCopy& copy = s_objectLists[&list];
    if (copy.version != g_ObjectListVersion) {
        copy.items.clear();
        for (SInstanceNode* n = list.head; n; n = n->next) copy.items.push_back({n, n->inst});
        copy.count = copy.items.size();
        copy.items.resize(copy.count + WALK_AHEAD + 1, SListedInstance{nullptr, nullptr});
        copy.version = g_ObjectListVersion;
        copy.record = SListWalkRecord();
    }
    return {copy.items.data(), copy.count, &copy.record, &copy.fetch};
}
