// The object table: definitions by index, their names, and the preparation of every event table
// once all definitions are read.
#include <cstdio>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/timing.h"
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/int_hash.h"
#include "runner/instance/object.h"

Hash* g_ObjectHash = nullptr;
int g_ObjectNumber = 0;
int g_DummyObjectIndex = -1;

namespace {

constexpr int OBJECT_BUCKETS = 512;
constexpr int MAX_PARENT_INDEX = 99999;

// The table's first object of each index, by index: the buckets keep their fixed count (walks
// go in bucket order), so a lookup in a game of a hundred thousand objects would walk a chain of
// hundreds. Indices up to this bound are kept; others are found in the table.
constexpr int kDenseIndices = 1 << 20;
std::vector<CObjectKV*> s_byIndex;

// The slot of an index, after the table took an object at it (it stays behind an earlier one)
// or let one go (the next of the index, if any, takes its place).
void Refresh(int index, CObjectKV* inserted)
{
    if (index < 0 || index >= kDenseIndices) return;
    if (size_t(index) >= s_byIndex.size()) s_byIndex.resize(size_t(index) + 1, nullptr);
    CObjectKV*& slot = s_byIndex[size_t(index)];
    if (!inserted) slot = static_cast<CObjectKV*>(g_ObjectHash->Find(index));
    else if (!slot) slot = inserted;
}

template <class F>
void ForEachObject(F&& f)
{
    if (!g_ObjectHash) return;
    for (int b = 0; b < g_ObjectHash->BucketCount(); ++b)
        for (Hash::Node* n = g_ObjectHash->BucketAt(b).head; n; n = n->next) f(static_cast<CObjectKV*>(n->value));
}

CObjectKV* ParentOf(const CObjectKV* obj)
{
    int p = obj->m_parentIndex;
    return p >= 0 && p <= MAX_PARENT_INDEX ? Object_Lookup(p) : nullptr;
}

// Every object in table order (buckets, then insertion order).
std::vector<CObjectKV*> TableOrder()
{
    std::vector<CObjectKV*> order;
    ForEachObject([&](CObjectKV* obj) { order.push_back(obj); });
    return order;
}

// A chain that comes back to where it has been is cut at the member of the cycle that comes
// first in table order, so that no walk by parent index can loop; the game data is refused.
// Each object is walked once: a walk stops at an object an earlier walk finished.
bool CutParentCycles(const std::vector<CObjectKV*>& order)
{
    bool ok = true;
    std::unordered_map<const CObjectKV*, int> rank;  // table position
    rank.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) rank[order[i]] = int(i);
    std::unordered_map<const CObjectKV*, uint8_t> state;  // 1 on the current walk, 2 finished
    state.reserve(order.size());
    std::vector<CObjectKV*> walk;
    for (CObjectKV* start : order) {
        walk.clear();
        CObjectKV* o = start;
        while (o && !state.count(o)) {
            state[o] = 1;
            walk.push_back(o);
            o = ParentOf(o);
        }
        if (o && state[o] == 1) {
            auto first = std::find(walk.begin(), walk.end(), o);
            CObjectKV* cut = *std::min_element(
                first, walk.end(), [&](const CObjectKV* a, const CObjectKV* b) { return rank[a] < rank[b]; });
            if (rel_csol)
                rel_csol->Output(
                    "Object \"%s\" (%d) is its own ancestor: its parent chain forms a cycle; parent %d ignored\n",
                    cut->m_pName ? cut->m_pName : "", cut->m_index, cut->m_parentIndex);
            cut->m_parentIndex = -1;
            ok = false;
        }
        for (CObjectKV* w : walk) state[w] = 2;
    }
    return ok;
}

}  // namespace

void Object_Init()
{
    if (!g_ObjectHash) g_ObjectHash = new Hash(OBJECT_BUCKETS);
    g_ObjectNumber = 0;
}

CObjectKV* Object_Lookup(int index)
{
    if (index >= 0 && size_t(index) < s_byIndex.size()) return s_byIndex[size_t(index)];
    if (index >= 0 && index < kDenseIndices) return nullptr;
    return g_ObjectHash ? static_cast<CObjectKV*>(g_ObjectHash->Find(index)) : nullptr;
}

bool Object_Exists(int index) { return Object_Lookup(index) != nullptr; }

