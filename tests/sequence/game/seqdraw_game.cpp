// The compiled code of the sequence drawing game: the room's asset layer plays a sequence whose
// sprite moves on a curve, with a nested sequence turning another sprite, a nine-slice sprite, a
// clip mask and an instance track, beside a sprite whose frames come from its own sequence. The
// probe traces what reaches the room (the message events, the moment, the sequence's methods, the
// instance the track made) and saves the window at three frames.
#include <string>

#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"
#include "tests/run/game/game_trace.h"
#include "tests/sequence/game/event_data.h"
#include "game_ids.h"

using test_game::Arg;
using test_game::EventValue;
using test_game::Num;
using test_game::Trace;

namespace {

int s_steps = 0;
std::string frames;
constexpr int kShots[] = {5, 20, 40};
constexpr int kLastStep = 64;

void TraceActor(CInstance* self)
{
    const double count = Num(self, fn::instance_number, {obj::obj_actor});
    const int id = int(Num(self, fn::instance_find, {obj::obj_actor, 0}));
    if (count < 1) {
        Trace(self, "step %d actors 0", s_steps);
        return;
    }
    const CInstance* a = CInstance::Find(id);
    Trace(self, "step %d actors %g at %g,%g scale %g visible %d", s_steps, count, a->i_x, a->i_y, a->i_imagescalex,
          (a->i_flags & INSTF_VISIBLE) ? 1 : 0);
}

}  // namespace

// The moment at frame 45: self is the sequence instance, not an object instance.
RValue& kvl_Script_scr_on_moment(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    const bool instance = self && self->m_objectKind == OBJKIND_INSTANCE;
    test_game::Print(nullptr, "trace: step " + std::to_string(s_steps + 1) + " moment, self is " +
                                  (instance ? "an instance" : "the sequence instance"));
    return result;
}

// The sequence's create and step methods: the first call comes as the room builds the element,
// then one a step before the object instances' step events.
RValue& kvl_Script_scr_seq_event(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    static int calls = 0;
    const bool instance = self && self->m_objectKind == OBJKIND_INSTANCE;
    if (++calls <= 3 || calls == 41)
        test_game::Print(nullptr, "trace: sequence method call " + std::to_string(calls) + " before step " +
                                      std::to_string(s_steps + 1) + (instance ? " on an instance" : ""));
    return result;
}

void kvl_Object_obj_probe_Step_0(CInstance* self, CInstance*)
{
    ++s_steps;
    if (s_steps == 5 || s_steps == 12 || s_steps == 52) TraceActor(self);
    // The flipper's sprite takes its frames from its sequence: frame 1 for three steps, then 0.
    if (s_steps <= 7) {
        const CInstance* f = CInstance::Find(100002);
        frames += std::to_string(int(f->i_imageindex));
        if (s_steps == 7) Trace(self, "sequence frames %s", frames.c_str());
    }
    if (s_steps == kLastStep) test_game::GameEnd(self);
}

void kvl_Object_obj_probe_Other_76(CInstance* self, CInstance*)
{
    // The flipper's sprite message comes every lap of six steps; the first two are enough.
    if (EventValue(self, "event_type") == "sprite event" && s_steps > 12) return;
    Trace(self, "step %d %s element %s message %s", s_steps + 1, EventValue(self, "event_type").c_str(),
          EventValue(self, "element_id").c_str(), EventValue(self, "message").c_str());
}

void kvl_Object_obj_probe_Draw_75(CInstance* self, CInstance*)
{
    for (int shot : kShots)
        if (s_steps == shot) {
            const std::string name = "seqdraw_" + std::to_string(shot) + ".png";
            test_game::Do(self, fn::screen_save, {name.c_str()});
        }
}
