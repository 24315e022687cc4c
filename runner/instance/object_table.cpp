// The object table: definitions by index, their names, and the preparation of every event table
// once all definitions are read.
#include <cstdio>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/timing.h"
#include "runner/instance/event.h"
#include "runner/instance/int_hash.h"
#include "runner/instance/object.h"

Hash* g_ObjectHash = nullptr;
int g_ObjectNumber = 0;
int g_DummyObjectIndex = -1;

namespace {

constexpr int OBJECT_BUCKETS = 512;
constexpr int MAX_PARENT_INDEX = 99999;

template <class F>
void ForEachObject(F&& f)
{
    if (!g_ObjectHash) return;
    for (int b = 0; b < g_ObjectHash->BucketCount(); ++b)
        for (Hash::Node* n = g_ObjectHash->BucketAt(b).head; n; n = n->next) f(static_cast<CObjectKV*>(n->value));
}

// A chain that comes back to the object it started from is cut at that object, so that no walk
// by parent index can loop; the game data is refused.
bool CutParentCycles()
{
    bool ok = true;
    ForEachObject([&](CObjectKV* obj) {
        int steps = g_ObjectNumber + 1;
        for (int p = obj->m_parentIndex; p >= 0 && p <= MAX_PARENT_INDEX && steps-- > 0;) {
            if (p == obj->m_index) {
                if (rel_csol)
                    rel_csol->Output("Object \"%s\" (%d) is its own ancestor: its parent chain forms a cycle; parent %d ignored\n",
                                     obj->m_pName ? obj->m_pName : "", obj->m_index, obj->m_parentIndex);
                obj->m_parentIndex = -1;
                ok = false;
                break;
            }
            CObjectKV* o = Object_Lookup(p);
            if (!o) break;
            p = o->m_parentIndex;
        }
    });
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
    g_ObjectHash->DeleteValue(index, obj);
    delete obj;
    return true;
}

bool PatchParents()
{
    bool ok = CutParentCycles();
    ForEachObject([](CObjectKV* obj) {
        int p = obj->m_parentIndex;
        if (p < 0 || p > MAX_PARENT_INDEX) return;
        CObjectKV* parent = Object_Lookup(p);
        if (!parent) return;
        obj->m_pParent = parent;
        parent->m_pChildren->Insert(obj->m_index, obj);
    });
    int64_t start = Timing_Time();
    ForEachObject([](CObjectKV* obj) { obj->CopyParentEvents(); });
    ForEachObject([](CObjectKV* obj) { obj->ExpandCollisionEvents(); });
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
    Object_FreeEventCache();
}
