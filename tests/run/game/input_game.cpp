// One instance the arrow keys move four pixels a step, through keyboard_check as compiled code
// calls it. The game presses and releases keys itself with keyboard_key_press and
// keyboard_key_release, so a run without an input file still moves; under -playback the file's
// keys take the place of those presses. It ends at frame 30 with its position.
#include "runner/instance/instance.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::GameEnd;
using test_game::Num;
using test_game::Trace;

namespace {

constexpr int kLeft = 37, kRight = 39, kSpace = 32;

int g_frame = 0;

}  // namespace

void kvl_Object_obj_mover_Create_0(CInstance* self, CInstance*) { Trace(self, "start at x %g", double(self->i_x)); }

void kvl_Object_obj_mover_Step_1(CInstance*, CInstance*) { ++g_frame; }

void kvl_Object_obj_mover_Step_0(CInstance* self, CInstance*)
{
    // The game's own presses: right for four steps, a tap of space, left for two steps.
    switch (g_frame) {
    case 5:
        Num(self, fn::keyboard_key_press, {kRight});
        break;
    case 9:
        Num(self, fn::keyboard_key_release, {kRight});
        Num(self, fn::keyboard_key_press, {kSpace});
        break;
    case 10:
        Num(self, fn::keyboard_key_release, {kSpace});
        break;
    case 20:
        Num(self, fn::keyboard_key_press, {kLeft});
        break;
    case 22:
        Num(self, fn::keyboard_key_release, {kLeft});
        break;
    default:
        break;
    }
    if (Num(self, fn::keyboard_check, {kRight}) == 1) self->SetPosition(self->i_x + 4, self->i_y);
    if (Num(self, fn::keyboard_check, {kLeft}) == 1) self->SetPosition(self->i_x - 4, self->i_y);
    if (Num(self, fn::keyboard_check_pressed, {kSpace}) == 1) Trace(self, "space at frame %d", g_frame);
    // Out of range: nothing is pressed and nothing breaks.
    Num(self, fn::keyboard_key_press, {300});
    if (g_frame == 30) {
        Trace(self, "end at x %g, random %g", double(self->i_x), Num(self, fn::random, {1000}));
        GameEnd(self);
    }
}
