#include "runner/instance/event.h"

#include <chrono>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "runner/instance/active_walk.h"
#include "runner/instance/event_row.h"

#include "runner/core/code_call.h"
#include "runner/core/code_call_entry.h"
#include "runner/core/console.h"
#include "runner/core/error.h"
#include "runner/core/little_endian.h"
#include "runner/core/profiler.h"
#include "runner/core/value.h"
#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"
#include "runner/instance/object.h"
#include "runner/instance/room_instances.h"

namespace {

void ReportUncaught(const VXKVLException& e)
{
    if (dbg_csol) dbg_csol->Output("%s\n", e.what());
}

// Restores the current-event values and the depth on every way out, a script exception too.
struct SEventScope {
    int object, type, number;
    SEventScope(int newObject, int newType, int newNumber)
        : object(Current_Object), type(Current_Event_Type), number(Current_Event_Number)
    {
        Current_Object = newObject;
        Current_Event_Type = newType;
        Current_Event_Number = newNumber;
    }
    ~SEventScope()
    {
        Current_Object = object;
        Current_Event_Type = type;
        Current_Event_Number = number;
    }
};

struct SDepthScope {
    SDepthScope() { ++g_EventDepth; }
    ~SDepthScope() { --g_EventDepth; }
};

struct SRelativeScope {
    bool saved = Code_Main_GET_Argument_Relative();
    SRelativeScope() { Code_Main_SET_Argument_Relative(0); }
    ~SRelativeScope() { Code_Main_SET_Argument_Relative(saved ? 1 : 0); }
};

// While a room change is pending only these types run, and only for persistent instances or in
// a persistent room: what must still happen to instances that survive the change.
bool RunsDuringRoomChange(const CInstance* self, int type)
{
    bool persistent = (self && (self->i_flags & INSTF_PERSISTENT)) || g_pRunInstances->m_persistent;
    if (!persistent) return false;
    return type == ev_create || type == ev_destroy || type == ev_alarm || type == ev_other || type == ev_pre_create;
}

bool PassesFilter(const CInstance* self, int type)
{
    if (!g_pRunInstances) return false;
    if (type == ev_cleanup) return !Code_Error_Occured;
    if (New_Room == ROOM_NONE) return true;
    return RunsDuringRoomChange(self, type);
}

}  // namespace

PFN_EventCodeRun g_pfnEventCodeRun = Code_Execute;
void (*g_pfnEventUncaught)(const VXKVLException& e) = ReportUncaught;
int g_EventDepth = 0;

bool CEvent::LoadFromChunk(const uint8_t* record, const uint8_t* base)
{
    if (!g_fVXC && !g_fCompiledToVM) return true;
    uint32_t actions = LE_U32(record + 4);
    if (actions == 0) return true;
    m_codeIndex = static_cast<int32_t>(LE_U32(base + actions + 32));
    m_code = Code_GetEntry(Code_CreateEntry(m_codeIndex, false));
    return true;
}

void CEvent::Execute(CInstance* self, CInstance* other)
{
    if (!m_code) return;
    SRelativeScope relative;
    RValue scratch = MakeUndefined();
    g_pfnEventCodeRun(self, other, m_code, &scratch, 0);
    FREE_RValue(&scratch);
}

CEvent* Find_Event(int object, int type, int subtype, int& owner)
{
    owner = object;
    CObjectKV* obj = Object_Lookup(object);
    if (!obj) return nullptr;
    CEvent* ev = obj->GetEventRecursive(type, subtype);
    if (ev) owner = ev->m_owner;
    return ev;
}

namespace {

void RunEvent(CInstance* self, CInstance* other, CEvent* ev, int type, int subtype)
{
    SDepthScope depth;
    if (g_EventDepth > EVENT_NESTING_LIMIT) {
        VXError("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting");
        return;
    }
    SEventScope scope(ev->m_owner, type, subtype);
    ev->Execute(self, other);
}

}  // namespace

