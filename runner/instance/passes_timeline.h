// Timelines as the timeline pass reads them: numbered moments in rising step order. The table
// is a least form (timeline_least.cpp) until the timeline module exists and replaces it.
#pragma once

#include <cstdint>

class CInstance;
class CEvent;

class CTimeLine {
public:
    int GetCount() const { return m_count; }
    int GetStep(int i) const { return i >= 0 && i < m_count ? m_steps[i] : 0; }
    int FindLarger(double x) const;  // first moment with step >= x, the count when none
    int FindSmaller(double x) const;  // last moment with step <= x, -1 when none
    CEvent* GetEvent(int i) const { return i >= 0 && i < m_count ? m_events[i] : nullptr; }

    int m_count = 0;
    int32_t* m_steps = nullptr;
    CEvent** m_events = nullptr;
};

CTimeLine* TimeLine_Data(int index);
// Least table: the caller keeps the timeline alive until it is cleared.
int TimeLine_AddLeast(CTimeLine* timeline);
void TimeLine_ClearLeast();

void Perform_Event_TimeLine(CInstance* self, CInstance* other, int timeline, int index);
