// The main menu's seven rows: six actions, then the player's name, which the list draws apart
// above the others. The name's label is made inert text, since profiles.json may hold anything
// and the list draws its labels as formatted text. The invitation link's address is a setting of
// the build, never read from data, so nothing a file holds can change what the link opens.
#include "game/screens/screen_kit.h"

#ifndef VX_COMMUNITY_INVITE
#error "the build gives the community invitation address"
#endif

using namespace screens;

namespace {

constexpr int kMainPage = 9, kMainBack = 1;
constexpr int kModePage = 10, kStatsPage = 13, kCreditsPage = 12, kPlayersPage = 3;

// A built-in as a button stores it: by its function id, as a script by its own.
Value BuiltinId(int builtin) { return Value(g_Funcs[builtin]->index); }

}  // namespace

KVL_SCRIPT(create_main_menu)
{
    KVL_FRAME();
    NewPage(self, other, kMainPage, scr::mainmenu_page_layout, kMainBack);
    const Value p(kMainPage);
    const auto text = [&](const char* key) { return Localized(self, other, key); };
    kvl::Script(self, other, scr::add_button_page_turn, {p, text("mainmenu_start"), Value(kModePage)});
    kvl::Script(self, other, scr::add_button_script, {p, text("menu_settings"), Id(scr::go_to_settings)});
    kvl::Script(self, other, scr::add_button_page_turn, {p, text("mainmenu_scores_stats"), Value(kStatsPage)});
    kvl::Script(self, other, scr::add_button_page_turn, {p, text("menu_credits"), Value(kCreditsPage)});
    kvl::Script(self, other, scr::add_button_script,
                {p, text("menu_discord"), BuiltinId(fn::url_open_ext), Value(VX_COMMUNITY_INVITE), Value("_blank")});
    kvl::Script(self, other, scr::add_button_script, {p, text("menu_quit_game"), Id(scr::quit_game)});
    const Value current = Game(var::current_player);
    const Value name =
        IsUndefined(current) ? current : PlainName(self, other, kvl::Call(self, other, fn::string, {current}));
    kvl::Script(self, other, scr::add_button_page_turn, {p, name, Value(kPlayersPage)});
    return result;
}

KVL_GLOBAL_SCRIPT(create_main_menu)
{
    KVL_FRAME();
    SCREENS_BIND(create_main_menu);
    return result;
}
