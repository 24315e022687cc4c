// Until the screens are built: the page builders still here write their pages with their
// buttons and the screens' other layouts do nothing; a button whose action is not built yet runs
// menu_action_least, which does nothing.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

// Stands for the previous page where a builder names none, as the pause and end-game builders do
// here.
constexpr int kNone = -4;

// Page records and buttons hold a script as its id plus this base, while Builder::Run takes the
// plain id. Passing one where the other belongs would name a different function.
Value Id(int script) { return Value(script + kFunctionIdScriptBase); }
kvl::Target GameObj() { return kvl::Object(obj::game_obj); }

// Carries the two instances of one script call, so the builders needn't repeat them. It owns
// neither and lives only as long as that call.
struct Builder {
    CInstance* self;
    CInstance* other;

    // The text is looked up while the page is being built, so a button holds the words themselves
    // and not their key.
    Value Text(const char* member) const
    {
        return kvl::Call(self, other, fn::variable_struct_get, {kvl::Get(GameObj(), var::localized), Value(member)});
    }
    Value Joined(const char* prefix, const Value& rest) const
    {
        Value v(prefix);
        v += rest;
        return v;
    }
    // The builders call this before adding buttons, which then refer to the page by the same
    // number.
    void Page(int page, int layout, int previous = kNone) const
    {
        kvl::Script(self, other, scr::create_menu_page, {Value(page), Id(layout), Value(previous)});
    }
    void Run(int script, std::initializer_list<Value> args) const { kvl::Script(self, other, script, args); }
    // A variable of the game controller that its start-up may not set yet.
    Value GameVar(const char* name, int v, const Value& fallback) const
    {
        // The existence test needs an instance and a name, the read below needs the variable's id,
        // so name and v must mean the same variable.
        const Value game = kvl::Call(self, other, fn::instance_find, {Value(int(obj::game_obj)), Value(0)});
        if (!kvl::Truthy(kvl::Call(self, other, fn::variable_instance_exists, {game, Value(name)}))) return fallback;
        return kvl::Get(GameObj(), v);
    }
};

}  // namespace

KVL_SCRIPT(create_pause_menu)
{
    KVL_FRAME();
    const Builder b{self, other};
    b.Page(2, scr::pause_page_layout);
    b.Run(scr::add_button_script, {Value(2), b.Text("pausemenu_resume"), Id(scr::menu_action_least)});
    b.Run(scr::add_button_script, {Value(2), b.Text("menu_settings"), Id(scr::go_to_settings)});
    b.Run(scr::add_button_script, {Value(2), b.Text("pausemenu_restart"), Id(scr::menu_action_least)});
    b.Run(scr::add_button_script, {Value(2), b.Text("pausemenu_end"), Id(scr::menu_action_least)});
    return result;
}

KVL_SCRIPT(create_game_mode_menu)
{
    KVL_FRAME();
    const Builder b{self, other};
    b.Page(10, scr::game_mode_page_layout, 9);
    const struct {
        // The rows' order is separate from the mode numbers: the third row, mode_rush, carries 4.
        // Moving a row therefore leaves its mode as it was.
        const char* label;
        int mode;
    } modes[] = {{"mode_marathon", 0}, {"mode_endless", 1}, {"mode_rush", 4}, {"mode_intense", 2}, {"mode_relaxed", 3}};
    for (const auto& m : modes)
        b.Run(scr::add_button_script, {Value(10), b.Text(m.label), Id(scr::menu_action_least), Value(m.mode)});
    // A variable that isn't set yet counts as false, so the sixth row, mode 5, is left out instead
    // of an unset variable being read.
    if (kvl::Truthy(b.GameVar("impossible", var::impossible, kvl::Bool(false))))
        b.Run(scr::add_button_script, {Value(10), b.Text("mode_impossible"), Id(scr::menu_action_least), Value(5)});
    return result;
}

KVL_SCRIPT(create_music_select_menu)
{
    KVL_FRAME();
    Builder{self, other}.Page(11, scr::music_select_page_layout, 10);
    return result;
}

KVL_SCRIPT(create_endgame_menu)
{
    KVL_FRAME();
    Builder{self, other}.Page(21, scr::endgame_page_layout);
    return result;
}

KVL_SCRIPT(menu_action_least)
{
    KVL_FRAME();
    return result;
}

// The screens' other layouts, which draw and do nothing yet.
#define NOTHING_YET(layout) \
    KVL_SCRIPT(layout)      \
    {                       \
        KVL_FRAME();        \
        return result;      \
    }
// These are the four layouts that the builders above hand to Builder::Page.
NOTHING_YET(pause_page_layout)
NOTHING_YET(game_mode_page_layout)
NOTHING_YET(music_select_page_layout)
NOTHING_YET(endgame_page_layout)
