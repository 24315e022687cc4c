// Instances entering and leaving a room and moving between its two lists.
#include <cstdint>
#include <vector>

#include "runner/core/gc.h"
#include "runner/core/gc_let_go.h"
#include "runner/core/hash_map.h"
#include "runner/core/object_base.h"
#include "runner/core/object_table.h"
#include "runner/core/populate_ahead.h"
#include "runner/instance/collision.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_move.h"
#include "runner/physics/physics_instance.h"
#include "runner/instance/int_hash.h"
#include "runner/instance/object.h"
#include "runner/instance/room_instances.h"
#include "runner/layer/layer.h"
#include "runner/layer/room_layers.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_table.h"

// Puts instances into a room and takes them out, keeping the room's lists, its layers, the id
// table, the collector's roots and the collision data in step. Each way of adding ends in
// SettlePlaced, after the instance has a root, a list, an id and a layer. Collector roots go in
// one at a time or are gathered in an SRoomRootRun, which must be flushed with
// Room_AddCollectorRoots. Destroying and deactivating are flags set beforehand: RemoveMarked and
// UpdateActive later walk both lists and act on them.
int g_CollisionTreeDiscards = 0;
int g_CollisionTreeRebuilds = 0;
// Dropping the tree first spares each removal its own walk of the tree.
void CollisionTree_Discard()
{
    ++g_CollisionTreeDiscards;
    delete g_tree;
    g_tree = nullptr;
}
void CollisionTree_Rebuild(CRoom*)
{
    ++g_CollisionTreeRebuilds;
    RebuildTree(false);
}

void Room_AddCollectorRoot(VXObjectBase* obj)
{
    if (!g_fGarbageCollection) return;
    // An open promotion may already count the object one generation older.
    const int gen = GCEffectiveGeneration(obj);
    // An object whose generation equals GC_NUM_GENERATIONS has no table of its own, so it is
    // clamped to the oldest one and the loop stays inside g_GCGens.
    const int top = gen < GC_NUM_GENERATIONS ? gen : GC_NUM_GENERATIONS - 1;
    for (int g = 0; g <= top; ++g) g_GCGens[g].AddRoot(obj);
}

namespace {

// Two pointer arrays and one byte array share the block: with 8-byte pointers, 100 entries take
// 1700 bytes. Allocation and release both use this sum, so they agree on the size.
size_t RootRunBytes(int capacity) { return (2 * sizeof(VXObjectBase*) + 1) * size_t(capacity); }

}  // namespace

SRoomRootRun::SRoomRootRun(int n)
{
    // Returning early here, or on a failed allocation, is harmless: Room_NoteCollectorRoot finds
    // count equal to capacity and sends each object straight to the tables.
    if (n <= 0 || !g_fGarbageCollection) return;
    auto* block = static_cast<char*>(Memory_AllocFresh(RootRunBytes(n)));
    if (!block) return;
    objs = reinterpret_cast<VXObjectBase**>(block);
    sorted = objs + n;
    // The bytes come last so that both pointer arrays stay aligned.
    tops = reinterpret_cast<int8_t*>(sorted + n);
    capacity = n;
}

SRoomRootRun::~SRoomRootRun()
{
    if (objs) Memory_FreeFresh(objs, RootRunBytes(capacity));
}

void Room_NoteCollectorRoot(SRoomRootRun& run, VXObjectBase* obj)
{
    if (!g_fGarbageCollection) return;
    // A full run loses nothing: the surplus object is entered in the tables at once, while those
    // already noted wait for the flush.
    if (run.count == run.capacity) {
        Room_AddCollectorRoot(obj);
        return;
    }
    // Read and marked now, while the object is fresh in the cache, as CGCGeneration::AddRoot
    // marks it; the tables are filled later from the pointers alone.
    obj->m_objFlags |= OBJF_GC_ROOT_ENTRY;
    g_slotObjects.ForgetPlain(obj->m_tableIndex);
    const int gen = GCEffectiveGeneration(obj);
    const int top = gen < GC_NUM_GENERATIONS ? gen : GC_NUM_GENERATIONS - 1;
    run.objs[run.count] = obj;
    run.tops[run.count++] = int8_t(top);
    if (top > run.highest) run.highest = top;
}

