/*
 * Walks the active instances of the running room and, for each one with a running timeline, runs
 * the moments its position passes and then moves the position on by the speed. HandleTimeLine
 * turns position and speed into a range of moment indexes and hands each to
 * Perform_Event_TimeLine, which sets the current event globals around the call and restores them
 * after it. Moments may change the very state being walked, so the record is fetched again once
 * they have run.
 */
#include "runner/instance/passes_timeline.h"

#include "runner/core/code_call_entry.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"
#include "runner/instance/passes.h"
#include "runner/instance/room_instances.h"

void Perform_Event_TimeLine(CInstance* self, CInstance* other, int timeline, int index)
{
    if (New_Room != ROOM_NONE) return;
    CTimeLine* tl = TimeLine_Data(timeline);
    CEvent* ev = tl ? tl->GetEvent(index) : nullptr;
    const int script = tl ? tl->GetScript(index) : -1;
    // A missing timeline leaves ev null and script at -1, so it returns here too and tl can be
    // used below.
    if (!ev && script < 0) return;
    int savedObject = Current_Object, savedType = Current_Event_Type, savedNumber = Current_Event_Number;
    Current_Object = timeline;
    Current_Event_Type = EVENT_TYPE_TIMELINE;
    Current_Event_Number = tl->GetStep(index);
    if (ev) ev->Execute(self, other);
    else if (g_pfnTimeLineScript) g_pfnTimeLineScript(script, self, other);
    Current_Object = savedObject;
    Current_Event_Type = savedType;
    Current_Event_Number = savedNumber;
}

void HandleTimeLine()
{
    if (!g_pRunInstances) return;
    uint64_t pass = Pass_TakeValue();
    for (CInstance* inst = g_pRunInstances->m_Active.head; inst;) {
        CInstance* next = inst->i_activenext;
        SInstancePathState* rec = inst->i_pathstate;
        CTimeLine* tl = nullptr;
        if (inst->IsActive() && inst->i_createcounter <= pass && (inst->i_flags & INSTF_TIMELINE_RUNNING) && rec &&
            rec->timelineIndex >= 0)
            tl = TimeLine_Data(rec->timelineIndex);
        if (!tl || tl->GetCount() <= 0) {
            inst = next;
            continue;
        }
        const int index = rec->timelineIndex;
        const double p = rec->timelinePosition, q = rec->timelinePrevPosition, s = rec->timelineSpeed;
        // At zero speed the range runs from the previous position to the present one, so a
        // position moved by hand from 5 to 8 still runs steps 5, 6 and 7.
        if (s == 0) {
            for (int i = tl->FindLarger(q), end = tl->FindLarger(p); i < end; ++i)
                Perform_Event_TimeLine(inst, inst, index, i);
        } else if (s > 0) {
            for (int i = tl->FindLarger(p), end = tl->FindLarger(p + s); i < end; ++i)
                Perform_Event_TimeLine(inst, inst, index, i);
        } else {
            // Backwards the moments run are those with steps in (p + s, p], the mirror of the
            // forward range [p, p + s).
            for (int i = tl->FindSmaller(p), end = tl->FindSmaller(p + s); i > end; --i)
                Perform_Event_TimeLine(inst, inst, index, i);
        }
        rec = inst->PathState();  // an event may have deleted the record
        // A position that a moment has set is kept; only an unchanged one advances by the speed.
        if (rec->timelinePosition == static_cast<float>(p)) rec->timelinePosition = static_cast<float>(p + s);
        rec->timelinePrevPosition = static_cast<float>(p);
        if (inst->i_flags & INSTF_TIMELINE_LOOP) {
            // The moments may have changed the timeline; read the last step again.
            CTimeLine* now = TimeLine_Data(rec->timelineIndex);
            float last = now && now->GetCount() > 0 ? static_cast<float>(now->GetStep(now->GetCount() - 1)) : 0.0f;
            // Only a position beyond the last step wraps: with a last step of 30 and speed 1,
            // position 30 stays for one more pass, which runs step 30, and 31 becomes 0.
            if (s >= 0 && rec->timelinePosition > last) rec->timelinePosition = 0.0f;
            if (s < 0 && rec->timelinePosition < 0.0f) rec->timelinePosition = last;
        }
        inst = next;
    }
}
