// The interaction test game. Its create event opens every kind of dialog and a file panel; run
// headless, nobody can answer them, so each comes back in its dialog event with the answer of a
// closed panel. It also puts a shown virtual key for the right arrow in the GUI's top-left
// corner; from frame 5 to frame 8 the pointer's button is held over it, as the shell passes a
// desktop mouse press to the view, and while the key is down the instance moves right. It ends
// at frame 20 with its position.
#include <string>

#include "runner/gfx/display.h"
#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"
#include "runner/platform/input_view.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Call;
using test_game::GameEnd;
using test_game::Num;
using test_game::Text;
using test_game::Trace;

namespace {

constexpr int kRight = 39;

int s_frame = 0;

std::string AsyncValue(CInstance* self, const char* key)
{
    RValue r = Call(self, fn::ds_map_find_value, {double(g_HTTP_AsyncLoad), key});
    std::string text = "<none>";
    if ((r.kind & MASK_KIND_RVALUE) == VALUE_STRING) text = "'" + std::string(VXStringText(&r)) + "'";
    else if ((r.kind & MASK_KIND_RVALUE) == VALUE_REAL) text = std::to_string(int(r.val));
    FREE_RValue(&r);
    return text;
}

}  // namespace

void kvl_Object_obj_asker_Create_0(CInstance* self, CInstance*)
{
    double message = Num(self, fn::show_message_async, {"hello"});
    double text = Num(self, fn::get_string_async, {"Name?", "Bob"});
    double question = Num(self, fn::show_question_async, {"Sure?"});
    double login = Num(self, fn::get_login_async, {"me", "pw"});
    RValue old = Call(self, fn::get_string, {"Old?", "x"});
    bool undefined = (old.kind & MASK_KIND_RVALUE) == VALUE_UNDEFINED;
    FREE_RValue(&old);
    Num(self, fn::show_message, {"a modal word"});
    std::string file = Text(self, fn::get_open_filename, {"Text|*.txt", "a.txt"});
    Trace(self, "ids %g %g %g %g, get_string undefined %d, file '%s'", message, text, question, login, int(undefined),
          file.c_str());
    double key = Num(self, fn::virtual_key_add, {0, 0, 32, 32, kRight});
    Num(self, fn::virtual_key_show, {key});
    Trace(self, "virtual key %g", key);
}

void kvl_Object_obj_asker_Other_63(CInstance* self, CInstance*)
{
    std::string line = "dialog " + AsyncValue(self, "id") + " status " + AsyncValue(self, "status");
    for (const char* key : {"result", "value", "username", "password"}) {
        std::string v = AsyncValue(self, key);
        if (v != "<none>") line += std::string(" ") + key + " " + v;
    }
    Trace(self, "%s", line.c_str());
}

void kvl_Object_obj_asker_Step_0(CInstance* self, CInstance*)
{
    ++s_frame;
    if (Num(self, fn::keyboard_check_pressed, {kRight}) == 1) Trace(self, "right pressed at frame %d", s_frame);
    if (Num(self, fn::keyboard_check_released, {kRight}) == 1) Trace(self, "right released at frame %d", s_frame);
    if (Num(self, fn::keyboard_check, {kRight}) == 1) self->SetPosition(self->i_x + 4, self->i_y);
    if (s_frame == 5) {
        View_MousePos(8, 8, g_DeviceWidth, g_DeviceHeight);
        View_MouseButton(1, true);
    }
    if (s_frame == 8) View_MouseButton(1, false);
    if (s_frame == 20) {
        Trace(self, "end at x %g, mouse %g, through view 0 %g", double(self->i_x),
              Num(self, fn::window_views_mouse_get_x, {}), Num(self, fn::window_view_mouse_get_x, {0}));
        GameEnd(self);
    }
}
