// The compiled code of the sequence data game: its one instance reports what the runner read of
// the game data's sequences and animation curves, found by name and id, then ends the game.
#include <string>

#include "runner/core/code_call.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/core/error.h"
#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"
#include "runner/instance/timeline.h"
#include "runner/run/game_file/compiled_tables.h"
#include "runner/layer/layer.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_table.h"
#include "runner/sequence/anim_curve.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_chunks.h"
#include "runner/sequence/sequence_instance.h"
#include "runner/sequence/sequence_manager.h"
#include "runner/sequence/sequence_track.h"
#include "tests/run/game/game_trace.h"
#include "tests/sequence/game/event_data.h"
#include "game_ids.h"

using test_game::Arg;
using test_game::EventValue;

namespace {

int s_steps = 0;

void Trace(CInstance* self, const std::string& text) { test_game::Print(self, "trace: " + text); }

int Count(CSequenceBaseTrack* t)
{
    int n = 0;
    for (; t; t = t->m_next) ++n;
    return n;
}

}  // namespace

RValue& kvl_Script_scr_on_moment(CInstance*, CInstance*, RValue& result, int, RValue**) { return result; }

// The timeline's moments: the step each ran in, under the timeline's pseudo event.
static void Moment(CInstance* self)
{
    Trace(self, "moment " + std::to_string(Current_Event_Number) + " of " + TimeLine_Name(Current_Object) +
                    " in step " + std::to_string(s_steps + 1));
}
void kvl_Object_tl_beat_Moment_2(CInstance* self, CInstance*) { Moment(self); }
void kvl_Object_tl_beat_Moment_5(CInstance* self, CInstance*) { Moment(self); }

void kvl_Object_obj_probe_Create_0(CInstance* self, CInstance*)
{
    int walk = Sequence_Find("seq_walk");
    CSequence* s = g_SequenceManager.GetSequenceFromID(walk);
    Trace(self, "sequences " + std::to_string(g_SequenceManager.m_numSequences) + " walk " + std::to_string(walk) +
                    " inner " + std::to_string(Sequence_Find("seq_inner")) + " name 0 " + Sequence_Name(0));
    if (s) {
        CSequenceBaseTrack* walker = s->m_firstTrack;
        Trace(self, "walk length " + std::to_string(int(s->m_length)) + " tracks " + std::to_string(Count(walker)) +
                        " first " + walker->m_name + " sub-tracks " + std::to_string(Count(walker->m_firstTrack)) +
                        " messages " + std::to_string(s->m_messageEventKeyframes->getKeyframeCount()) + " moments " +
                        std::to_string(s->m_momentKeyframes->getKeyframeCount()) + " events " +
                        std::to_string(s->m_eventMap.GetUsedCount()));
    }
    // The timeline of the game data runs on the probe from its first step.
    const int beat = TimeLine_Find("tl_beat");
    Trace(self, "timelines " + std::to_string(TimeLine_Number()) + " beat " + std::to_string(beat) + " moments " +
                    std::to_string(TimeLine_Data(beat) ? TimeLine_Data(beat)->GetCount() : -1) + " exists 0 " +
                    std::to_string(TimeLine_Exists(0)));
    if (beat >= 0) {
        self->PathState()->timelineIndex = beat;
        self->i_flags |= INSTF_TIMELINE_RUNNING;
    }
    int curve = AnimCurve_Find("curve_path");
    CAnimCurve* c = g_AnimCurveManager.GetCurveFromID(curve);
    Trace(self, "curve " + std::to_string(curve) + " channels " + std::to_string(c ? c->m_numChannels : -1) +
                    " y at half " + std::to_string(c ? int(c->m_channels[1]->Evaluate(0.5f)) : -1));
}

// The room's sequence elements have their sequence instances once the room has started, and
// the update before the first step events has moved their heads once.
void kvl_Object_obj_probe_Step_0(CInstance* self, CInstance*)
{
    if (++s_steps != 1) {
        if (s_steps == 40) test_game::GameEnd(self);
        return;
    }
    std::string layers;
    for (CLayer* l = Run_Room ? Run_Room->m_pFirstLayer : nullptr; l; l = l->m_pNext) {
        int sequences = 0;
        for (CLayerElementBase* e = l->m_pFirstElement; e; e = e->m_flink)
            if (e->m_type == LAYER_ELEMENT_SEQUENCE) ++sequences;
        layers += std::string(" ") + (l->m_pName ? l->m_pName : "?") + ":" + std::to_string(sequences);
    }
    Trace(self, "layers" + layers);
    std::string instances;
    for (int i = 0; i < g_SequenceManager.m_maxInstances; ++i)
        if (CSequenceInstance* si = g_SequenceManager.GetInstanceFromID(i))
            instances += " " + std::to_string(si->m_id) + ":seq " + std::to_string(si->m_sequence) + " speed " +
                         std::to_string(int(si->m_speedScale)) + " head " +
                         std::to_string(si->m_headPosition).substr(0, 3);
    Trace(self, "instances " + std::to_string(g_SequenceManager.m_numInstances) + instances + " room list " +
                    std::to_string(Run_Room ? Run_Room->m_seqInstanceCount : -1));
}

// The sequence's message keyframe at frame 30, passed by each of the two playing instances.
void kvl_Object_obj_probe_Other_76(CInstance* self, CInstance*)
{
    Trace(self, "step " + std::to_string(s_steps + 1) + " " + EventValue(self, "event_type") + " element " +
                    EventValue(self, "element_id") + " message " + EventValue(self, "message"));
}
