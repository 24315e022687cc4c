// Keys and clicks from a real X display, made by xdotool (the game runs it itself, so each input
// comes at a known step): text typed into a get_string_async dialog, then text typed into the
// game's own window, which must reach keyboard_string; both shift keys held and one let go; a
// click with Control held. Each input is given some steps to arrive before it is looked at.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runner/builtins/variable_access.h"
#include "tests/run/game/game_trace.h"
#include "tests/support/xdotool_shell.h"

using test_game::Trace;

extern SKVLVar* const g_Vars[];

namespace {

enum { kGetStringAsync = 2, kKeyboardCheck = 3, kMouseCheckButtonPressed = 4 };
enum { kKeyboardString = 0 };
constexpr int kShift = 16, kLShift = 160, kRShift = 161;

int g_steps = 0;
int g_phaseStep = 0;
int g_phase = 0;
bool g_answered = false;
int g_rightPresses = 0, g_leftPresses = 0;

void Xdo(const std::string& args)
{
    // xdotool is not this build's program: the sanitizer runtime the tests preload stays out of it.
    const std::string command = "env -u LD_PRELOAD ASAN_OPTIONS=detect_leaks=0 xdotool " + args + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "xdotool failed: %s\n", args.c_str());
}

// Runs xdotool's commands on the game's own window, found by the name its data gives it.
void XdoOnGameWindow(const std::string& args)
{
    const std::string command = "(export ASAN_OPTIONS=detect_leaks=0; unset LD_PRELOAD; " +
                                test_xdo::FindShown("Window Input Game") + " && xdotool " + args + ") >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "xdotool failed on the game's window: %s\n", args.c_str());
}

std::string KeyboardString(CInstance* self)
{
    RValue r = MakeUnset();
    Variable_GetBuiltIn_Direct(reinterpret_cast<VXObjectBase*>(self), g_Vars[kKeyboardString]->id, ARRAY_INDEX_NO_INDEX,
                               &r);
    const char* t = VXStringText(&r);
    std::string s = t ? t : "<not a string>";
    FREE_RValue(&r);
    return s;
}

int Held(CInstance* self, int key) { return static_cast<int>(test_game::Num(self, kKeyboardCheck, {key})); }

void Next() { ++g_phase, g_phaseStep = g_steps; }
bool Waited(int steps) { return g_steps - g_phaseStep >= steps; }

}  // namespace

void kvl_Object_obj_typist_Other_63(CInstance* self, CInstance*)
{
    g_answered = true;
    Trace(self, "dialog answered");
}

void kvl_Object_obj_typist_Step_0(CInstance* self, CInstance*)
{
    ++g_steps;
    if (test_game::Num(self, kMouseCheckButtonPressed, {2}) > 0) ++g_rightPresses;
    if (test_game::Num(self, kMouseCheckButtonPressed, {1}) > 0) ++g_leftPresses;
    switch (g_phase) {
    case 0:
        if (!Waited(30)) return;
        // The dialog opens in a window of its own while the game goes on; the answer is typed from
        // another process once the dialog's window is there, and none of it reaches the game.
        std::system(("(export ASAN_OPTIONS=detect_leaks=0; unset LD_PRELOAD; " + test_xdo::FindShown("Your name") +
                     " && xdotool windowfocus --sync $w type --delay 30 ab && xdotool key Return) >/dev/null 2>&1 &")
                        .c_str());
        test_game::Do(self, kGetStringAsync, {"Your name", ""});
        Next();
        return;
    case 1:
        if (!g_answered && !Waited(1800)) return;
        XdoOnGameWindow("windowfocus --sync $w");
        Xdo("type --delay 30 xyz");
        Next();
        return;
    case 2:
        if (KeyboardString(self) != "xyz" && !Waited(600)) return;
        Trace(self, "keyboard_string after the dialog: %s", KeyboardString(self).c_str());
        Xdo("keydown Shift_L keydown Shift_R");
        Next();
        return;
    case 3:
        if (!Waited(30)) return;
        Xdo("keyup Shift_L");
        Next();
        return;
    case 4:
        if (!Waited(30)) return;
        Trace(self, "right shift still held: shift %d, left %d, right %d", Held(self, kShift), Held(self, kLShift),
              Held(self, kRShift));
        Xdo("keyup Shift_R");
        Next();
        return;
    case 5:
        if (!Waited(30)) return;
        Trace(self, "both let go: shift %d, left %d, right %d", Held(self, kShift), Held(self, kLShift),
              Held(self, kRShift));
        g_rightPresses = g_leftPresses = 0;
        XdoOnGameWindow("mousemove --window $w 40 40");
        // Held for steps: the step reads which buttons are down, not every change between.
        Xdo("keydown Control_L mousedown 1");
        Next();
        return;
    case 6:
        if (!Waited(30)) return;
        Xdo("mouseup 1 keyup Control_L");
        Next();
        return;
    case 7:
        if (!Waited(30)) return;
        Trace(self, "control-click: button 2 pressed %d, button 1 pressed %d", g_rightPresses, g_leftPresses);
        test_game::GameEnd(self);
        Next();
        return;
    default:
        return;
    }
}