void Room_AddCollectorRoots(SRoomRootRun& run)
{
    const int count = run.count;
    if (!g_fGarbageCollection || count == 0) return;
    std::vector<VXObjectBase*> older;
    std::vector<int> starts;
    // Each object goes into every generation's table up to its own, as Room_AddCollectorRoot:
    // all of them into the youngest.
    for (int g = 0; g <= run.highest; ++g) {
        VXObjectBase* const* into = run.objs;
        int n = count;
        // Tops of 0, 2 and 1 show the filter: generation 0 takes all three objects, generation 1
        // the second and third, generation 2 the second alone.
        if (g > 0) {
            older.clear();
            for (int k = 0; k < count; ++k)
                if (g <= run.tops[k]) older.push_back(run.objs[k]);
            into = older.data();
            n = int(older.size());
        }
        if (n == 0) continue;
        auto* roots = g_GCGens[g].m_roots;
        roots->Reserve(roots->GetUsedCount() + n);
        // Taken in the order of their places in the table, by a counting sort on each entry's
        // home: the table is walked once from end to end instead of a cache line missed per root.
        const int mask = roots->m_indexMask;
        int shift = 0;
        while ((mask >> shift) >= 4096) ++shift;
        const int buckets = (mask >> shift) + 1;
        starts.assign(size_t(buckets) + 1, 0);
        auto home = [&](VXObjectBase* o) { return size_t((CHashMapCalculateHash(o) & mask) >> shift); };
        // Counting one slot higher makes the running sum yield each bucket's first position. Homes
        // 2, 0, 2 in four buckets count as 0, 1, 0, 2, 0 and sum to 0, 1, 1, 3, 3, so the objects
        // land at 1, 0 and 2.
        for (int k = 0; k < n; ++k) ++starts[home(into[k]) + 1];
        for (int b = 0; b < buckets; ++b) starts[size_t(b) + 1] += starts[size_t(b)];
        for (int k = 0; k < n; ++k) run.sorted[starts[home(into[k])]++] = into[k];
        for (int k = 0; k < n; ++k) roots->Insert(run.sorted[k], run.sorted[k]);
    }
    // Emptied so the run can be filled again without entering the same objects twice.
    run.count = 0;
    run.highest = 0;
}

namespace {

// Past this many removals in one pass the tree is rebuilt once instead of updated each time.
constexpr int MARKED_TREE_REBUILD = 250;

void ForgetId(CInstance* inst)
{
    if (CInstance::ms_ID2Instance) CInstance::ms_ID2Instance->DeleteValue(inst->i_id, inst);
}

}  // namespace

// With a run given, the instance's root is merely noted, and the caller has to flush the run
// afterwards; with null it is entered immediately.
void CRoom::PlaceNew(CInstance* inst, CLayer* layer, SRoomRootRun* roots)
{
    if (roots) Room_NoteCollectorRoot(*roots, inst);
    else Room_AddCollectorRoot(inst);
    AddActive(inst);
    inst->SetID(inst->i_id, true);
    if (layer) CLayerManager::AddInstanceToLayer(this, layer, inst);
    else CLayerManager::AddInstance(this, inst);
    SettlePlaced(inst);
}

void CRoom::PlaceRecorded(CInstance* inst, SRoomRootRun& roots)
{
    Room_NoteCollectorRoot(roots, inst);
    AddActive(inst);
    // Made just now, so in the id table under no id yet: no search for an entry to drop.
    Instance_AddFreshId(inst);
    CLayerManager::PlaceInstance(this, inst);
    SettlePlaced(inst);
}

