// steam_leaderboards_obj (object 10): the leaderboard page's state, made by the page while it is
// shown: the boards (the hardest mode's two only once it is unlocked) and their titles, the
// filters, the selection, the page of rows and the rows themselves, freed with the object.
#include "game/players/steam_scores.h"

using namespace players;

namespace {

// Both go into the status field that steam_get_scores.cpp and steam_obj.cpp also write, with 0 for
// loading, 1 for rows ready and 2 for failed. A missing Steam therefore reads the same as a failed
// download, while 3 stays distinct from all of those.
constexpr int kNeedsDownload = 3, kNoSteam = 2;
// The runtime's type number for a list, which ds_exists needs because ids are numbered separately
// for each kind of structure.
constexpr int kListType = 2;

// The name is what the download calls send to Steam, so it must stay untranslated; the title is a
// key into the localized texts.
struct Board {
    const char* name;
    const char* title;
};
// Order matters: steam_get_my_score selects boards by position, so mode 4 (rush) relies on "Rush"
// being at index 3. "Speedrun" in a name is what makes IsSpeedrunBoard treat its values as times.
constexpr Board kBoards[] = {{"Marathon", "mode_marathon"},
                             {"Endless", "mode_endless"},
                             {"Intense", "mode_intense"},
                             {"Rush", "mode_rush"},
                             {"Marathon Speedrun", "leaderboard_name_marathon_speedrun"}};
// Added after the five others, these take indices 5 and 6 and shift nothing. While they are locked
// the length is 5, so steam_get_my_score's board 5 fails its range test and the selection stays as
// it was.
constexpr Board kHardestBoards[] = {{"Impossible", "mode_impossible"},
                                    {"Impossible Speedrun", "leaderboard_name_impossible_speedrun"}};
// The positions are the filter numbers steam_get_scores branches on: 0 top, 1 around the player, 2
// friends.
constexpr const char* kFilters[] = {"leaderboard_filter_top_scores", "leaderboard_filter_my_score",
                                    "leaderboard_filter_friends"};

Value Localized(CInstance* self, CInstance* other, const char* key)
{
    return kvl::Call(self, other, fn::variable_struct_get, {Game(var::localized), Value(key)});
}

}  // namespace

// Every object's pre-create runs only the inherited event.
KVL_EVENT(steam_leaderboards_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}

KVL_EVENT(steam_leaderboards_obj, Create, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    const bool steam = kvl::Truthy(kvl::Call(self, other, fn::steam_initialised));
    kvl::Set(me, var::status, Value(steam ? kNeedsDownload : kNoSteam));
    Value names = kvl::Call(self, other, fn::NewKVLArray);
    Value titles = kvl::Call(self, other, fn::NewKVLArray);
    // Pushing to both arrays in one step keeps them parallel, so selected_board picks a name and
    // its title alike.
    const auto add = [&](const Board& b) {
        kvl::Call(self, other, fn::array_push, {names, Value(b.name)});
        kvl::Call(self, other, fn::array_push, {titles, Localized(self, other, b.title)});
    };
    for (const Board& b : kBoards) add(b);
    if (kvl::Truthy(Game(var::impossible)))
        for (const Board& b : kHardestBoards) add(b);
    kvl::Set(me, var::board_names, names);
    kvl::Set(me, var::board_display_names, titles);
    kvl::Set(me, var::selected_board, Value(0));
    kvl::Set(me, var::board_names_len, Value(kvl::Length(names)));
    Value filters = kvl::Call(self, other, fn::NewKVLArray);
    for (const char* f : kFilters) kvl::Call(self, other, fn::array_push, {filters, Localized(self, other, f)});
    kvl::Set(me, var::filter_names, filters);
    kvl::Set(me, var::selected_filter, Value(0));
    kvl::Set(me, var::filter_names_len, Value(kvl::Length(filters)));
    // Counts pages, not rows: steam_get_scores multiplies it by 10, so 2 asks for ranks 21 to 30
    // of the top scores.
    kvl::Set(me, var::scroll, Value(0));
    kvl::Set(me, var::selected, Value(1));
    kvl::Set(me, var::menu_len, Value(3));
    // Created once and kept: FillRows empties and refills this same list for each answer, so its
    // id must stay valid until CleanUp.
    kvl::Set(me, var::leaderboard_list, kvl::Call(self, other, fn::ds_list_create));
}

KVL_EVENT(steam_leaderboards_obj, CleanUp, 0)
{
    KVL_FRAME();
    const Value rows = kvl::Get(kvl::Self(self), var::leaderboard_list);
    // The numeric test comes first so that ds_exists is asked only about a number; a list already
    // gone is not destroyed twice.
    if (Is(self, other, fn::is_numeric, {rows}) && Is(self, other, fn::ds_exists, {rows, Value(kListType)}))
        kvl::Call(self, other, fn::ds_list_destroy, {rows});
}
