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
    std::vector<CInstance*> insts;
    std::vector<SInstanceNode*> nodes;
    size_t count = 0;
    uint64_t version = ~uint64_t(0);
    SListWalkRecord record;
    CFetchChoice fetch;
    uint32_t walking = 0;
    // The arrays of earlier takings, while walks may still be in them.
    std::vector<std::vector<CInstance*>> keptInsts;
    std::vector<std::vector<SInstanceNode*>> keptNodes;
};
// By list: the few objects whose events a pass runs each keep their copy.
std::unordered_map<const SInstanceLinkedList*, SObjectListCopy> s_objectLists;

}  // namespace

SListCopy<CInstance*> ActiveListInOrder(SRoomInstances* room)
{
    if (room != s_room || g_ActiveListVersion != s_version) {
        s_list.clear();
        s_list.reserve(static_cast<size_t>(room->m_Active.count > 0 ? room->m_Active.count : 0) + WALK_AHEAD + 1);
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
        if (copy.walking) {
            copy.keptInsts.push_back(std::move(copy.insts));
            copy.keptNodes.push_back(std::move(copy.nodes));
            copy.insts = {};
            copy.nodes = {};
        }
        const size_t room = static_cast<size_t>(list.count > 0 ? list.count : 0) + WALK_AHEAD + 1;
        copy.insts.clear();
        copy.nodes.clear();
        copy.insts.reserve(room);
        copy.nodes.reserve(room);
        for (SInstanceNode* n = list.head; n; n = n->next) {
            copy.insts.push_back(n->inst);
            copy.nodes.push_back(n);
        }
        copy.count = copy.insts.size();
        copy.insts.resize(copy.count + WALK_AHEAD + 1, nullptr);
        copy.nodes.resize(copy.count + WALK_AHEAD + 1, nullptr);
        copy.version = g_ObjectListVersion;
        copy.record = SListWalkRecord();
    }
    return {copy.insts.data(), copy.nodes.data(), copy.count, &copy.record, &copy.fetch, &copy.walking};
}

void ObjectListWalksLeft(const SInstanceLinkedList& list)
{
    auto it = s_objectLists.find(&list);
    if (it == s_objectLists.end()) return;
    it->second.keptInsts.clear();
    it->second.keptNodes.clear();
}