void CRoom::SettlePlaced(CInstance* inst)
{
    // An object with neither flag inherits the query flag from the nearest ancestor that has one.
    // The flag is stored on the object itself, so its later instances skip the walk up the
    // parents.
    if (CObjectKV* obj = inst->i_object;
        obj && !(obj->m_flags & (OBJFLAG_COLLISION_EVENTS | OBJFLAG_QUERY_COLLISION))) {
        for (CObjectKV* up = obj->m_pParent; up; up = up->m_pParent)
            if (up->m_flags & (OBJFLAG_COLLISION_EVENTS | OBJFLAG_QUERY_COLLISION)) {
                obj->m_flags |= OBJFLAG_QUERY_COLLISION;
                Instance_RefreshCollidesOf(obj);
                break;
            }
    }
    CollisionMarkDirty(inst);
    if (m_pPhysics) Physics_CreateInstanceBody(inst, m_pPhysics);
}

CInstance* CRoom::AddInstance(float x, float y, int object)
{
    CInstance* inst = CInstance::Alloc(x, y, ++room_maxid, object, true);
    PlaceNew(inst, nullptr);
    return inst;
}

CInstance* CRoom::AddInstance(float x, float y, int depth, int object)
{
    CInstance* inst = CInstance::Alloc(x, y, ++room_maxid, object, true);
    inst->i_depth = float(depth);
    PlaceNew(inst, nullptr);
    return inst;
}

CInstance* CRoom::AddInstance(float x, float y, CLayer* layer, int object)
{
    // Checked before room_maxid is raised, so a null layer uses up no id.
    if (!layer) return nullptr;
    CInstance* inst = CInstance::Alloc(x, y, ++room_maxid, object, true);
    inst->i_depth = float(layer->m_depth);
    PlaceNew(inst, layer);
    return inst;
}

void CRoom::AddInstance(CInstance* inst) { PlaceNew(inst, nullptr); }

void CRoom::DropFromListsAndMaps(CInstance* inst, bool active)
{
    if (active) RemoveActive(inst);
    else RemoveDeactive(inst);
}

// The list is told by the committed mark, not by the deactivated flag: an instance deactivated or
// reactivated during this step is still in its former list until UpdateActive moves it.
namespace {
bool InDeactiveList(const CInstance* inst) { return (inst->i_flags & INSTF_IN_DEACTIVE_LIST) != 0; }
}  // namespace

// Without the collector the instance is freed here and the caller's pointer is dead on return.
// With it, the memory is left to the collector, and removeFromCollector decides whether the root
// is let go as well.
void CRoom::DeleteInstance(CInstance* inst, bool removeFromCollector)
{
    CLayerManager::RemoveInstance(this, inst);
    ForgetId(inst);
    const bool deactivated = InDeactiveList(inst);
    if (g_fGarbageCollection) {
        inst->DisconnectFromLists();
        if (removeFromCollector) GCLetGoRoot(inst);
        DropFromListsAndMaps(inst, !deactivated);
    } else {
        DropFromListsAndMaps(inst, !deactivated);
        delete inst;
    }
}

// Takes the instance out of the room but neither frees it nor lets go of its root, so it can live
// on outside this room.
void CRoom::RemovePersistentInstance(CInstance* inst)
{
    CLayerManager::RemoveInstance(this, inst);
    ForgetId(inst);
    RemoveFromActiveLists(inst);
    DropFromListsAndMaps(inst, !InDeactiveList(inst));
}

// Undoes just the list membership and the collector root; layer and id entries are not touched
// here.
void CRoom::RemoveDeadInstance(CInstance* inst)
{
    DropFromListsAndMaps(inst, !InDeactiveList(inst));
    GCLetGoRoot(inst);
}

void CRoom::CleanPersistent()
{
    for (CInstance* inst = m_Active.head; inst;) {
        CInstance* next = inst->i_activenext;
        if (inst->i_flags & INSTF_PERSISTENT) Perform_Event(inst, inst, ev_cleanup, 0);
        inst = next;
    }
}

