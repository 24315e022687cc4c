// Until the screens are built: the page builders still here write their pages with their
// buttons and the screens' other layouts do nothing; a button whose action is not built yet runs
// menu_action_least, which does nothing. A label made
// from a player's name goes through glint_plain_text, since profiles.json may hold anything.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

constexpr int kNone = -4;

bool IsUndefined(const Value& v) { return KIND_RValue(&v) == VALUE_UNDEFINED || KIND_RValue(&v) == VALUE_UNSET; }
Value Id(int script) { return Value(script + kFunctionIdScriptBase); }
kvl::Target GameObj() { return kvl::Object(obj::game_obj); }

struct Builder {
    CInstance* self;
    CInstance* other;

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
    Value Plain(const Value& name) const { return kvl::Script(self, other, scr::glint_plain_text, {name}); }
    void Page(int page, int layout, int previous = kNone) const
    {
        kvl::Script(self, other, scr::create_menu_page, {Value(page), Id(layout), Value(previous)});
    }
    void Run(int script, std::initializer_list<Value> args) const { kvl::Script(self, other, script, args); }
};

}  // namespace

KVL_SCRIPT(create_warning_menu)
{
    KVL_FRAME();
    Builder{self, other}.Page(0, scr::warning_page_layout);
    return result;
}

KVL_SCRIPT(create_title_menu)
{
    KVL_FRAME();
    Builder{self, other}.Page(1, scr::title_page_layout);
    return result;
}

KVL_SCRIPT(create_main_menu)
{
    KVL_FRAME();
    const Builder b{self, other};
    const Value p(9);
    b.Page(9, scr::mainmenu_page_layout, 1);
    b.Run(scr::add_button_page_turn, {p, b.Text("mainmenu_start"), Value(10)});
    b.Run(scr::add_button_script, {p, b.Text("menu_settings"), Id(scr::go_to_settings)});
    b.Run(scr::add_button_page_turn, {p, b.Text("mainmenu_scores_stats"), Value(13)});
    b.Run(scr::add_button_page_turn, {p, b.Text("menu_credits"), Value(12)});
    b.Run(scr::add_button_script, {p, b.Text("menu_discord"), Id(scr::menu_action_least)});
    b.Run(scr::add_button_script, {p, b.Text("menu_quit_game"), Id(scr::menu_action_least)});
    const Value current = kvl::Get(GameObj(), var::current_player);
    b.Run(scr::add_button_page_turn, {p, IsUndefined(current) ? Value("") : b.Plain(current), Value(3)});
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
NOTHING_YET(warning_page_layout)
NOTHING_YET(title_page_layout)
NOTHING_YET(mainmenu_page_layout)
