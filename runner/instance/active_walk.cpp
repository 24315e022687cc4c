/*
 * Copies linked lists of instances into flat arrays and hands out pointers into them, copying
 * again only when a version counter has moved. The active list has one copy, for the room asked
 * for last; object lists have one each, keyed by the list's address. A change to a list goes
 * unseen until its counter changes. Null entries around the copies let a walk look ahead without a
 * bounds check.
 */
#include "runner/instance/active_walk.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "runner/instance/object.h"
#include "runner/instance/walk_array.h"

uint64_t g_ActiveListVersion = 0;
uint64_t g_ObjectListVersion = 0;
uint64_t g_InstanceLifeWrites = 0;

namespace {

WalkArray<CInstance*> s_list;
size_t s_count = 0;  // the list's own entries; the empty ones follow
const SRoomInstances* s_room = nullptr;
// Differs from the counter's starting 0, so the first call copies.
uint64_t s_version = ~uint64_t(0);

struct SObjectListCopy {
    WalkArray<CInstance*> insts;
    WalkArray<SInstanceNode*> nodes;
    size_t count = 0;
    uint64_t version = ~uint64_t(0);
    SListWalkRecord record;
    CFetchChoice fetch;
    // Walks under way, counted through the pointer handed out; while it is not 0 the arrays must
    // outlive a new copy.
    uint32_t walking = 0;
    // The arrays of earlier takings, while walks may still be in them.
    std::vector<WalkArray<CInstance*>> keptInsts;
    std::vector<WalkArray<SInstanceNode*>> keptNodes;
};
// By list: the few objects whose events a pass runs each keep their copy.
std::unordered_map<const SInstanceLinkedList*, SObjectListCopy> s_objectLists;

}  // namespace

SListCopy<CInstance*> ActiveListInOrder(SRoomInstances* room)
{
    // The room is compared too, as the version alone does not tell two rooms apart.
    if (room != s_room || g_ActiveListVersion != s_version) {
        s_list.resize(static_cast<size_t>(room->m_Active.count > 0 ? room->m_Active.count : 0) + 2 * WALK_AHEAD + 1);
        std::fill_n(s_list.begin(), WALK_AHEAD, nullptr);
        size_t end = WALK_AHEAD;
        for (CInstance* inst = room->m_Active.head; inst; inst = inst->i_activenext) {
            if (end == s_list.size()) [[unlikely]]
                s_list.resize(2 * end);
            s_list[end++] = inst;
        }
        s_count = end - WALK_AHEAD;
        // The array is reused, so the entries past the end may hold old pointers and must be
        // cleared.
        s_list.resize(end + WALK_AHEAD + 1);
        std::fill(s_list.begin() + ptrdiff_t(end), s_list.end(), nullptr);
        s_room = room;
        s_version = g_ActiveListVersion;
    }
    return {s_list.data() + WALK_AHEAD, s_count};
}

SObjectListWalk ObjectListInOrder(const SInstanceLinkedList& list)
{
    // The map does not move its elements when it grows, so pointers handed out for other lists
    // stay valid.
    SObjectListCopy& copy = s_objectLists[&list];
    if (copy.version != g_ObjectListVersion) {
        // A walk begun earlier may still be reading these arrays, so they are set aside and fresh
        // ones filled.
        if (copy.walking) {
            copy.keptInsts.push_back(std::move(copy.insts));
            copy.keptNodes.push_back(std::move(copy.nodes));
            copy.insts = {};
            copy.nodes = {};
        }
        // Written in place, the count only a first guess at the room needed.
        const size_t room = static_cast<size_t>(list.count > 0 ? list.count : 0) + WALK_AHEAD + 1;
        copy.insts.resize(room);
        copy.nodes.resize(room);
        size_t count = 0;
        for (SInstanceNode* n = list.head; n; n = n->next) {
            if (count == copy.insts.size()) [[unlikely]] {
                copy.insts.resize(2 * count);
                copy.nodes.resize(2 * count);
            }
            copy.insts[count] = n->inst;
            copy.nodes[count] = n;
            ++count;
        }
        copy.count = count;
        copy.insts.resize(count + WALK_AHEAD + 1);
        copy.nodes.resize(count + WALK_AHEAD + 1);
        std::fill(copy.insts.begin() + ptrdiff_t(count), copy.insts.end(), nullptr);
        std::fill(copy.nodes.begin() + ptrdiff_t(count), copy.nodes.end(), nullptr);
        copy.version = g_ObjectListVersion;
        // The record belongs to the old copy and starts again; the fetch choice is carried over.
        copy.record = SListWalkRecord();
    }
    return {copy.insts.data(), copy.nodes.data(), copy.count, &copy.record, &copy.fetch, &copy.walking};
}

// Releases only the arrays set aside, so call it once no walk is left in them. The current copy
// stays for reuse.
void ObjectListWalksLeft(const SInstanceLinkedList& list)
{
    auto it = s_objectLists.find(&list);
    if (it == s_objectLists.end()) return;
    it->second.keptInsts.clear();
    it->second.keptNodes.clear();
}
