// Each asynchronous dialog answered on a real X display by xdotool, run from the game itself as
// each dialog opens: typed text and OK, Cancel, yes and no, a message seen, a login with and
// without its answer, a number. The game traces each dialog event's map and that its steps went
// on while the dialog waited. The password is traced only as whether it came back whole.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runner/builtins/variable_access.h"
#include "tests/run/game/game_trace.h"
#include "tests/support/xdotool_shell.h"

using test_game::Trace;

extern SKVLVar* const g_Vars[];

namespace {

int g_steps = 0;
int g_phase = -1;
int g_openedAt = 0;
bool g_waiting = false;

// Finds the text panel by its name (its prompt and what is typed), or the desktop's box, whose
// name xdotool cannot read, by the window list.
std::string Panel(const std::string& name) { return test_xdo::FindShown(name); }
const std::string kBox =
    "until w=$(xwininfo -root -children | grep '\"Dialog Game\"' | awk '{print $1}' | head -1); [ -n \"$w\" ]; "
    "do sleep 0.1; done";

// Keys for the window, run in the background once it is there and has had the time the desktop
// layer takes to move its keyboard focus there.
void Answer(const std::string& find, const std::string& keys)
{
    // xdotool is not this build's program: the sanitizer runtime the tests preload stays out of it.
    const std::string command = "(export ASAN_OPTIONS=detect_leaks=0; unset LD_PRELOAD; " + find +
                                " && xdotool windowfocus --sync $w && sleep 0.6 && xdotool " + keys +
                                ") >/dev/null 2>&1 &";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "xdotool could not start\n");
}

double AsyncLoad(CInstance* self)
{
    RValue r = MakeUnset();
    Variable_GetBuiltIn_Direct(reinterpret_cast<VXObjectBase*>(self), g_Vars[0]->id, ARRAY_INDEX_NO_INDEX, &r);
    double d = (r.kind & MASK_KIND_RVALUE) == VALUE_REAL ? r.val : -1;
    FREE_RValue(&r);
    return d;
}

std::string Value(CInstance* self, const char* key)
{
    RValue r = test_game::Call(self, fn::ds_map_find_value, {AsyncLoad(self), key});
    std::string s;
    if ((r.kind & MASK_KIND_RVALUE) == VALUE_STRING) s = std::string("'") + VXStringText(&r) + "'";
    else if ((r.kind & MASK_KIND_RVALUE) == VALUE_REAL) {
        char t[32];
        std::snprintf(t, sizeof t, "%g", r.val);
        s = t;
    } else {
        s = "none";
    }
    FREE_RValue(&r);
    return s;
}

void Open(CInstance* self)
{
    g_openedAt = g_steps;
    g_waiting = true;
    switch (g_phase) {
    case 0:
        Answer(Panel("^Your name"), "type --delay 40 42abc && xdotool key Return");
        test_game::Do(self, fn::get_string_async, {"Your name", ""});
        return;
    case 1:
        Answer(Panel("^Your name"), "key Escape");
        test_game::Do(self, fn::get_string_async, {"Your name", "left alone"});
        return;
    case 2:
        Answer(kBox, "key Return");
        test_game::Do(self, fn::show_question_async, {"Play again?"});
        return;
    case 3:
        Answer(kBox, "key Escape");
        test_game::Do(self, fn::show_question_async, {"Play again?"});
        return;
    case 4:
        Answer(kBox, "key Return");
        test_game::Do(self, fn::show_message_async, {"Well done"});
        return;
    case 5:
        // The name as given, then the password typed into a panel that shows none of it.
        Answer(Panel("^User name"), "key Return && " + Panel("^Password") +
                                        " && xdotool windowfocus --sync $w && sleep 0.6 && "
                                        "xdotool type --delay 40 'pa#ss' && xdotool key Return");
        test_game::Do(self, fn::get_login_async, {"ann", ""});
        return;
    case 6:
        Answer(Panel("^User name"), "key Escape");
        test_game::Do(self, fn::get_login_async, {"bob", ""});
        return;
    case 7:
        Answer(Panel("^How many"), "key Return");
        test_game::Do(self, fn::get_integer_async, {"How many?", 7});
        return;
    default:
        test_game::GameEnd(self);
        return;
    }
}

}  // namespace

void kvl_Object_obj_asker_Step_0(CInstance* self, CInstance*)
{
    ++g_steps;
    if (g_steps == 1) test_game::Do(self, fn::window_set_caption, {"The game's own window"});
    if (g_waiting) {
        // A dialog nobody answers would hold the game here for good.
        if (g_steps - g_openedAt > 3000) {
            Trace(self, "dialog %d was never answered", g_phase);
            test_game::GameEnd(self);
        }
        return;
    }
    if (g_phase < 0 && g_steps < 30) return;
    ++g_phase;
    Open(self);
}

void kvl_Object_obj_asker_Other_63(CInstance* self, CInstance*)
{
    if (!g_waiting) return;
    g_waiting = false;
    // A dialog that held the game would be answered inside the call, and heard the step after.
    const bool ran = g_steps - g_openedAt >= 2;
    switch (g_phase) {
    case 5:
    case 6: {
        const std::string password = Value(self, "password");
        Trace(self, "login: username %s, password %s, status %s, steps ran %d", Value(self, "username").c_str(),
              password == "'pa#ss'" ? "as typed"
              : password == "''"    ? "empty"
                                    : "something else",
              Value(self, "status").c_str(), ran);
        return;
    }
    case 4:
        Trace(self, "message: status %s, result %s, steps ran %d", Value(self, "status").c_str(),
              Value(self, "result").c_str(), ran);
        return;
    default:
        Trace(self, "dialog %d: result %s, value %s, status %s, steps ran %d", g_phase, Value(self, "result").c_str(),
              Value(self, "value").c_str(), Value(self, "status").c_str(), ran);
        return;
    }
}