void CRoom::RemoveMarked()
{
    // Kept as a copy because the shared count drops with each deletion, and the rebuild at the end
    // must make the same choice as the discard at the start.
    const int marked = CInstance::ms_markedCount;
    if (marked > MARKED_TREE_REBUILD) CollisionTree_Discard();
    if (marked > 0) {
        for (CInstance* inst = m_Active.head; inst && CInstance::ms_markedCount > 0;) {
            // Fetched first, since DeleteInstance unlinks the instance and may free it.
            CInstance* next = inst->i_activenext;
            if (inst->i_flags & INSTF_DESTROYED) {
                g_InstanceChangeDepth.Remove(inst);
                DeleteInstance(inst, true);
                --CInstance::ms_markedCount;
            }
            inst = next;
        }
        // Runs just for what the active list left over: if all 3 marked instances were found
        // there, the count is already 0.
        for (CInstance* inst = m_Deactive.head; inst && CInstance::ms_markedCount > 0;) {
            CInstance* next = inst->i_activenext;
            if (inst->i_flags & INSTF_DESTROYED) {
                g_InstanceChangeDepth.Remove(inst);
                DeleteInstance(inst, true);
                --CInstance::ms_markedCount;
            }
            inst = next;
        }
    }
    if (marked > MARKED_TREE_REBUILD) CollisionTree_Rebuild(this);
    CInstance::ms_markedCount = 0;
}

// An instance moved by the first pass has its deactivated flag clear, so the second pass leaves it
// alone. One deactivated and reactivated between two calls is not moved at all.
void CRoom::UpdateActive()
{
    for (CInstance* inst = m_Deactive.head; inst;) {
        CInstance* next = inst->i_activenext;
        if (!(inst->i_flags & INSTF_DEACTIVATED)) {
            RemoveDeactive(inst);
            AddActive(inst);
            inst->i_flags &= ~INSTF_IN_DEACTIVE_LIST;
            if (inst->i_object) inst->i_object->AddInstance(inst);
            CLayerManager::UpdateInstanceActivation(this, inst);
        }
        inst = next;
    }
    for (CInstance* inst = m_Active.head; inst;) {
        CInstance* next = inst->i_activenext;
        if (inst->i_flags & INSTF_DEACTIVATED) {
            RemoveActive(inst);
            AddDeactive(inst);
            if (inst->i_object) inst->i_object->RemoveInstance(inst);
            // Changed together with the list, since the removal functions choose the list to
            // unlink from by this mark.
            inst->i_flags |= INSTF_IN_DEACTIVE_LIST;
            CLayerManager::UpdateInstanceActivation(this, inst);
        }
        inst = next;
    }
}

// Empties the list from its head, persistent instances included; any that should survive must be
// taken out beforehand. RemoveActive has to advance the head, or the loop would not end.
void CRoom::ClearInstances()
{
    while (CInstance* inst = m_Active.head) {
        CLayerManager::RemoveInstance(this, inst);
        ForgetId(inst);
        RemoveFromActiveLists(inst);
        RemoveActive(inst);
        if (g_fGarbageCollection) {
            inst->DisconnectFromLists();
            GCLetGoRoot(inst);
        } else {
            delete inst;
        }
    }
    m_Active.count = 0;
}

void CRoom::ClearDeactiveInstances()
{
    while (CInstance* inst = m_Deactive.head) {
        CLayerManager::RemoveInstance(this, inst);
        ForgetId(inst);
        // Unlinked before the delete below, as the next turn reads the head again.
        RemoveDeactive(inst);
        if (g_fGarbageCollection) {
            inst->DisconnectFromLists();
            GCLetGoRoot(inst);
        } else {
            delete inst;
        }
    }
    m_Deactive.count = 0;
}
