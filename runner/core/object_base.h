// VXObjectBase: the base of every object a script can hold a reference to (structs, instances,
// arrays, methods, weak references, accessors, containers and the engine's script wrappers).
//
// Variables live in a map from variable id to a value cell taken from the value pool; a cell
// keeps its address for the life of its entry, so callers may hold the RValue* of a variable
// while they write it. The inline array form (m_slotValues) is kept for derived stores.
//
// The collector owns every object: it is made by a constructor or Alloc, registered in the
// object table, and released only by VXObjectBase::Free / ThreadFree or by code that owns it.
// Kinds 0, 2 and 4 are recycled through per-kind pools (ms_pFreeList); a recycled object comes
// back as a fresh one would: no variables, no class name, no prototype and no property hooks.
//
// What the collector fills in (declared in gc.h, built by the collector):
// - GetNewObjGCGen() and g_GCGens[gen].UpdateRange(index) for every new object;
// - the marking state the base marking reads: ms_currentCounter (defined here, advanced by the
//   collector), g_IgnoreGen, g_MaxGen, g_objectstouched, AddGCRefObj, AddGCRefRValue;
// - the free-thread lists g_pObjectGCFreeList / g_pObjectGCFreeListTail that ThreadFree fills,
//   and the GCContext release list (GCContext_AddRelease) that FreeVars defers into;
// - GCDisposeBeforeFree(obj), the "dispose" call that Free makes for plain structs;
// - DeterminePotentialRoot and the context stack for every reference stored here.
// Derived classes that hold references replace Mark4GC: call the base first and queue their own
// references only when it answers true (newly marked).
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/core/hash_map.h"

struct RValue;
struct GCContext;
class CWeakRef;
class CInstance;

enum : int {
    OBJKIND_STRUCT = 0,
    OBJKIND_INSTANCE = 1,
    OBJKIND_ACCESSOR = 2,
    OBJKIND_SCRIPTREF = 3,
    OBJKIND_NATIVE_PROPERTY = 4,
    OBJKIND_ARRAY = 5,
    OBJKIND_WEAKREF = 6,
    OBJKIND_CONTAINER = 7,
    OBJKIND_SEQUENCE = 8,
    OBJKIND_SEQUENCE_INSTANCE = 9,
    OBJKIND_SEQUENCE_TRACK = 10,
    OBJKIND_ANIMCURVE = 11,
    OBJKIND_ANIMCURVE_CHANNEL = 12,
    OBJKIND_CURVE_POINT = 13,
    OBJKIND_KEYFRAME_STORE = 14,
    OBJKIND_KEYFRAME = 15,
    OBJKIND_TRACK_KEY = 16,
    OBJKIND_TRACK_EVAL_NODE = 18,
    OBJKIND_NINESLICE = 20,
    OBJKIND_FILTER_HOST = 21,
    OBJKIND_EFFECT_INSTANCE = 22,
    OBJKIND_COUNT = 23,  // entries of the per-kind pools and collector lists
};

enum : uint32_t {
    OBJF_EXTENSIBLE = 0x1,
    OBJF_DISPOSED = 0x2,
    OBJF_CONSTRUCTOR = 0x4,
    OBJF_MARK_QUEUED = 0x10,
    // The object has been put in a root map; the sweep looks it up there only then.
    OBJF_GC_ROOT_ENTRY = 0x20,
    // 0x100 to 0x1000: the root maps the object is in now, one bit a generation (gc_internal.h).
};

// Property hooks of the object model.
using VXGetOwnPropertyHook = void (*)(VXObjectBase* obj, RValue* result, const char* name);
using VXDeletePropertyHook = void (*)(VXObjectBase* obj, RValue* result, const char* name, bool strict);
using VXDefineOwnPropertyHook = int (*)(VXObjectBase* obj, const char* name, RValue* desc, bool throwFlag);

// Getter and setter of a native property: the built-in function signature.
using VXPropertyFunc = void (*)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

using VXVarMap = CHashMap<int, RValue*, 3>;

// While one is open, the thread's objects take their variable maps from batches made ahead, each
// batch in one pass through the allocator's lock, for up to `count` maps: a room's thousands of
// create events then take the lock once a batch, not once a map. What the run made and no object
// took is released when it closes. Runs nest: the outermost closes.
class VarMapRun {
public:
    explicit VarMapRun(int count);
    ~VarMapRun();
    VarMapRun(const VarMapRun&) = delete;
    VarMapRun& operator=(const VarMapRun&) = delete;

private:
    bool m_outer;
};

class VXObjectBase {
public:
    RValue* m_slotValues;
    VXObjectBase* m_poolNext;
    VXObjectBase* m_poolPrev;  // also the outer scope on the scope chain
    VXObjectBase* m_protoObject;
    void* m_regexCode;
    void* m_regexStudy;
    const char* m_classTag;  // not owned
    VXGetOwnPropertyHook m_getOwnHook;
    VXDeletePropertyHook m_deleteHook;
    VXDefineOwnPropertyHook m_defineOwnHook;
    VXVarMap* m_valueMap;
    CWeakRef** m_weakRefList;
    // What the collector reads of an object it finds through a reference (is it queued or
    // marked, its generation and table index) and of one it frees lies from m_weakRefCount to
    // m_markStamp: one cache line of an object that starts on a line bound, so an already
    // marked object costs its collector a single line.
    uint32_t m_weakRefCount;
    int32_t m_generation;
    uint32_t m_objFlags;
    uint32_t m_slotCapacity;
    int32_t m_tableIndex;
    int32_t m_markStamp;
    uint32_t m_slotCount;
    int32_t m_birthStamp;
    uint32_t m_vmWord;
    int32_t m_objectKind;
    int32_t m_newValueKind;
    // Zero whenever the variable map is made; nothing reads it (holders of cells hear of cells
    // given back through NoteVarCellsDropped instead).
    uint32_t m_mapWord;