void Perform_Event_Object_ASync(CInstance* self, CInstance* other, int object, int type, int subtype)
{
    CObjectKV* obj = Object_Lookup(object);
    if (!obj) return;
    CEvent* ev = obj->GetEventRecursive(type, subtype);
    if (ev) RunEvent(self, other, ev, type, subtype);
}

void Perform_Event(CInstance* self, CInstance* other, int type, int subtype)
{
    if (!g_pRunInstances || !self) return;
    if (!PassesFilter(self, type)) return;
    try {
        Perform_Event_Object_ASync(self, other, self->i_objindex, type, subtype);
    } catch (const VXKVLException& e) {
        g_pfnEventUncaught(e);
    }
}

void Perform_Event_Found(CInstance* self, CEvent* ev, int type, int subtype)
{
    if (!g_pRunInstances || !ev) return;
    if (!PassesFilter(self, type)) return;
    try {
        RunEvent(self, self, ev, type, subtype);
    } catch (const VXKVLException& e) {
        g_pfnEventUncaught(e);
    }
}

SEventBatch::SEventBatch(CEvent* ev, int type, int subtype)
    : m_event(ev),
      m_body(nullptr),
      m_row(nullptr),
      m_type(type),
      m_subtype(subtype),
      m_savedObject(Current_Object),
      m_savedType(Current_Event_Type),
      m_savedNumber(Current_Event_Number),
      m_savedRelative(Code_Main_GET_Argument_Relative())
{
    // Only what Code_Execute itself would run: a hooked runner, a script body or a constant
    // takes the usual path. So does every body while profiling, as the profiler counts the code
    // calls of that path.
    const CCode* code = ev ? ev->m_code : nullptr;
    if (code && !g_bProfile && g_pfnEventCodeRun == Code_Execute && code->m_kind != 3 && !code->m_isScript &&
        code->m_pCompiled) {
        m_body = reinterpret_cast<PFUNC_VXCEvent>(code->m_pCompiled->pFunc);
        m_row = reinterpret_cast<PFUNC_VXCEventRow>(code->m_pCompiled->pRow);
    }
    if (code && !g_bProfile && g_pfnEventCodeRun == Code_Execute && code->m_kind != 3 && !code->m_isScript && !m_body &&
        (!code->m_pCompiled || !code->m_pCompiled->pFunc) && g_pfnCodeExecBytecodeRow)
        m_bytecode = ev->m_code;
    if (!m_body && !m_bytecode) return;
    Current_Object = ev->m_owner;
    Current_Event_Type = type;
    Current_Event_Number = subtype;
}

SEventBatch::~SEventBatch()
{
    if (!m_body && !m_bytecode) return;
    Current_Object = m_savedObject;
    Current_Event_Type = m_savedType;
    Current_Event_Number = m_savedNumber;
    Code_Main_SET_Argument_Relative(m_savedRelative ? 1 : 0);
}

inline void SEventBatch::RunBody(CInstance* inst)
{
    ++g_EventDepth;
    Code_Main_SET_Argument_Relative(0);
    Code_Error_Occured = false;
    try {
        m_body(inst, inst);
        --g_EventDepth;
    } catch (const VXKVLException& e) {
        --g_EventDepth;
        Code_Main_SET_Argument_Relative(m_savedRelative ? 1 : 0);
        g_pfnEventUncaught(e);
    }
}

void SEventBatch::RunFor(CInstance* self)
{
    // At the nesting limit the usual path reports the error.
    if (!m_body || g_EventDepth >= EVENT_NESTING_LIMIT) {
        Perform_Event_Found(self, m_event, m_type, m_subtype);
        return;
    }
    if (!g_pRunInstances || !PassesFilter(self, m_type)) return;
    RunBody(self);
}

