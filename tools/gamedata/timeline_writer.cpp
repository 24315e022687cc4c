/*
 * Writes the TMLN chunk. Each timeline puts out its whole moment table first, with event
 * references left at 0, then the events and their actions, patching each reference as its target
 * gets a position.
 */
#include "tools/gamedata/timeline_writer.h"

namespace gamedata {

void WriteTimelines(GameDataWriter& w, const std::vector<TimelineRecord>& timelines)
{
    ChunkBody& b = w.AddChunk(Tag("TMLN"));
    uint32_t first = b.BeginList(uint32_t(timelines.size()));
    for (size_t i = 0; i < timelines.size(); ++i) {
        const TimelineRecord& t = timelines[i];
        if (!t.present) continue;
        uint32_t at = t.name.empty() ? b.U32(0) : b.StringRef(t.name);
        b.I32(int32_t(t.moments.size()));
        std::vector<uint32_t> eventRefs;
        for (const TimelineMomentRecord& m : t.moments) {
            b.I32(m.step);
            eventRefs.push_back(b.U32(0));
        }
        for (size_t k = 0; k < t.moments.size(); ++k) {
            // The event record {action count, first action}, then its action.
            uint32_t event = b.U32(t.moments[k].codeIndex >= 0 ? 1 : 0);
            uint32_t actionRef = b.U32(0);
            b.SetLocalRef(eventRefs[k], event);
            // An event without code keeps count 0 and a zero action reference.
            if (t.moments[k].codeIndex < 0) continue;
            // 32 zero bytes are eight words, which makes the code index the ninth.
            uint32_t action = b.Zeros(32);
            b.I32(t.moments[k].codeIndex);
            b.SetLocalRef(actionRef, action);
        }
        b.SetListEntry(first, uint32_t(i), at);
    }
}

}  // namespace gamedata
