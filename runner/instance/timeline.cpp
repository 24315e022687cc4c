/*
 * Keeps the table of timelines and the moments inside them: parallel vectors of steps and tagged
 * slots in a timeline, parallel vectors of timelines and names in the table. TimeLine_Load fills
 * the table from game data, checking a record's offsets before CTimeLine::LoadFromChunk reads
 * through them, and TimeLine_Prepare compiles the events it made. The table lives from
 * TimeLine_Init to TimeLine_Quit; TimeLine_Load and TimeLine_Add create it when it is missing, and
 * lookups treat a missing table as empty.
 */
#include "runner/instance/timeline.h"

#include <cstdio>
#include <cstring>

#include "runner/core/error.h"
#include "runner/core/game_data_checks.h"
#include "runner/core/little_endian.h"
#include "runner/core/memory.h"
#include "runner/instance/event.h"
#include "runner/instance/run_state.h"

void (*g_pfnTimeLineScript)(int script, CInstance* self, CInstance* other) = nullptr;

namespace {

struct TimeLineName {
    const char* text = nullptr;
    bool owned = false;  // made at run time; a loaded name points into the game data
};

// Both vectors are indexed by timeline id and must grow, shrink and shift together. A null
// timeline marks an id without one.
std::vector<CTimeLine*>* g_TimeLines = nullptr;
std::vector<TimeLineName>* g_TimeLineNames = nullptr;

// Frees a name made at run time and resets the entry, so a second call finds nothing to free.
void FreeName(TimeLineName& n)
{
    if (n.owned && n.text) VXStrFree(n.text);
    n = TimeLineName{};
}

// The low bit tells the two kinds apart, since an event made by new has an even address. Script 5
// is stored as 11, and 11 >> 1 gives 5 back.
bool IsScriptSlot(uintptr_t slot) { return (slot & 1) != 0; }

// With no file installed (a lone chunk handed in by a test) there is nothing to check against.
const uint8_t* Record(uint8_t* file, uint32_t offset, size_t bytes, const char* what)
{
    if (!g_pGameDataChecks) return file + offset;
    return g_pGameDataChecks->record(offset, bytes, what);
}

}  // namespace

CTimeLine::~CTimeLine() { Clear(); }

void CTimeLine::FreeSlot(uintptr_t slot)
{
    if (slot && !IsScriptSlot(slot)) delete reinterpret_cast<CEvent*>(slot);
}

CEvent* CTimeLine::GetEvent(int i) const
{
    if (!InRange(i)) return nullptr;
    const uintptr_t slot = m_slots[size_t(i)];
    return IsScriptSlot(slot) ? nullptr : reinterpret_cast<CEvent*>(slot);
}

int CTimeLine::GetScript(int i) const
{
    if (!InRange(i)) return -1;
    const uintptr_t slot = m_slots[size_t(i)];
    return IsScriptSlot(slot) ? int(slot >> 1) : -1;
}

int CTimeLine::Find(int step) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_steps[size_t(i)] == step) return i;
    return -1;
}

// With steps 0, 10, 20: x = 10 gives 1, x = 10.5 gives 2 and x = 25 gives 3, the count.
int CTimeLine::FindLarger(double x) const
{
    int i = 0;
    while (i < GetCount() && m_steps[size_t(i)] < x) ++i;
    return i;
}

// Scans from the end: with steps 0, 10, 20, x = 10.5 gives 1 and x = -1 gives -1.
int CTimeLine::FindSmaller(double x) const
{
    int i = GetCount() - 1;
    while (i >= 0 && m_steps[size_t(i)] > x) --i;
    return i;
}

// Takes ownership of the slot. Into steps 0, 10, 30, step 20 goes at index 2; a step already there
// frees the new slot instead, so the caller must not use it afterwards.
void CTimeLine::Insert(int step, uintptr_t slot)
{
    size_t at = 0;
    while (at < m_steps.size() && m_steps[at] <= step) {
        if (m_steps[at] == step) {
            FreeSlot(slot);
            return;
        }
        ++at;
    }
    m_steps.insert(m_steps.begin() + long(at), step);
    m_slots.insert(m_slots.begin() + long(at), slot);
}

void CTimeLine::AddMoment(int step)
{
    // Looking first spares making an event that Insert would delete again.
    if (Find(step) >= 0) return;
    Insert(step, reinterpret_cast<uintptr_t>(new CEvent()));
}

