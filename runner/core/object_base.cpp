/*
 * Manages the life of script objects and the storage of their variables, which sit in a slot array
 * indexed by id, in a map from id to a separately allocated cell, or both. Alloc takes an object
 * from its kind's free list or constructs one, then enters it in the object table and gives it a
 * generation. Access by name first resolves the name to an id and then goes to the slot or the
 * map. The marking methods stamp objects with the current counter and set their bit in a bitmap.
 * The static Free releases the table entry and pools or deletes the object, while the static
 * ThreadFree tears down the variables and queues pooled kinds on a separate list.
 */
#include "runner/core/object_base.h"

#include <cstring>
#include <new>
#include <typeinfo>

#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/object_table.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/core/value_pool.h"
#include "runner/core/variable_names.h"
#include "runner/core/variable_table.h"

VXObjectBase* VXObjectBase::ms_pFreeList[OBJKIND_COUNT];
// Starts at 1 because new objects carry a mark stamp of 0: with a counter of 0 they would look
// already marked, and Mark4GC would skip them.
int32_t VXObjectBase::ms_currentCounter = 1;
void (*VXObjectBase::ms_regexRelease)(void*) = nullptr;
void (*VXObjectBase::ms_instanceCellsDropped)(VXObjectBase*) = nullptr;
bool g_ShouldDispose = true;
bool g_fIsJSProject = false;

