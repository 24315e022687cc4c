#pragma once
// Timelines: numbered moments in rising step order, each an event of its own or a script to run,
// and the table of every timeline with its name, filled from the TMLN chunk and changed by the
// timeline built-ins. The pass that runs them is passes_timeline.cpp.
#include <cstddef>
#include <cstdint>
#include <vector>

class CEvent;
class CInstance;

class CTimeLine {
public:
    CTimeLine() = default;
    virtual ~CTimeLine();
    CTimeLine(const CTimeLine&) = delete;
    CTimeLine& operator=(const CTimeLine&) = delete;

    int GetCount() const { return int(m_steps.size()); }
    int GetStep(int i) const { return InRange(i) ? m_steps[size_t(i)] : 0; }
    // The moment's own event; null for a script moment, an empty slot or an index out of range.
    CEvent* GetEvent(int i) const;
    // The script a script moment runs, else -1.
    int GetScript(int i) const;
    int Find(int step) const;  // the moment with exactly that step, -1 when none
    int FindLarger(double x) const;  // first moment with step >= x, the count when none
    int FindSmaller(double x) const;  // last moment with step <= x, -1 when none

    // Each inserts at the moment's sorted place and does nothing when the step has a moment.
    void AddMoment(int step);
    void AddMomentScript(int step, int script);
    // An existing moment of that step runs the script from now on; nothing without one.
    void MakeMomentScript(int step, int script);
    void DeleteMoment(int step);
    void Clear();
    // The record's moments, in file order; the caller has checked every offset against the file.
    bool LoadFromChunk(const uint8_t* record, const uint8_t* base);
    bool Compile();

private:
    bool InRange(int i) const { return i >= 0 && i < GetCount(); }
    void Insert(int step, uintptr_t slot);
    static void FreeSlot(uintptr_t slot);

    // A slot holds null, an event (an even pointer) or a script as 2 × index + 1.
    std::vector<uintptr_t> m_slots;
    std::vector<int32_t> m_steps;
};

void TimeLine_Init();
// The TMLN chunk: a count and that many record offsets (0 an empty id). Offsets are checked
// against the file as they are read; a bad one fails the load.
bool TimeLine_Load(uint8_t* body, uint32_t size, uint8_t* file);
bool TimeLine_Prepare();
int TimeLine_Number();
int CountTimelines();
bool TimeLine_Exists(int index);
// The timeline's name; null for an id without a timeline (or a timeline loaded without a name).
const char* TimeLine_Name(int index);
int TimeLine_Find(const char* name);
CTimeLine* TimeLine_Data(int index);
// A new empty timeline named "__newtimeline<id>" at the end of the table; its id.
int TimeLine_Add();
// Removes the timeline; every later one moves down one id. False for an id without one.
bool TimeLine_Delete(int index);
void TimeLine_Quit();
void FINALIZE_Timeline_Main();

// Runs a script moment's script for self and other; installed by the module table.
extern void (*g_pfnTimeLineScript)(int script, CInstance* self, CInstance* other);