namespace {

// The held walk through the compiled table's pointer, where the event hands over no row of its
// own. Out of line, so that what it keeps across the calls stays in registers.
template <bool kFetch>
[[gnu::noinline]] CInstance* const* RunHeldRow(PFUNC_VXCEvent body, CInstance* const* p, CInstance* const* end,
                                               uint64_t life, bool savedRelative)
{
    return Event_RunHeldRow<4>([body](CInstance* inst) { body(inst, inst); }, p, end, life, savedRelative, kFetch);
}

// Notes in the record what the tests of a walk would find of the entries as they stand, with no
// body run, so that a walk whose record was out of date holds the row from its first entry, not
// only from the walk after the one that tested every entry. Stops at the first entry that fails:
// the tested walk that follows notes the whole list.
void NoteListAsItStands(CInstance* const* items, size_t n, const CObjectKV* obj, SListWalkRecord& record)
{
    const int objIndex = obj->m_index;
    uint64_t largestCreate = 0;
    for (size_t i = 0; i < n; ++i) {
        WalkFetch(items[i + WALK_AHEAD]);
        const CInstance* inst = items[i];
        if (!inst || !inst->IsActive() || inst->i_object != obj || inst->i_objindex != objIndex) return;
        if (inst->i_createcounter > largestCreate) largestCreate = inst->i_createcounter;
    }
    record.listVersion = g_ObjectListVersion;
    record.lifeWrites = g_InstanceLifeWrites;
    record.largestCreate = largestCreate;
    record.allPassed = true;
}

}  // namespace

void SEventBatch::RunForList(CObjectKV* obj, uint64_t pass)
{
    auto one = [&](CInstance* inst) {
        if (inst && inst->IsActive() && inst->i_createcounter <= pass) {
            if (inst->i_object == obj && obj->m_index == inst->i_objindex) RunFor(inst);
            else Perform_Event(inst, inst, m_type, m_subtype);
        }
    };
    // The globals the body's fast way depends on, tested before each instance: a body may start
    // a room change or leave the room, and the nesting is what RunFor tests.
    auto shallow = [] { return New_Room == ROOM_NONE && g_pRunInstances && g_EventDepth < EVENT_NESTING_LIMIT; };
    // The list as an array (see active_walk.h), instances fetched ahead; once an event changes
    // any object's list the walk goes on along the nodes, from the next one as it was before.
    // The walk holds the copy's arrays, so the next node is read from them only then.
    const SObjectListInWalk list(obj->m_Instances);
    const uint64_t version = g_ObjectListVersion;
    const uint64_t life = g_InstanceLifeWrites;
    CInstance* const* items = list->insts;
    SInstanceNode* const* nodes = list->nodes;
    const size_t n = list->count;
    const int objIndex = obj->m_index;
    auto fallBackToNodes = [&](size_t at) {
        for (SInstanceNode* node = nodes[at]; node;) {
            SInstanceNode* next = node->next;
            one(node->inst);
            node = next;
        }
    };
    // The row's own test, made once: what RunFor and the event filter would decide for every
    // instance alike while no room change is pending and the nesting is shallow.
    const bool direct = m_body && m_type != ev_cleanup;
    const bool held = (direct || m_bytecode) && m_type != ev_cleanup;
    size_t i = 0;
    if (held && n && !list->record->Current() && shallow()) NoteListAsItStands(items, n, obj, *list->record);
    if (held && n && list->record->Holds(pass) && shallow()) {
        // Every entry passed its tests when last walked and nothing that decides them has been
        // written since: the instances need not be read, until a body writes such a thing, or
        // starts a room change or leaves the room. The rest then goes on with the tests.
        const bool timed = n >= CFetchChoice::kLeast;
        const bool fetch = !timed || list->fetch->FetchNext();
        const auto start = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
        CInstance* const* const stop =
            m_bytecode ? g_pfnCodeExecBytecodeRow(m_bytecode, items, items + n, life, m_savedRelative, fetch)
            : m_row    ? m_row(items, items + n, life, m_savedRelative, fetch)
            : fetch    ? RunHeldRow<true>(m_body, items, items + n, life, m_savedRelative)
                       : RunHeldRow<false>(m_body, items, items + n, life, m_savedRelative);
        i = static_cast<size_t>(stop - items);
        if (g_ObjectListVersion != version) [[unlikely]] {
            fallBackToNodes(i);
            return;
        }
        if (i == n) {
            if (timed) {
                const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
                list->fetch->Note(fetch, took.count() / double(n));
            }
            return;
        }
    }
    // A walk of the whole copy notes what it finds, for the next one.
    const bool whole = i == 0;
    bool allPassed = true;
    uint64_t largestCreate = 0;
    for (; i < n; ++i) {
        WalkFetch(items[i + WALK_AHEAD]);
        CInstance* inst = items[i];
        const bool alive = inst && (inst->i_flags & (INSTF_DESTROYED | INSTF_DEACTIVATED)) == 0 &&
                           inst->i_object == obj && inst->i_objindex == objIndex;
        if (alive) {
            if (inst->i_createcounter > largestCreate) largestCreate = inst->i_createcounter;
        } else {
            allPassed = false;
        }
        if (direct && alive && inst->i_createcounter <= pass && shallow()) RunBody(inst);
        else one(inst);
        if (g_ObjectListVersion != version) [[unlikely]] {
            fallBackToNodes(i + 1);
            return;
        }
    }
    if (whole && g_InstanceLifeWrites == life) {
        SListWalkRecord& record = *list->record;
        record.listVersion = version;
        record.lifeWrites = life;
        record.largestCreate = largestCreate;
        record.allPassed = allPassed;
    }
}

