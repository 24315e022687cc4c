// menu_obj (object 11): the menu controller. It owns the page records, the current page and the
// selection, and runs the current page's layout twice a frame: in its begin step for input and
// actions, in its draw event for drawing, the record looked up afresh each time so that a page
// changed by the first pass is drawn in the same frame.
#include "game/menus/menu_records.h"

using namespace menus;

namespace {

// The page builders, in the order the pages are made (the leaderboards page is not built).
constexpr int kBuilders[] = {
    scr::create_warning_menu,
    scr::create_title_menu,
    scr::create_pause_menu,
    scr::create_player_select_menu,
    scr::create_new_player_menu,
    scr::create_player_delete_menu,
    scr::create_player_edit_select_menu,
    scr::create_edit_name_menu,
    scr::create_confirm_delete_menu,
    scr::create_main_menu,
    scr::create_game_mode_menu,
    scr::create_music_select_menu,
    scr::create_stats_menu,
    scr::create_credits_menu,
    scr::create_endgame_menu,
    scr::create_settings_menu,
};

void RunPage(CInstance* self, CInstance* other, bool input)
{
    const kvl::Target me = kvl::Self(self);
    kvl::Set(me, var::input_step, kvl::Bool(input));
    const Value record = kvl::Slot(kvl::Get(me, var::pages), kvl::Int(kvl::Get(me, var::page)));
    kvl::Call(self, other, fn::script_execute, {kvl::Slot(record, page_layout)});
}

}  // namespace

// Every object's pre-create runs only the inherited event.
KVL_EVENT(menu_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}

KVL_EVENT(menu_obj, Create, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    kvl::Set(me, var::t, Value(0));
    kvl::Set(me, var::state, Value(1LL));
    kvl::Set(me, var::input_step, kvl::Bool(true));
    kvl::Set(me, var::pages, NewArray(self, other));
    kvl::Set(me, var::page, Value(0LL));
    Value selected = NewArray(self, other);
    Push(self, other, selected, Value(0));
    Push(self, other, selected, Value(0));
    kvl::Set(me, var::selected, selected);
    kvl::Set(me, var::remapping, kvl::Bool(false));
    kvl::Set(me, var::remap_backup, NewArray(self, other));
    kvl::Set(me, var::remap_conflicts, kvl::Call(self, other, fn::ds_list_create));
    for (int builder : kBuilders) kvl::Script(self, other, builder);
}

KVL_EVENT(menu_obj, Step, 1)
{
    KVL_FRAME();
    RunPage(self, other, true);
}

KVL_EVENT(menu_obj, Draw, 0)
{
    KVL_FRAME();
    RunPage(self, other, false);
}

// Each creation makes a conflict list; the controller that made it frees it.
KVL_EVENT(menu_obj, CleanUp, 0)
{
    KVL_FRAME();
    const Value list = kvl::Get(kvl::Self(self), var::remap_conflicts);
    constexpr int kListType = 2;
    if (kvl::Truthy(kvl::Call(self, other, fn::ds_exists, {list, Value(kListType)})))
        kvl::Call(self, other, fn::ds_list_destroy, {list});
}