const char* Object_Name(int index)
{
    CObjectKV* o = Object_Lookup(index);
    if (!o) return "<undefined>";
    return o->m_pName ? o->m_pName : "";
}

int Object_Find(const char* name)
{
    int found = -1;
    if (!name) return -1;
    ForEachObject([&](CObjectKV* o) {
        if (found < 0 && o->m_pName && std::strcmp(o->m_pName, name) == 0) found = o->m_index;
    });
    return found;
}

void Object_Insert(CObjectKV* object)
{
    if (!g_ObjectHash) Object_Init();
    g_ObjectHash->Insert(object->m_index, object);
    Refresh(object->m_index, object);
    if (object->m_index >= g_ObjectNumber) g_ObjectNumber = object->m_index + 1;
}

int Object_Add()
{
    int index = g_ObjectNumber;
    CObjectKV* obj = new CObjectKV(index);
    char name[64];
    std::snprintf(name, sizeof name, "__VXInternalObject__%d", index);
    obj->SetName(name);
    Object_Insert(obj);
    return index;
}

void CreateDummyObject() { g_DummyObjectIndex = Object_Add(); }

void Object_Prepare()
{
    if (init_csol) init_csol->Output("Preparing %d objects:\n", g_ObjectNumber);
}

bool Object_Delete(int index)
{
    CObjectKV* obj = Object_Lookup(index);
    if (!obj) return true;
    // Live instances of it or of a descendant still point at its lists and events: freeing it
    // under them would leave every one of them reading freed memory, so it stays until they go.
    if (obj->m_InstancesRecursive.count > 0) return false;
    g_ObjectHash->DeleteValue(index, obj);
    Refresh(index, nullptr);
    delete obj;
    return true;
}

bool PatchParents()
{
    const std::vector<CObjectKV*> order = TableOrder();
    bool ok = CutParentCycles(order);
    std::vector<CObjectKV*> roots;
    for (CObjectKV* obj : order) {
        CObjectKV* parent = ParentOf(obj);
        if (!parent) {
            roots.push_back(obj);
            continue;
        }
        obj->m_pParent = parent;
        parent->m_pChildren->Insert(obj->m_index, obj);
    }
    int64_t start = Timing_Time();
    // Parents before children: each table then takes only its parent's, which is complete.
    std::vector<CObjectKV*> down = roots;
    for (size_t i = 0; i < down.size(); ++i) {
        if (!down[i]->InheritFromParent()) return false;
        down[i]->m_pChildren->ForEach([&](int, CObjectKV*& child) { down.push_back(child); });
    }
    for (CObjectKV* obj : order)
        if (!obj->ExpandCollisionEvents()) return false;
    if (rel_csol) rel_csol->Output("Collision Event time(microsecs)=%ld\n", static_cast<long>(Timing_Time() - start));
    return ok;
}

void Object_ClearAllInstanceInfo()
{
    ForEachObject([](CObjectKV* obj) { obj->ClearInstanceInfo(); });
}

void FINALIZE_Object_Class() {}

void FINALIZE_Object_Main()
{
    // An instance may outlive the game (a persistent one carried out of the last room waits
    // for the collector): every instance still linked to a definition, the dummy object's
    // included, is unlinked first, so no later free reaches a definition that is gone.
    if (g_ObjectHash) {
        std::unordered_set<CInstance*> linked;
        ForEachObject([&](CObjectKV* obj) {
            for (SInstanceNode* n = obj->m_Instances.head; n; n = n->next) linked.insert(n->inst);
            for (SInstanceNode* n = obj->m_InstancesRecursive.head; n; n = n->next) linked.insert(n->inst);
        });
        for (CInstance* inst : linked) inst->DisconnectFromLists();
        ForEachObject([](CObjectKV* obj) { obj->ClearInstanceInfo(); });
    }
    if (g_DummyObjectIndex >= 0) Object_Delete(g_DummyObjectIndex);
    g_DummyObjectIndex = -1;
    g_ObjectNumber = 0;
    if (!g_ObjectHash) return;
    // Children's maps point at their ancestors' events: empty every map of inherited entries
    // before any definition (and the events it owns) goes.
    ForEachObject([](CObjectKV* obj) { obj->ClearParentEvents(); });
    ForEachObject([](CObjectKV* obj) { delete obj; });
    delete g_ObjectHash;
    g_ObjectHash = nullptr;
    std::vector<CObjectKV*>().swap(s_byIndex);
    Object_FreeEventCache();
}