namespace {

// Made on first use: the links are static objects of the game's sources, made before main in no
// set order.
std::unordered_map<PFUNC_VXCEvent, PFUNC_VXCEventRow>& EventRows()
{
    static std::unordered_map<PFUNC_VXCEvent, PFUNC_VXCEventRow> rows;
    return rows;
}

}  // namespace

SEventRowLink::SEventRowLink(PFUNC_VXCEvent event, PFUNC_VXCEventRow row) { EventRows()[event] = row; }

PFUNC_VXCEventRow Event_RowOf(PFUNC_VXCEvent event)
{
    const auto it = EventRows().find(event);
    return it == EventRows().end() ? nullptr : it->second;
}

void Perform_Event_Object(CInstance* self, CInstance* other, int object, int type, int subtype)
{
    if (!PassesFilter(self, type)) return;
    Perform_Event_Object_ASync(self, other, object, type, subtype);
}

namespace {

// Whether any object answers the event, itself or through a parent. The objects are far fewer
// than the instances a room can hold, so this spares a walk of every instance for an event none
// of them has (a room's start or end in most games).
bool AnyObjectHasEvent(int type, int subtype)
{
    for (int o = 0; o < g_ObjectNumber; ++o)
        if (CObjectKV* obj = Object_Lookup(o); obj && obj->HasEventRecursive(type, subtype)) return true;
    return false;
}

}  // namespace

void Perform_Event_All(int type, int subtype)
{
    if (New_Room != ROOM_NONE || !g_pRunInstances || !g_pRunInstances->m_Active.head) return;
    if (!AnyObjectHasEvent(type, subtype)) return;
    for (CInstance* inst = g_pRunInstances->m_Active.head; inst;) {
        CInstance* next = inst->i_activenext;
        if ((inst->i_flags & (INSTF_DESTROYED | INSTF_DEACTIVATED)) == 0) {
            if (type == ev_cleanup) {
                if (g_pRunInstances && !Code_Error_Occured)
                    Perform_Event_Object_ASync(inst, inst, inst->i_objindex, type, subtype);
            } else if (New_Room == ROOM_NONE || RunsDuringRoomChange(inst, type)) {
                Perform_Event_Object_ASync(inst, inst, inst->i_objindex, type, subtype);
            }
        }
        inst = next;
        if (!g_pRunInstances) break;
    }
}

void Event_Inherited(CInstance* self, CInstance* other)
{
    CObjectKV* obj = Object_Lookup(Current_Object);
    if (!obj || obj->m_parentIndex < 0 || !Object_Exists(obj->m_parentIndex)) return;
    Perform_Event_Object(self, other, obj->m_parentIndex, Current_Event_Type, Current_Event_Number);
}