    static VXObjectBase* ms_pFreeList[OBJKIND_COUNT];
    static int32_t ms_currentCounter;  // the marking epoch, starts at 1
    // Releases a compiled regular expression or its study data; set by the RegExp module.
    static void (*ms_regexRelease)(void*);
    // Told, for an instance, whenever its cells are given back (see NoteVarCellsDropped), so that
    // what the instance module keeps of them is forgotten there and then; set by that module.
    static void (*ms_instanceCellsDropped)(VXObjectBase* inst);

    VXObjectBase(int numVars, int newValueKind);

    // The eleven virtual operations, in virtual-table order (the two destructors first).
    virtual ~VXObjectBase();
    virtual RValue* InternalGetVXVarRef(int id);
    virtual RValue* InternalGetVXVarRefL(int id);
    virtual bool Mark4GC(uint32_t* bitmap, int bitCount);
    virtual bool MarkThisOnly4GC(uint32_t* bitmap, int bitCount);
    virtual bool MarkOnlyChildren4GC(uint32_t* bitmap, int bitCount);
    virtual void Free(bool keepMap);
    virtual void ThreadFree(bool keepMap, GCContext* ctx);
    virtual void PreFree();
    virtual RValue GetDispose();

    // Pooled and plain objects of the given kind, registered in the object table.
    static VXObjectBase* Alloc(unsigned numVars, int newValueKind, int kind, bool withArray);

    static void Free(VXObjectBase* obj, bool keepMap);
    static void ThreadFree(VXObjectBase* obj, bool keepMap, GCContext* ctx);
    static void PreFree(VXObjectBase* obj);
    static RValue GetDispose(VXObjectBase* obj);
    static void FreeVars(VXObjectBase* obj, bool keepMap, GCContext* ctx);
    static void FreeAll();  // shut-down: deletes every pooled object

    // Variables by id.
    RValue* InternalGetVXVar(int id);  // creates map and cell when missing
    RValue* InternalReadVXVar(int id);  // never creates a cell
    // The cell of a variable the caller knows is not in the map (a read just answered null and
    // nothing added it since): made without looking for it again.
    RValue* InternalNewVXVar(int id);
    void AllocVars();
    void AssignVars(const VXObjectBase* source);
    // Call after any of the object's variable cells is freed: an instance forgets the cells it
    // keeps (see ms_instanceCellsDropped).
    void NoteVarCellsDropped() { TellCellsDropped(); }

    // Variables by name.
    RValue* FindValue(const char* name);
    RValue* FindOrAllocValue(const char* name);
    bool HasValue(const char* name);
    void SetProperty(const char* name, bool ownerless, VXPropertyFunc getter, VXPropertyFunc setter, int flags);
    bool IsExtensible() const { return (m_objFlags & OBJF_EXTENSIBLE) != 0; }

    void Add(const char* name, VXObjectBase* obj, int flags);
    void Add(const char* name, bool b, int flags);
    void Add(const char* name, int i, int flags);
    void Add(const char* name, double d, int flags);
    void Add(const char* name, long long v, int flags);
    void Add(const char* name, const char* text, int flags);
    void Add(const char* name, void* p, int flags);
    void Add(const char* name, RValue& v, int flags);
    void AddNull(const char* name, int flags);

    // Weak references whose target is this object.
    void AddWeakReference(CWeakRef* ref);
    void DetachWeakReference(CWeakRef* ref);

private:
    RValue* NewCell(int id);
    void TellCellsDropped()
    {
        if (m_objectKind == OBJKIND_INSTANCE && ms_instanceCellsDropped) ms_instanceCellsDropped(this);
    }
    RValue* AddTarget(const char* name);  // the cell an Add writes, or null
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The start of the collector's line (see m_weakRefCount).
inline constexpr size_t kVXObjectGCLine = offsetof(VXObjectBase, m_weakRefCount);
static_assert(kVXObjectGCLine / 64 == (offsetof(VXObjectBase, m_markStamp) + sizeof(int32_t) - 1) / 64,
              "the fields the collector reads of a reached object share one cache line");
#pragma GCC diagnostic pop

// Whether freeing a plain struct runs its "dispose" method (initially true).
extern bool g_ShouldDispose;
// Set by the game-data loader for script-object projects: the sweep then asks plain structs for
// a callable "dispose" property instead of the object's own GetDispose.
extern bool g_fIsJSProject;

// A native property object (kind 4, class "Property") bound to self; built by the array module.
VXObjectBase* CreateProperty(VXObjectBase* self, VXPropertyFunc getter, VXPropertyFunc setter);