namespace {

// Objects of these kinds go back to a free list when freed. The static Free and ThreadFree must
// agree on the set, so both ask here.
inline bool IsPooledKind(int kind)
{
    return kind == OBJKIND_STRUCT || kind == OBJKIND_ACCESSOR || kind == OBJKIND_NATIVE_PROPERTY;
}

// A plain base object of a kind that has no pool has no class of its own to delete it.
inline bool IsPlainBase(VXObjectBase* obj) { return typeid(*obj) == typeid(VXObjectBase); }

// Context-stack frame for stores into an object, so the barrier sees the right container.
struct ContextFrame {
    explicit ContextFrame(VXObjectBase* obj) { PushContextStack(obj); }
    ~ContextFrame() { PopContextStack(1); }
};

void ReleaseRegex(VXObjectBase* obj)
{
    if (VXObjectBase::ms_regexRelease) {
        if (obj->m_regexCode) VXObjectBase::ms_regexRelease(obj->m_regexCode);
        if (obj->m_regexStudy) VXObjectBase::ms_regexRelease(obj->m_regexStudy);
    }
    // Cleared because an object can pass here twice, once in FreeVars and again in its destructor.
    obj->m_regexCode = nullptr;
    obj->m_regexStudy = nullptr;
}

RValue* FindInMap(VXVarMap* map, int id)
{
    if (!map) return nullptr;
    // The map stores pointers to cells, so Find answers the address of such a pointer. The cell
    // itself stays put when the map's table changes.
    RValue** cell = map->Find(id);
    return cell ? *cell : nullptr;
}

bool IsCallableValue(const RValue* v)
{
    return KIND_RValue(v) == VALUE_OBJECT && v->pObj && v->pObj->m_objectKind == OBJKIND_SCRIPTREF;
}

// The variable of the name on the object or along its prototype chain, without creating any.
RValue* FindAlongChain(VXObjectBase* obj, const char* name)
{
    int id = Code_Variable_Find_Slot_From_Name(obj, name);
    if (id < 0) return nullptr;
    // The same id is tried on each object of the chain. The bound of 1000 ends the walk when
    // prototypes form a loop, and an unset cell does not hide a set one further along.
    for (int depth = 0; obj && depth < 1000; obj = obj->m_protoObject, ++depth) {
        RValue* cell = FindInMap(obj->m_valueMap, id);
        if (cell && KIND_RValue(cell) != VALUE_UNSET) return cell;
    }
    return nullptr;
}

RValue CopyOrUnset(const RValue* src)
{
    RValue out = MakeUnset();
    if (src) COPY_RValue(&out, src);
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and destruction

VXObjectBase::VXObjectBase(int numVars, int newValueKind)
    : m_slotValues(nullptr),
      m_poolNext(nullptr),
      m_poolPrev(nullptr),
      m_protoObject(nullptr),
      m_regexCode(nullptr),
      m_regexStudy(nullptr),
      m_classTag(nullptr),
      m_getOwnHook(nullptr),
      m_deleteHook(nullptr),
      m_defineOwnHook(nullptr),
      m_valueMap(nullptr),
      m_weakRefList(nullptr),
      m_weakRefCount(0),
      m_generation(0),
      m_objFlags(OBJF_EXTENSIBLE),
      m_slotCapacity(static_cast<uint32_t>(numVars)),
      m_tableIndex(-1),
      m_markStamp(0),
      m_slotCount(static_cast<uint32_t>(numVars)),
      m_birthStamp(ms_currentCounter),
      m_vmWord(0),
      m_objectKind(OBJKIND_STRUCT),
      m_newValueKind(newValueKind),
      m_mapWord(0)
{
}

VXObjectBase::~VXObjectBase()
{
    // The map is detached before its values are released, so code reached through those releases
    // finds an object without variables. After FreeVars there is either no map or an emptied one,
    // so nothing is released twice.
    if (m_valueMap) {
        VXVarMap* map = m_valueMap;
        m_valueMap = nullptr;
        for (int i = 0; i < map->GetTableSize(); ++i) {
            if (!map->IsUsed(i)) continue;
            RValue* cell = map->At(i).v;
            // Two steps for each variable: FREE_RValue releases what the value holds, FreeRValue
            // gives back the cell. Skipping the first would lose the value along with its cell.
            FREE_RValue(cell);
            FreeRValue(cell, nullptr);
        }
        delete map;
    }
    if (m_slotValues) {
        for (uint32_t i = 0; i < m_slotCapacity; ++i) FREE_RValue(&m_slotValues[i]);
        VXFree(m_slotValues);
        m_slotValues = nullptr;
    }
    VXFree(m_weakRefList);
    m_weakRefList = nullptr;
    m_weakRefCount = 0;
    m_protoObject = nullptr;
    ReleaseRegex(this);
}

VXObjectBase* VXObjectBase::Alloc(unsigned numVars, int newValueKind, int kind, bool withArray)
{
    // A kind outside the table has no free list and always gets a newly constructed object.
    VXObjectBase* obj = (kind >= 0 && kind < OBJKIND_COUNT) ? ms_pFreeList[kind] : nullptr;
    if (obj) {
        ms_pFreeList[kind] = obj->m_poolNext;
        if (ms_pFreeList[kind]) ms_pFreeList[kind]->m_poolPrev = nullptr;
        if (obj->m_slotCapacity < numVars) {
            obj->m_slotCapacity = numVars;
            if (withArray && obj->m_slotValues)
                obj->m_slotValues = static_cast<RValue*>(VXRealloc(obj->m_slotValues, sizeof(RValue) * numVars));
        }
        obj->m_slotCount = numVars;
        obj->m_newValueKind = newValueKind;
        obj->m_objectKind = kind;
        obj->m_poolNext = nullptr;
        obj->m_poolPrev = nullptr;
        obj->m_protoObject = nullptr;
        // A recycled object is a fresh one: it must not answer through the class or hooks of the
        // String, Array or Arguments object it used to be (objects freed by the free thread reach
        // the pool without passing through Free).
        obj->m_classTag = nullptr;
        obj->m_getOwnHook = nullptr;
        obj->m_deleteHook = nullptr;
        obj->m_defineOwnHook = nullptr;
        if (newValueKind != VALUE_UNDEFINED && obj->m_slotValues)
            for (unsigned i = 0; i < numVars; ++i) obj->m_slotValues[i].kind = static_cast<uint32_t>(newValueKind);
    } else {
        obj = new VXObjectBase(static_cast<int>(numVars), newValueKind);
        obj->m_objectKind = kind;
    }
    if (withArray && !obj->m_slotValues) {
        // A request for 0 variables still allocates one element, because a non-null m_slotValues
        // is what marks an object as having slots. The capacity stays 0, so id 0 on such an object
        // goes to the map and not to the spare element.
        obj->m_slotValues = static_cast<RValue*>(VXAlloc(sizeof(RValue) * (numVars ? numVars : 1)));
        std::memset(static_cast<void*>(obj->m_slotValues), 0, sizeof(RValue) * (numVars ? numVars : 1));
        obj->m_slotCapacity = numVars;
        if (newValueKind != VALUE_UNDEFINED)
            for (unsigned i = 0; i < numVars; ++i) obj->m_slotValues[i].kind = static_cast<uint32_t>(newValueKind);
    }
    // The table index comes first: the range update and the plain note below both record the
    // generation against it.
    obj->m_tableIndex = g_slotObjects.allocSlot(obj);
    obj->m_generation = GetNewObjGCGen();
    obj->m_birthStamp = ms_currentCounter;
    // A pooled object keeps its root-entry mark: only the sweep may decide it is in no root map.
    obj->m_objFlags = OBJF_EXTENSIBLE | (obj->m_objFlags & OBJF_GC_ROOT_ENTRY);
    if (g_fGarbageCollection) {
        GC_UpdateRange(obj->m_generation, obj->m_tableIndex);
        // A method is freed at once on the main thread; any other base object in no root map and
        // without weak references needs nothing there but its table index.
        if (kind != OBJKIND_SCRIPTREF && !(obj->m_objFlags & OBJF_GC_ROOT_ENTRY) && !obj->m_weakRefList &&
            IsPlainBase(obj))
            g_slotObjects.NotePlain(obj->m_tableIndex, obj->m_generation);
        GCNoteBirth(obj);
    }
    return obj;
}

// ---------------------------------------------------------------------------------------------
// Variables by id

RValue* VXObjectBase::NewCell(int id)
{
    // Does not look for an existing cell, so the caller must know that the id is not in the map.
    // The map must exist too. Each field is set by hand, with m_newValueKind as the kind of a
    // variable not yet assigned.
    RValue* cell = GetRValue();
    cell->v64 = 0;
    cell->flags = 0;
    cell->kind = static_cast<uint32_t>(m_newValueKind);
    m_valueMap->Insert(id, cell);
    return cell;
}

namespace {

constexpr int kMapBatch = 64;

// The pairs from next up to count are allocated but not yet used; entry i of maps belongs with
// entry i of tables.
struct SMapBatch {
    void* maps[kMapBatch];
    void* tables[kMapBatch];
    int next = 0;
    int count = 0;
    int wanted = 0;  // maps the open run may still make into the batch
    bool open = false;
};

// One batch per thread, so taking a prepared pair needs no lock.
thread_local SMapBatch t_mapBatch;

}  // namespace

// m_outer is read before the body sets open, so it tells whether another run was already active on
// this thread. A nested run adds to the same budget: 10 outside and 5 inside make 15 wanted if
// none has been drawn yet.
VarMapRun::VarMapRun(int count) : m_outer(t_mapBatch.open)
{
    t_mapBatch.open = true;
    if (count > 0) t_mapBatch.wanted += count;
}

VarMapRun::~VarMapRun()
{
    // A nested run leaves the spare pairs for the outermost one, which returns whatever was not
    // used and resets the batch.
    if (m_outer) return;
    SMapBatch& batch = t_mapBatch;
    if (batch.next < batch.count) {
        MemoryBatchLock all;
        for (int i = batch.next; i < batch.count; ++i) {
            MemoryManager::Free(batch.maps[i]);
            MemoryManager::Free(batch.tables[i]);
        }
    }
    batch.next = batch.count = batch.wanted = 0;
    batch.open = false;
}

void VXObjectBase::AllocVars()
{
    // The map and its first table are two blocks: one pass through the lock takes both (or a
    // batch of both in a run), and the table is zeroed once, here, where the allocator and the
    // map would each have zeroed it.
    void* map;
    void* table;
    SMapBatch& batch = t_mapBatch;
    // Refills when the prepared pairs are used up and the run still expects maps. For a run of
    // 100, the first call fetches 64 pairs and leaves 36 wanted, the 65th call fetches those 36,
    // and the 101st falls through to a single pair.
    if (batch.next == batch.count && batch.wanted > 0) {
        const int n = batch.wanted < kMapBatch ? batch.wanted : kMapBatch;
        // The batch is marked empty before the allocation, which may throw. count and wanted
        // change only after success, so a failure leaves no entries that could be taken for
        // blocks.
        batch.next = batch.count = 0;
        Memory_AllocPairs(sizeof(VXVarMap), VXVarMap::kFirstTableBytes, n, batch.maps, batch.tables);
        batch.count = n;
        batch.wanted -= n;
    }
    if (batch.next < batch.count) {
        map = batch.maps[batch.next];
        table = batch.tables[batch.next++];
    } else {
        Memory_AllocPair(sizeof(VXVarMap), VXVarMap::kFirstTableBytes, &map, &table);
    }
    std::memset(table, 0, VXVarMap::kFirstTableBytes);
    // The map is constructed in a block from the memory manager, which is why a plain delete can
    // release it later.
    m_valueMap = new (map) VXVarMap(static_cast<VXVarMap::Element*>(table));
    m_mapWord = 0;
}

RValue* VXObjectBase::InternalGetVXVar(int id)
{
    // Finds or creates in the object's own map, without looking at slots or the prototype.
    if (!m_valueMap) AllocVars();
    RValue* cell = FindInMap(m_valueMap, id);
    return cell ? cell : NewCell(id);
}

RValue* VXObjectBase::InternalNewVXVar(int id)
{
    // Skips the search that InternalGetVXVar makes, so it suits ids known to be absent from the
    // object.
    if (!m_valueMap) AllocVars();
    return NewCell(id);
}

RValue* VXObjectBase::InternalReadVXVar(int id)
{
    // A map just made holds nothing to find (an instance's first variable is looked for so).
    if (!m_valueMap) {
        AllocVars();
        return nullptr;
    }
    return FindInMap(m_valueMap, id);
}

RValue* VXObjectBase::InternalGetVXVarRef(int id)
{
    // An id beyond the slot capacity is not an error: it continues to the map. With a capacity of
    // 4, id 3 is a slot and id 4 a map entry.
    if (m_slotValues && id >= 0 && static_cast<uint32_t>(id) < m_slotCapacity) return &m_slotValues[id];
    if (!m_valueMap) AllocVars();
    if (RValue* cell = FindInMap(m_valueMap, id)) return cell;
    if (m_protoObject)
        if (RValue* inherited = FindInMap(m_protoObject->m_valueMap, id)) return inherited;
    return NewCell(id);
}

RValue* VXObjectBase::InternalGetVXVarRefL(int id)
{
    if (m_slotValues && id >= 0 && static_cast<uint32_t>(id) < m_slotCapacity) return &m_slotValues[id];
    if (!m_valueMap) AllocVars();
    if (RValue* cell = FindInMap(m_valueMap, id)) return cell;
    // Unlike InternalGetVXVarRef, an inherited value is copied into a new cell of this object, so
    // writing through the result leaves the prototype alone. Without an inherited value the new
    // cell keeps the default kind.
    RValue* inherited = m_protoObject ? FindInMap(m_protoObject->m_valueMap, id) : nullptr;
    RValue* cell = NewCell(id);
    if (inherited) {
        ContextFrame frame(this);
        COPY_RValue(cell, inherited);
    }
    return cell;
}

void VXObjectBase::AssignVars(const VXObjectBase* source)
{
    // A source without a map leaves the target's variables as they are; it does not empty them.
    // Assigning an object to itself must stop here, since the loop below would release the very
    // cells to be copied.
    if (!source->m_valueMap || source == this) return;
    // The variables the object had are released, not dropped with their cells.
    if (VXVarMap* old = m_valueMap) {
        for (int i = 0; i < old->GetTableSize(); ++i) {
            if (!old->IsUsed(i)) continue;
            FREE_RValue(old->At(i).v);
            FreeRValue(old->At(i).v, nullptr);
        }
        delete old;
    }
    AllocVars();
    // Holders of the old cells must forget them.
    NoteVarCellsDropped();
    ContextFrame frame(this);
    const VXVarMap& from = *source->m_valueMap;
    for (int i = 0; i < from.GetTableSize(); ++i) {
        if (!from.IsUsed(i)) continue;
        RValue* cell = GetRValue();
        cell->v64 = 0;
        COPY_RValue(cell, from.At(i).v);
        m_valueMap->Insert(from.At(i).k, cell);
    }
}

// ---------------------------------------------------------------------------------------------
// Variables by name

RValue* VXObjectBase::FindValue(const char* name)
{
    int id = Code_Variable_Find_Slot_From_Name(this, name);
    // A name without an id gives null, but a known name that this object lacks gets a new cell
    // from InternalGetVXVar. To test for presence without creating anything, use HasValue.
    if (id < 0) return nullptr;
    if (m_slotValues && static_cast<uint32_t>(id) < m_slotCapacity) return &m_slotValues[id];
    return InternalGetVXVar(id);
}

RValue* VXObjectBase::FindOrAllocValue(const char* name)
{
    int id = Code_Variable_FindAlloc_Slot_From_Name(this, name);
    if (id < 0) return nullptr;
    if (m_slotValues && static_cast<uint32_t>(id) < m_slotCapacity) return &m_slotValues[id];
    return InternalGetVXVar(id);
}

bool VXObjectBase::HasValue(const char* name)
{
    // Covers map variables alone: an object with a slot array answers false whatever its slots
    // hold. A cell that exists but is unset counts as absent too.
    if (!m_valueMap || m_slotValues) return false;
    int id = Code_Variable_Find_Slot_From_Name(this, name);
    if (id < 0) return false;
    RValue* cell = FindInMap(m_valueMap, id);
    return cell && KIND_RValue(cell) != VALUE_UNSET;
}

void VXObjectBase::SetProperty(const char* name, bool ownerless, VXPropertyFunc getter, VXPropertyFunc setter,
                               int flags)
{
    // Built-in names keep their built-in id; other names are registered on demand.
    int id = Variable_BuiltIn_Find(name);
    if (id < 0) id = Code_Variable_FindAlloc_Slot_From_Name(this, name);
    RValue* cell =
        (m_slotValues && static_cast<uint32_t>(id) < m_slotCapacity) ? &m_slotValues[id] : InternalGetVXVar(id);
    FREE_RValue(cell);
    VXObjectBase* property = CreateProperty(ownerless ? nullptr : this, getter, setter);
    if (!property) return;
    cell->pObj = property;
    cell->kind = VALUE_OBJECT;
    cell->flags = static_cast<uint32_t>(flags);
    // The pointer was written straight into the cell and not through COPY_RValue, so the container
    // and its new child are reported here.
    DeterminePotentialRoot(this, property);
}

RValue* VXObjectBase::AddTarget(const char* name)
{
    // A non-extensible object refuses existing names as well as new ones. Each Add overload then
    // returns without storing anything and without telling the caller.
    if (!(m_objFlags & OBJF_EXTENSIBLE)) return nullptr;
    int id = Code_Variable_FindAlloc_Slot_From_Name(this, name);
    if (id < 0) return nullptr;
    RValue* cell =
        (m_slotValues && static_cast<uint32_t>(id) < m_slotCapacity) ? &m_slotValues[id] : InternalGetVXVar(id);
    return cell;
}

void VXObjectBase::Add(const char* name, VXObjectBase* obj, int flags)
{
    RValue* cell = AddTarget(name);
    if (!cell) return;
    FREE_RValue(cell);
    cell->pObj = obj;
    cell->kind = VALUE_OBJECT;
    cell->flags = static_cast<uint32_t>(flags);
    DeterminePotentialRoot(this, obj);
}

void VXObjectBase::Add(const char* name, bool b, int flags)
{
    RValue* cell = AddTarget(name);
    if (!cell) return;
    FREE_RValue(cell);
    *cell = MakeBool(b);
    // Flags go in last because the assignment above replaces the whole cell, its flags included.
    // The other overloads that assign a made value depend on the same order.
    cell->flags = static_cast<uint32_t>(flags);
}

// An int is stored as a real, so 3 becomes 3.0. The long long overload is the one that keeps a
// 64-bit integer.
void VXObjectBase::Add(const char* name, int i, int flags) { Add(name, static_cast<double>(i), flags); }

void VXObjectBase::Add(const char* name, double d, int flags)
{
    RValue* cell = AddTarget(name);
    if (!cell) return;
    FREE_RValue(cell);
    *cell = MakeReal(d);
    cell->flags = static_cast<uint32_t>(flags);
}

void VXObjectBase::Add(const char* name, long long v, int flags)
{
    RValue* cell = AddTarget(name);
    if (!cell) return;
    FREE_RValue(cell);
    *cell = MakeInt64(v);
    cell->flags = static_cast<uint32_t>(flags);
}

void VXObjectBase::Add(const char* name, const char* text, int flags)
{
    RValue* cell = AddTarget(name);
    if (!cell) return;
    FREE_RValue(cell);
    VXSetString(cell, text);
    cell->flags = static_cast<uint32_t>(flags);
}

void VXObjectBase::Add(const char* name, void* p, int flags)
{
    RValue* cell = AddTarget(name);
    if (!cell) return;
    FREE_RValue(cell);
    // The bare pointer is stored as it is; nothing here takes over or counts what it points to.
    cell->ptr = p;
    cell->kind = VALUE_PTR;
    cell->flags = static_cast<uint32_t>(flags);
}

void VXObjectBase::Add(const char* name, RValue& v, int flags)
{
    RValue* cell = AddTarget(name);
    if (!cell) return;
    if (cell != &v) {  // adding a variable's own value again must not release it first
        FREE_RValue(cell);
        ContextFrame frame(this);
        COPY_RValue(cell, &v);
    }
    // Applied even when the value is the cell itself, so adding a variable to its own name can be
    // used to change its flags.
    cell->flags = static_cast<uint32_t>(flags);
}

void VXObjectBase::AddNull(const char* name, int flags)
{
    RValue* cell = AddTarget(name);
    if (!cell) return;
    FREE_RValue(cell);
    cell->v64 = 0;
    cell->kind = VALUE_NULL;
    cell->flags = static_cast<uint32_t>(flags);
}

// ---------------------------------------------------------------------------------------------
// Weak references

void VXObjectBase::AddWeakReference(CWeakRef* ref)
{
    // The sweep must now clear the references when it frees the object.
    g_slotObjects.ForgetPlain(m_tableIndex);
    m_weakRefList = static_cast<CWeakRef**>(VXRealloc(m_weakRefList, sizeof(CWeakRef*) * (m_weakRefCount + 1)));
    m_weakRefList[m_weakRefCount++] = ref;
}

void VXObjectBase::DetachWeakReference(CWeakRef* ref)
{
    for (uint32_t i = 0; i < m_weakRefCount; ++i) {
        if (m_weakRefList[i] != ref) continue;
        // The last reference fills the gap, so order is not kept: detaching a from a, b, c leaves
        // c, b. The block is not shrunk, and one call removes one entry.
        m_weakRefList[i] = m_weakRefList[--m_weakRefCount];
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Marking

bool VXObjectBase::Mark4GC(uint32_t* bitmap, int bitCount)
{
    // Objects of a generation above g_MaxGen are passed over unless g_IgnoreGen is set. That flag
    // serves a single object: it is cleared just below, before any child is handed on.
    if (!g_IgnoreGen && m_generation > g_MaxGen) return false;
    g_IgnoreGen = false;
    // A stamp equal to the counter means the object was already reached in this round. This is
    // what ends the marking of cyclic references.
    if (m_markStamp >= ms_currentCounter) return false;
    m_markStamp = ms_currentCounter;
    ++g_objectstouched;
    // While this flag is set, GetDispose answers unset when g_fIsJSProject is on, so an object
    // found reachable again gets its method back.
    m_objFlags &= ~OBJF_DISPOSED;
    if (m_objectKind == OBJKIND_SCRIPTREF) GC_MarkScriptRefChildren(this);
    // One bit per table index, 32 to a word: index 70 is bit 6 of word 2. An index of -1 or one
    // past the bitmap sets no bit.
    if (m_tableIndex >= 0 && m_tableIndex < bitCount) bitmap[m_tableIndex / 32] |= 1u << (m_tableIndex % 32);
    if (m_protoObject) AddGCRefObj(m_protoObject, false);
    if (m_valueMap) {
        for (int i = 0; i < m_valueMap->GetTableSize(); ++i)
            if (m_valueMap->IsUsed(i)) AddGCRefRValue(m_valueMap->At(i).v);
    }
    if (m_slotValues)
        for (uint32_t i = 0; i < m_slotCapacity; ++i) AddGCRefRValue(&m_slotValues[i]);
    // CWeakRef derives from VXObjectBase alone, so its address is that of its base.
    for (uint32_t i = 0; i < m_weakRefCount; ++i) AddGCRefObj(reinterpret_cast<VXObjectBase*>(m_weakRefList[i]), false);
    return true;
}

bool VXObjectBase::MarkThisOnly4GC(uint32_t* bitmap, int bitCount)
{
    // No generation test and no descent into children, unlike Mark4GC. The stamp is shared with
    // it, so an object marked here is skipped by Mark4GC for the rest of the round.
    if (m_markStamp >= ms_currentCounter) return false;
    m_markStamp = ms_currentCounter;
    if (m_tableIndex >= 0 && m_tableIndex < bitCount) bitmap[m_tableIndex / 32] |= 1u << (m_tableIndex % 32);
    return true;
}

bool VXObjectBase::MarkOnlyChildren4GC(uint32_t* bitmap, int bitCount)
{
    // Marks the prototype and the directly held objects, one level deep. The object itself gets no
    // mark, and its weak reference list is not visited.
    auto visit = [&](RValue* v) {
        uint32_t k = KIND_RValue(v);
        if ((k == VALUE_OBJECT || k == VALUE_ACCESSOR) && v->pObj) v->pObj->MarkThisOnly4GC(bitmap, bitCount);
    };
    if (m_protoObject) m_protoObject->MarkThisOnly4GC(bitmap, bitCount);
    if (m_valueMap)
        for (int i = 0; i < m_valueMap->GetTableSize(); ++i)
            if (m_valueMap->IsUsed(i)) visit(m_valueMap->At(i).v);
    if (m_slotValues)
        for (uint32_t i = 0; i < m_slotCapacity; ++i) visit(&m_slotValues[i]);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Freeing

void VXObjectBase::Free(bool keepMap)
{
    // Weak references are cleared while the object is still whole, before its variables go.
    PreFree();
    FreeVars(this, keepMap, nullptr);
}

// Leaves out PreFree, so an object with weak references needs a separate PreFree call before it
// comes this way.
void VXObjectBase::ThreadFree(bool keepMap, GCContext* ctx) { FreeVars(this, keepMap, ctx); }

void VXObjectBase::PreFree()
{
    for (uint32_t i = 0; i < m_weakRefCount; ++i) WeakRef_ClearTarget(m_weakRefList[i]);
    VXFree(m_weakRefList);
    m_weakRefList = nullptr;
    m_weakRefCount = 0;
}

RValue VXObjectBase::GetDispose() { return CopyOrUnset(FindAlongChain(this, "@@Dispose@@")); }

void VXObjectBase::PreFree(VXObjectBase* obj) { obj->PreFree(); }

RValue VXObjectBase::GetDispose(VXObjectBase* obj)
{
    // Without g_fIsJSProject whatever value the chain holds is returned, callable or not. With it,
    // the object must be a struct without slots that is not yet flagged as disposed, and the value
    // must be a script reference; anything else answers unset.
    if (!g_fIsJSProject) return obj->GetDispose();
    if (obj->m_objectKind != OBJKIND_STRUCT || obj->m_slotValues || (obj->m_objFlags & OBJF_DISPOSED))
        return MakeUnset();
    RValue* d = FindAlongChain(obj, "dispose");
    if (!d || !IsCallableValue(d)) return MakeUnset();
    return CopyOrUnset(d);
}

void VXObjectBase::FreeVars(VXObjectBase* obj, bool keepMap, GCContext* ctx)
{
    if (obj->m_slotValues) {
        for (uint32_t i = 0; i < obj->m_slotCapacity; ++i) FREE_RValue(&obj->m_slotValues[i]);
        VXFree(obj->m_slotValues);
        obj->m_slotValues = nullptr;
        obj->m_slotCapacity = 0;
        obj->m_slotCount = 0;
    }
    if (VXVarMap* map = obj->m_valueMap) {
        // Holders of cell pointers are told before the cells are given back, so they do not keep
        // pointers to recycled cells.
        obj->NoteVarCellsDropped();
        for (int i = 0; i < map->GetTableSize(); ++i) {
            if (!map->IsUsed(i)) continue;
            RValue* cell = map->At(i).v;
            uint32_t k = KIND_RValue(cell);
            // With a collector context, strings and arrays are handed to it together with their
            // cell. Neither the value nor the cell may be released here as well.
            if (ctx && (k == VALUE_STRING || k == VALUE_ARRAY)) {
                GCContext_AddRelease(ctx, cell, true);
            } else {
                FREE_RValue(cell);
                FreeRValue(cell, ctx);
            }
            if (keepMap) {
                map->At(i).hash = 0;
                --map->m_usedCount;
            }
        }
        // A table of up to 8 entries is wiped and stays with the object for its next use. A larger
        // one is deleted even when keepMap is set, so a pooled object does not hold on to a big
        // table; AllocVars then makes a new map when needed.
        if (keepMap && map->GetTableSize() <= 8) {
            std::memset(static_cast<void*>(map->m_table), 0,
                        sizeof(*map->m_table) * static_cast<size_t>(map->m_tableSize));
        } else {
            delete map;
            obj->m_valueMap = nullptr;
        }
    }
    ReleaseRegex(obj);
    obj->m_protoObject = nullptr;
}

void VXObjectBase::Free(VXObjectBase* obj, bool keepMap)
{
    // Script references skip both the dispose step and the pools: their table entry is released,
    // their weak references are cleared, and the destructor does the rest.
    if (obj->m_objectKind == OBJKIND_SCRIPTREF) {
        if (obj->m_tableIndex != -1) g_slotObjects.releaseSlot(obj->m_tableIndex);
        obj->m_tableIndex = -1;
        obj->PreFree();
        delete obj;
        return;
    }
    // "dispose" runs before anything is torn down, and the collector may refuse the free when the
    // method stored the object somewhere reachable.
    if (obj->m_objectKind == OBJKIND_STRUCT && !obj->m_slotValues && g_ShouldDispose && !GCDisposeBeforeFree(obj))
        return;
    // Reached only once the free is certain. Releasing the table entry before the dispose step
    // would leave an object that survives it without an entry.
    if (obj->m_tableIndex != -1) {
        g_slotObjects.releaseSlot(obj->m_tableIndex);
        obj->m_tableIndex = -1;
        obj->m_generation = 0;
    }
    const int kind = obj->m_objectKind;
    obj->m_classTag = nullptr;
    obj->m_protoObject = nullptr;
    obj->m_getOwnHook = nullptr;
    obj->m_deleteHook = nullptr;
    obj->m_defineOwnHook = nullptr;
    obj->m_objFlags = OBJF_EXTENSIBLE;
    const bool plain = IsPlainBase(obj);
    obj->Free(keepMap);
    if (IsPooledKind(kind)) {
        // Pushed at the head, where Alloc takes from, so the object freed last is reused first.
        obj->m_poolNext = ms_pFreeList[kind];
        obj->m_poolPrev = nullptr;
        if (ms_pFreeList[kind]) ms_pFreeList[kind]->m_poolPrev = obj;
        ms_pFreeList[kind] = obj;
    } else if (plain) {
        delete obj;
    }
}

void VXObjectBase::ThreadFree(VXObjectBase* obj, bool keepMap, GCContext* ctx)
{
    const int kind = obj->m_objectKind;
    const bool plain = IsPlainBase(obj);
    obj->ThreadFree(keepMap, ctx);
    if (IsPooledKind(kind)) {
        // Queued apart from ms_pFreeList, which Alloc and Free change without a lock. The table
        // index, class tag and hooks are left as they were; Alloc overwrites them on reuse.
        obj->m_poolNext = g_pObjectGCFreeList[kind];
        obj->m_poolPrev = nullptr;
        // New objects go in front, so the first one pushed onto an empty list remains its tail.
        if (!g_pObjectGCFreeList[kind]) g_pObjectGCFreeListTail[kind] = obj;
        g_pObjectGCFreeList[kind] = obj;
    } else if (plain) {
        delete obj;
    }
}

void VXObjectBase::FreeAll()
{
    for (int kind = 0; kind < OBJKIND_COUNT; ++kind) {
        // Deletes the objects waiting in the pools; live ones and those queued on
        // g_pObjectGCFreeList are not touched. The head is cleared first, and each link is read
        // before its object is deleted.
        VXObjectBase* obj = ms_pFreeList[kind];
        ms_pFreeList[kind] = nullptr;
        while (obj) {
            VXObjectBase* next = obj->m_poolNext;
            delete obj;
            obj = next;
        }
    }
}
