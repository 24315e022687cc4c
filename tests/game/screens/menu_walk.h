// What the settings and remap pages' tests share: one real game for the file, the menu controller
// and the game controller read by generated id, keys pressed and held by frame (a verb by its
// first default key), and the call trace of the draws, sounds and settings writes, stamped with
// the harness's frame.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/game/call_trace.h"
#include "tests/game/game_harness.h"
#include "tests/game/game_values.h"
#include "tests/game/one_game.h"
#include "tests/game/script_outcome.h"

namespace menu_walk {

using call_trace::Call;
using call_trace::Trace;
using game_harness::Harness;
using game_values::Str;
using game_values::Undef;
using kvl::Value;

inline Harness*& Game() { return game_harness::OneGame::game; }

// Frames until `done` holds, at most `limit`; false when the limit came first or the game ended.
template <typename Done>
bool StepUntil(Done done, int limit)
{
    for (int n = 0; n < limit; ++n) {
        if (done()) return true;
        if (!Game()->Step(1)) return false;
    }
    return done();
}

// The file's one game with its sounds on the device the frames pull, so that the master gain is
// there to read and a paused song resumes.
class GameWithAudio : public ::testing::Environment {
public:
    GameWithAudio() = default;
    explicit GameWithAudio(bool windowAtView) : m_windowAtView(windowAtView) {}

    void SetUp() override
    {
        Game() = new Harness;
        Game()->PlayAudio();
        if (m_windowAtView) Game()->WindowAtView();
        ASSERT_TRUE(Game()->Start()) << Game()->Error();
    }
    void TearDown() override
    {
        delete Game();
        Game() = nullptr;
    }

private:
    bool m_windowAtView = false;
};

// The same with the off-screen window at the view's size (Harness::WindowAtView), for files whose
// tests read only the application surface, the call trace or the game's variables.
class GameWithAudioAtView : public GameWithAudio {
public:
    GameWithAudioAtView() : GameWithAudio(true) {}
};

// The first default key of each verb the pages read.
constexpr int kUp = 38, kDown = 40, kLeft = 37, kRight = 39, kConfirm = 88, kCancel = 90, kEsc = 27;
constexpr int kSpinLeft = 90, kPause = 27;

inline Value Id(int script) { return Value(script + kFunctionIdScriptBase); }
inline Value Menu(int v) { return kvl::Get(kvl::Object(obj::menu_obj), v); }
inline void SetMenu(int v, const Value& value) { kvl::Set(kvl::Object(obj::menu_obj), v, value); }
inline int Page() { return kvl::Int(Menu(var::page)); }
inline int Row() { return kvl::Int(kvl::Get(kvl::Object(obj::menu_obj), var::selected, 1)); }
inline int Column() { return kvl::Int(kvl::Get(kvl::Object(obj::menu_obj), var::selected, 0)); }
inline Value Record(int page) { return kvl::Slot(Menu(var::pages), page); }
inline Value Buttons(int page) { return kvl::Slot(Record(page), 2); }
inline Value Button(int page, int row) { return kvl::Slot(Buttons(page), row); }
inline Value Setting(int slot) { return kvl::Get(kvl::Object(obj::game_obj), var::user_settings, slot); }
inline void SetSetting(int slot, const Value& v) { kvl::Set(kvl::Object(obj::game_obj), var::user_settings, v, slot); }
inline Value Colour(int k) { return kvl::Get(kvl::Object(obj::game_obj), var::color, k); }
inline Value Text(const char* member)
{
    return Harness::Call("variable_struct_get", {game_values::Game(var::localized), Value(member)});
}
inline bool Exists(int object) { return kvl::Truthy(Harness::Call("instance_exists", {Value(object)})); }
inline int Count(int object) { return kvl::Int(Harness::Call("instance_number", {Value(object)})); }

// A script run as the menu controller runs it.
inline Value AsMenu(int script, std::initializer_list<Value> args = {})
{
    CInstance* self = VXKVL_FindInstance(obj::menu_obj);
    return kvl::Script(self, self, script, args);
}

inline void Show(int page, int row = 0, int column = 0)
{
    SetMenu(var::page, Value(page));
    kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(column), 0);
    kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(row), 1);
}

// Keys that go down before the next frame and up before the one after; then that frame runs.
inline void Press(const std::vector<int>& keys)
{
    Harness* g = Game();
    for (int k : keys) {
        g->KeyDownAt(g->Frame(), k);
        g->KeyUpAt(g->Frame() + 1, k);
    }
    ASSERT_TRUE(g->Step(1));
}
// Frames with nothing pressed.
inline void Idle(int frames = 1) { ASSERT_TRUE(Game()->Step(frames)); }

// The sounds the menu made from a frame on, in order.
inline std::vector<std::string> Sounds(int fromFrame)
{
    std::vector<std::string> out;
    for (const Call& c : Trace::Get().Of("play_menu_sfx", fromFrame)) out.push_back(c.S(0));
    return out;
}

// The draw_text calls of one frame's draw pass that drew this text.
inline std::vector<Call> TextsDrawn(int frame, const std::string& text)
{
    std::vector<Call> out;
    for (const Call& c : Trace::Get().Of("draw_text", frame))
        if (c.frame == frame && c.S(2) == text) out.push_back(c);
    return out;
}

// The trace of what these pages draw, sound and write, wrapped once for the file.
inline void StartTrace()
{
    Trace& t = Trace::Get();
    t.frame = [] { return Game()->Frame(); };
    for (int fn : {fn::draw_text, fn::draw_text_ext, fn::draw_sprite_ext, fn::draw_rectangle, fn::window_set_fullscreen,
                   fn::audio_set_master_gain})
        t.Builtin(fn);
    t.Script<scr::play_menu_sfx>();
    t.Script<scr::glint_draw>();
    t.Script<scr::save_settings>();
    t.Script<scr::swap_palette>();
    t.Script<scr::apply_palette>();
    t.Script<scr::check_remapping_conflicts>();
    t.Script<scr::create_notification>();
}

// A fresh menu controller, the keyboard in use, no toast showing, and the trace emptied.
inline void FreshMenu()
{
    Harness::Call("instance_destroy", {Value(int(obj::menu_obj))});
    Harness::Call("instance_destroy", {Value(int(obj::fullscreen_obj))});
    // No toast of an earlier test in the pictures.
    Harness::Call("instance_destroy", {Value(int(obj::notification_obj))});
    Harness::Call("ds_list_clear", {game_values::Game(var::notification_list)});
    kvl::Set(kvl::Object(obj::input_obj), var::mode, Value(0));
    Harness::Call("instance_create_layer", {Value(0), Value(0), Value("UI"), Value(int(obj::menu_obj))});
    Trace::Get().Clear();
}

// The on-screen keyboard's road from its first key ("1") to the lower-case letter of `column` in
// its second row, and from that letter to the ok key at the end of its last row.
struct KeyboardSteps {
    int down, right;
};
inline KeyboardSteps ToLetter(int column) { return {1, column}; }
inline KeyboardSteps LetterToOk(int column) { return {2, 8 - column}; }

}  // namespace menu_walk
