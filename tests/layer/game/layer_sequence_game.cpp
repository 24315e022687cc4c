// A director places a sequence on the room's asset layer and works it through the sequence
// element built-ins alone: moved, turned and scaled, its head read as it plays, paused, played
// again, sped up, its head set past both ends, played to its end and started again both ways,
// and removed; each step's readings traced.
#include <string>

#include "runner/core/value.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Arg;
using test_game::Do;
using test_game::Num;
using test_game::Trace;

namespace {

// Counts Step events. It goes up before the switch, so the first Step runs case 1, and the gaps
// between cases are frames in which the sequence is left to play or rest.
int s_steps = 0;
// Id from layer_sequence_create. It is kept after the destroy in case 23, so the last trace reads
// x and head through an id that no longer names an element.
double s_element = -1;
// Id of a sprite element on the same layer, used in case 1 as an id of the wrong kind.
double s_sprite = -1;

// %g drops trailing zeros, so 2 becomes "2" where std::to_string would give "2.000000"; this keeps
// the traced lines short and stable.
std::string N(double d)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", d);
    return text;
}

double Get(CInstance* self, int fn) { return Num(self, fn, {Arg(s_element)}); }

// Joins the four playback readings into one line, so that traces taken before and after a change
// can be compared field by field.
std::string Head(CInstance* self)
{
    return "head " + N(Get(self, fn::layer_sequence_get_headpos)) + " dir " +
           N(Get(self, fn::layer_sequence_get_headdir)) + " paused " + N(Get(self, fn::layer_sequence_is_paused)) +
           " finished " + N(Get(self, fn::layer_sequence_is_finished));
}

// sequence_instance_exists answers a Boolean.
int Plays(CInstance* self, int sequence)
{
    RValue r = test_game::Call(self, fn::sequence_instance_exists, {Arg(sequence)});
    // A result of another kind gives -1, which the trace can tell from a plain false. The answer
    // is taken before the value is freed.
    const int answer = KIND_RValue(&r) == VALUE_BOOL ? (r.val != 0 ? 1 : 0) : -1;
    FREE_RValue(&r);
    return answer;
}

// The raw result goes to kvl::Adopt, so there is no FREE_RValue here as there is in Plays.
kvl::Value Object(CInstance* self, int fn)
{
    RValue raw = test_game::Call(self, fn, {Arg(s_element)});
    return kvl::Adopt(raw);
}

void Set(CInstance* self, int fn, double value) { Do(self, fn, {Arg(s_element), Arg(value)}); }

}  // namespace

void kvl_Object_obj_director_Create_0(CInstance* self, CInstance*)
{
    s_element = Num(self, fn::layer_sequence_create, {Arg("assets"), Arg(10), Arg(20), Arg("seq_walk")});
    s_sprite = Num(self, fn::layer_sprite_create, {Arg("assets"), Arg(0), Arg(0), Arg(-1)});
    // Index 0 is traced as seq_walk and 1 as seq_idle, so one answer is for the sequence just
    // placed and the other for one that was not.
    Trace(self, "created: on assets %g, seq_walk plays %d, seq_idle plays %d, length %g, at %g,%g",
          Num(self, fn::layer_sequence_exists, {Arg("assets"), Arg(s_element)}), Plays(self, 0), Plays(self, 1),
          Get(self, fn::layer_sequence_get_length), Get(self, fn::layer_sequence_get_x),
          Get(self, fn::layer_sequence_get_y));
}