void CTimeLine::AddMomentScript(int step, int script) { Insert(step, uintptr_t(script) * 2 + 1); }

void CTimeLine::MakeMomentScript(int step, int script)
{
    const int i = Find(step);
    if (i < 0) return;
    // The slot may own an event, which has to go before the script value overwrites the pointer.
    FreeSlot(m_slots[size_t(i)]);
    m_slots[size_t(i)] = uintptr_t(script) * 2 + 1;
}

void CTimeLine::DeleteMoment(int step)
{
    // The first step not below the wanted one is either the moment itself or proof that there is
    // none, as the steps are sorted.
    const int i = FindLarger(step);
    if (i >= GetCount() || m_steps[size_t(i)] != step) return;
    FreeSlot(m_slots[size_t(i)]);
    m_slots.erase(m_slots.begin() + i);
    m_steps.erase(m_steps.begin() + i);
}

void CTimeLine::Clear()
{
    for (uintptr_t slot : m_slots) FreeSlot(slot);
    m_slots.clear();
    m_steps.clear();
}

bool CTimeLine::LoadFromChunk(const uint8_t* record, const uint8_t* base)
{
    Clear();
    const int32_t count = LE_I32(record + 4);
    if (count <= 0) return true;
    m_steps.reserve(size_t(count));
    m_slots.reserve(size_t(count));
    for (int32_t k = 0; k < count; ++k) {
        // Pairs of step and event offset start at byte 8, so moment 2 has its step at 24 and its
        // offset at 28.
        m_steps.push_back(LE_I32(record + 8 + 8 * size_t(k)));
        auto* event = new CEvent();
        // The event is in its slot before it loads, so Clear or the destructor frees it when the
        // load fails. A zero offset leaves an empty event.
        m_slots.push_back(reinterpret_cast<uintptr_t>(event));
        // The event record has the words of an object event entry after its subtype.
        const uint32_t at = LE_U32(record + 12 + 8 * size_t(k));
        if (at && !event->LoadFromChunk(base + at, base)) return false;
    }
    return true;
}

bool CTimeLine::Compile()
{
    // These globals are set before the events compile: the type once, the number to the moment's
    // step. Script moments have no event and are passed over.
    Current_Event_Type = EVENT_TYPE_TIMELINE;
    for (int i = 0; i < GetCount(); ++i) {
        Current_Event_Number = m_steps[size_t(i)];
        CEvent* e = GetEvent(i);
        if (e && !e->Compile()) return false;
    }
    return true;
}

void TimeLine_Init()
{
    TimeLine_Quit();
    g_TimeLines = new std::vector<CTimeLine*>();
    g_TimeLineNames = new std::vector<TimeLineName>();
}

bool TimeLine_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    if (!g_TimeLines) TimeLine_Init();
    // With no checks installed a chunk too short for a count loads as a success and leaves the
    // table as it was.
    if (size < 4) return !g_pGameDataChecks || g_pGameDataChecks->fail("bad game data: the TMLN chunk has no count");
    const int32_t n = LE_I32(body);
    // Dividing the size avoids the overflow that 4 * n could have. A size of 12 leaves room for 2
    // offsets, so a count of 3 is refused.
    if (n < 0 || (size - 4) / 4 < uint32_t(n))
        return !g_pGameDataChecks || g_pGameDataChecks->fail("bad game data: the TMLN chunk's list runs past it");
    // The cost is accounted for before the old timelines are freed, so a refusal here keeps them.
    if (!GameData_SpendFor(uint64_t(n), uint64_t(n) * sizeof(CTimeLine), "timelines")) return false;
    for (CTimeLine* t : *g_TimeLines) delete t;
    for (TimeLineName& name : *g_TimeLineNames) FreeName(name);
    // Every id starts out empty; a zero offset leaves it so, and a load that fails midway still
    // leaves a table that can be freed.
    g_TimeLines->assign(size_t(n), nullptr);
    g_TimeLineNames->assign(size_t(n), TimeLineName{});
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t at = LE_U32(body + 4 + 4 * size_t(i));
        if (!at) continue;
        const uint8_t* head = Record(file, at, 8, "timeline record");
        if (!head) return false;
        const int32_t moments = LE_I32(head + 4);
        // The first 8 bytes had to be checked to read the count; now the whole record is, 32 bytes
        // for 3 moments.
        if (moments < 0 || !Record(file, at, 8 + 8 * size_t(moments), "timeline moments") ||
            !GameData_SpendFor(uint64_t(moments), uint64_t(moments) * (sizeof(CEvent) + 12), "timeline moments"))
            return !g_pGameDataChecks || g_pGameDataChecks->fail("bad game data: timeline %d has a bad moment list", i);
        // LoadFromChunk follows these offsets without checks of its own, so the events and their
        // actions are checked here beforehand.
        for (int32_t k = 0; k < moments; ++k) {
            const uint32_t event = LE_U32(head + 12 + 8 * size_t(k));
            if (!event) continue;
            const uint8_t* words = Record(file, event, 8, "timeline moment event");
            if (!words) return false;
            const uint32_t action = LE_U32(words + 4);
            if (action && !Record(file, action, 36, "timeline moment action")) return false;
        }
        const uint32_t nameAt = LE_U32(head);
        const char* name = nullptr;
        if (nameAt) {
            name = g_pGameDataChecks ? g_pGameDataChecks->string(nameAt, "timeline name")
                                     : reinterpret_cast<const char*>(file + nameAt);
            if (!name) return false;
        }
        // The table owns the timeline before its moments load, so a failure below does not leak
        // it. The name stays in the game data and is marked as not owned.
        auto* timeline = new CTimeLine();
        (*g_TimeLines)[size_t(i)] = timeline;
        (*g_TimeLineNames)[size_t(i)] = TimeLineName{name, false};
        if (!timeline->LoadFromChunk(head, file)) return false;
    }
    return true;
}

