// select_player(name): the profile becomes the current one. Its save is recovered from an
// interrupted write, its settings are loaded (and, for a new profile, written with the defaults)
// before the save is verified, so a damaged save still leaves the profile its own settings; a new
// or damaged save gives an empty signed one. The hardest mode is worked out afresh, the pages
// that show the profile's values are rebuilt, the main page shown and the profile list saved.
#include "game/players/player_files.h"

using namespace players;

namespace {

constexpr int kMainPage = 9;

// A ".temp" left by a stop during a save's write becomes the save, the save its backup; one cut
// short by the stop is no save at all and goes.
void PromoteTemp(CInstance* self, CInstance* other, const Value& file)
{
    const Value temp = Joined(file, ".temp");
    if (!Exists(self, other, temp)) return;
    if (!kvl::Truthy(kvl::Script(self, other, scr::file_is_whole, {temp, Value(kSaveFileBound)}))) {
        kvl::Call(self, other, fn::file_delete, {temp});
        return;
    }
    // The rename replaces the backup in one step; one that fails leaves it.
    if (IsFile(self, other, file)) kvl::Call(self, other, fn::file_rename, {file, Joined(file, ".backup")});
    kvl::Call(self, other, fn::file_rename, {temp, file});
}

}  // namespace

KVL_SCRIPT(select_player)
{
    KVL_FRAME();
    const Value& name = kvl::Arg(argc, args, 0);
    if (!IsPlayerName(self, other, name)) {
        Say(self, other,
            "select_player: not a name of 1 to 20 characters without control characters; nothing selected");
        return result;
    }
    SetGame(var::current_player, name);
    // The delete and edit pages' choice ends with any selection.
    SetGame(var::pending_player, kvl::Undefined());
    kvl::Call(self, other, fn::ds_map_set, {Game(var::profile_map), Value("current_player"), name});
    const Value file = PlayerFile(self, other, name, ".sav");
    const Value previous = Game(var::player_data);
    if (IsMap(self, other, previous)) kvl::Call(self, other, fn::ds_map_destroy, {previous});
    SetGame(var::player_data, kvl::Undefined());
    PromoteTemp(self, other, file);
    // A known profile has a save or a backup of one, even where the save cannot be put back.
    const bool known = kvl::Truthy(kvl::Script(self, other, scr::file_restore, {file, Value(kSaveFileBound)}));

    if (known) {
        kvl::Script(self, other, scr::load_settings);
    } else {
        EnsureProfilesFolder(self, other);
        kvl::Script(self, other, scr::create_savefile, {file});
        SetGame(var::user_settings, kvl::Call(self, other, fn::NewKVLArray));
        kvl::Script(self, other, scr::load_settings);
        kvl::Script(self, other, scr::save_settings);
    }
    kvl::Script(self, other, scr::swap_palette);
    kvl::Script(self, other, scr::apply_palette);
    AsMenu(self, other, scr::create_settings_menu);

    SetGame(var::player_data, kvl::Script(self, other, scr::verify_savefile));
    if (IsUndefined(Game(var::player_data))) {
        kvl::Script(self, other, scr::create_savefile, {file});
        SetGame(var::player_data, kvl::Script(self, other, scr::verify_savefile));
    }
    if (IsUndefined(Game(var::player_data))) {
        // Not even an empty save could be written and read back (a full disk, a folder in the
        // way): the profile plays on an empty map, which its next save tries to write again.
        Say(self, other, "select_player: no save file could be written for the profile; it starts empty");
        SetGame(var::player_data, kvl::Call(self, other, fn::ds_map_create));
    }
    kvl::Script(self, other, scr::update_save_version);

    SetGame(var::impossible, kvl::Bool(false));
    if (kvl::Truthy(kvl::Script(self, other, scr::check_impossible))) kvl::Script(self, other, scr::enable_impossible);
    AsMenu(self, other, scr::create_game_mode_menu);

    TurnMenu(self, other, kMainPage);
    kvl::Script(self, other, scr::save_players);
    AsMenu(self, other, scr::create_main_menu);
    return result;
}

KVL_GLOBAL_SCRIPT(select_player)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::select_player, kvl::Method(&kvl_Script_select_player, self));
    return result;
}