void kvl_Object_obj_director_Step_0(CInstance* self, CInstance*)
{
    ++s_steps;
    switch (s_steps) {
    case 1: {
        Set(self, fn::layer_sequence_x, 50);
        Set(self, fn::layer_sequence_y, -8.5);
        Set(self, fn::layer_sequence_angle, 90);
        Set(self, fn::layer_sequence_xscale, 2);
        Set(self, fn::layer_sequence_yscale, 0.5);
        // Not a sequence element: a line on the debug console, nothing changed.
        Do(self, fn::layer_sequence_x, {Arg(s_sprite), Arg(99)});
        test_game::Print(self, "");
        Trace(self, "placed: %g,%g angle %g scale %g,%g", Get(self, fn::layer_sequence_get_x),
              Get(self, fn::layer_sequence_get_y), Get(self, fn::layer_sequence_get_angle),
              Get(self, fn::layer_sequence_get_xscale), Get(self, fn::layer_sequence_get_yscale));
        kvl::Value sequence = Object(self, fn::layer_sequence_get_sequence);
        kvl::Value instance = Object(self, fn::layer_sequence_get_instance);
        // The kinds are checked before any member is read, so a result that is not an object
        // traces "nothing" or -1.
        Trace(self, "plays %s, its instance shown by element %g",
              KIND_RValue(&sequence) == VALUE_OBJECT ? kvl::Text(kvl::Get(kvl::Of(sequence), var::name)) : "nothing",
              KIND_RValue(&instance) == VALUE_OBJECT ? kvl::Real(kvl::Get(kvl::Of(instance), var::elementID)) : -1.0);
        Trace(self, "step 1: %s speed %g", Head(self).c_str(), Get(self, fn::layer_sequence_get_speedscale));
        break;
    }
    case 5:
        Trace(self, "step 5: %s", Head(self).c_str());
        // Paused until case 10, so the head traced there can be compared with the one traced here.
        Do(self, fn::layer_sequence_pause, {Arg(s_element)});
        Trace(self, "paused: %s", Head(self).c_str());
        break;
    case 10:
        Trace(self, "step 10: %s", Head(self).c_str());
        Do(self, fn::layer_sequence_play, {Arg(s_element)});
        // Set after play, so the five steps up to case 15 run at double speed.
        Set(self, fn::layer_sequence_speedscale, 2);
        Trace(self, "played at speed %g: %s", Get(self, fn::layer_sequence_get_speedscale), Head(self).c_str());
        break;
    case 15:
        Trace(self, "step 15: %s", Head(self).c_str());
        Set(self, fn::layer_sequence_headpos, -5);
        Trace(self, "head to -5: %g", Get(self, fn::layer_sequence_get_headpos));
        Set(self, fn::layer_sequence_headpos, 1e9);
        Trace(self, "head to 1e9: %g", Get(self, fn::layer_sequence_get_headpos));
        // Zero points neither forwards nor backwards; reading it back shows which direction the
        // element holds afterwards.
        Set(self, fn::layer_sequence_headdir, 0);
        Trace(self, "direction 0 kept: %g", Get(self, fn::layer_sequence_get_headdir));
        // Leaves the head at a known frame after the extreme values, near enough to the end to run
        // off it by step 20.
        Set(self, fn::layer_sequence_headpos, 55);
        break;
    case 20:
        // Ran off the end at twice the speed, then started again at the front.
        Trace(self, "step 20: %s", Head(self).c_str());
        Do(self, fn::layer_sequence_play, {Arg(s_element)});
        Trace(self, "played again: %s", Head(self).c_str());
        // A negative direction of a size other than 1; the trace in step 22 shows how it reads
        // back.
        Set(self, fn::layer_sequence_headdir, -3);
        break;
    case 22:
        // Backwards off the front, then started again at the last frame.
        Trace(self, "step 22: %s", Head(self).c_str());
        Do(self, fn::layer_sequence_play, {Arg(s_element)});
        Trace(self, "played again: %s", Head(self).c_str());
        break;
    case 23:
        Trace(self, "step 23: %s", Head(self).c_str());
        Do(self, fn::layer_sequence_destroy, {Arg(s_element)});
        // The existence checks and the two getters now run on the removed element's id.
        Trace(self, "destroyed: on assets %g, seq_walk plays %d, x %g, head %g",
              Num(self, fn::layer_sequence_exists, {Arg("assets"), Arg(s_element)}), Plays(self, 0),
              Get(self, fn::layer_sequence_get_x), Get(self, fn::layer_sequence_get_headpos));
        test_game::GameEnd(self);
        break;
    default:
        break;
    }
}