bool TimeLine_Prepare()
{
    for (int i = 0; i < TimeLine_Number(); ++i) {
        CTimeLine* t = TimeLine_Data(i);
        if (!t) continue;
        Current_Object = i;
        if (!t->Compile()) return false;
    }
    return true;
}

int TimeLine_Number() { return g_TimeLines ? int(g_TimeLines->size()) : 0; }

int CountTimelines()
{
    int n = 0;
    // Adds 0 or 1 per id, so empty ids that TimeLine_Number includes are left out here.
    for (int i = 0; i < TimeLine_Number(); ++i) n += TimeLine_Exists(i);
    return n;
}

bool TimeLine_Exists(int index) { return TimeLine_Data(index) != nullptr; }

const char* TimeLine_Name(int index)
{
    return TimeLine_Exists(index) ? (*g_TimeLineNames)[size_t(index)].text : nullptr;
}

int TimeLine_Find(const char* name)
{
    if (!name) return -1;
    for (int i = 0; i < TimeLine_Number(); ++i) {
        const char* n = TimeLine_Name(i);
        if (n && std::strcmp(n, name) == 0) return i;
    }
    return -1;
}

CTimeLine* TimeLine_Data(int index)
{
    return index >= 0 && index < TimeLine_Number() ? (*g_TimeLines)[size_t(index)] : nullptr;
}

int TimeLine_Add()
{
    if (!g_TimeLines) TimeLine_Init();
    const int id = TimeLine_Number();
    char name[128];
    std::snprintf(name, sizeof name, "__newtimeline%d", id);
    // The copy is marked as owned, so FreeName releases it. With two entries in the table the new
    // id is 2 and the name "__newtimeline2".
    g_TimeLineNames->push_back(TimeLineName{VXStrDup(name), true});
    g_TimeLines->push_back(new CTimeLine());
    return id;
}

bool TimeLine_Delete(int index)
{
    if (!TimeLine_Exists(index)) return false;
    delete (*g_TimeLines)[size_t(index)];
    FreeName((*g_TimeLineNames)[size_t(index)]);
    g_TimeLines->erase(g_TimeLines->begin() + index);
    g_TimeLineNames->erase(g_TimeLineNames->begin() + index);
    return true;
}

// Resetting the pointers makes a repeated call harmless; TimeLine_Init relies on this to start
// afresh.
void TimeLine_Quit()
{
    if (g_TimeLines) {
        for (CTimeLine* t : *g_TimeLines) delete t;
        delete g_TimeLines;
        g_TimeLines = nullptr;
    }
    if (g_TimeLineNames) {
        for (TimeLineName& n : *g_TimeLineNames) FreeName(n);
        delete g_TimeLineNames;
        g_TimeLineNames = nullptr;
    }
}

void FINALIZE_Timeline_Main() { TimeLine_Quit(); }
