// game_obj (object 3): the steps of the start-up sequence that the shared services read, in
// their order, until the whole sequence lives here: the screen size, the frame time, the texts,
// the game mode, the modes' save names and the per-game counters, the players and their settings
// (the profile list from its file, no player selected and none pending, the settings read and
// written back), the default palette previewed and applied, the fonts, the text renderer, the
// event manager, the audio controller, the input controller, the notification queue and its two
// listeners, then the menu controller.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

// The first palette of data/palettes.ini as 0xBBGGRR: background, board, then the four blocks.
constexpr int kDefaultPalette[] = {0x20100b, 0x4f3023, 0xe8f1f4, 0x3cc9ff, 0xf0c94c, 0x735dff};

// The names the statistics and high scores of each mode are saved under, in mode order.
constexpr const char* kModeSaveNames[] = {"marathon", "endless", "intense", "relaxed", "rush", "impossible"};

// Play time in milliseconds, blocks cleared and score of the game being played.
constexpr int kGameStats = 3;

}  // namespace

KVL_EVENT(game_obj, Create, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    kvl::Set(me, var::delta_t, kvl::Value(1.0 / 60));
    kvl::Set(me, var::width, kvl::Value(320));
    kvl::Set(me, var::height, kvl::Value(180));

    kvl::Value path = kvl::Get(kvl::Global(), var::working_directory);
    path += "data/localization.csv";
    kvl::Script(self, other, scr::init_localization, {path, kvl::Value("en-us")});
    kvl::Set(me, var::localized, kvl::Script(self, other, scr::get_localized_struct));

    // Endless until the mode page picks another.
    kvl::Set(me, var::game_mode, kvl::Value(1));
    kvl::Value modes = kvl::Call(self, other, fn::NewKVLArray);
    int slot = 0;
    for (const char* name : kModeSaveNames) kvl::SetSlot(modes, slot++, kvl::Value(name), self);
    kvl::Set(me, var::game_mode_save_names, modes);
    kvl::Value stats = kvl::Call(self, other, fn::NewKVLArray);
    for (slot = 0; slot < kGameStats; ++slot) kvl::SetSlot(stats, slot, kvl::Value(0), self);
    kvl::Set(me, var::game_stats, stats);

    // ---- players and settings, then the palette (in the start-up's order) ----
    // No profile until the title page is left; the edit and delete pages' choice stays apart from
    // the profile whose data is loaded.
    kvl::Set(me, var::current_player, kvl::Undefined());
    kvl::Set(me, var::player_data, kvl::Undefined());
    kvl::Set(me, var::pending_player, kvl::Undefined());
    kvl::Set(me, var::profile_map, kvl::Script(self, other, scr::load_players));
    kvl::Set(me, var::user_settings, kvl::Call(self, other, fn::NewKVLArray));
    kvl::Script(self, other, scr::load_settings);
    kvl::Script(self, other, scr::save_settings);
    kvl::Value color = kvl::Call(self, other, fn::NewKVLArray);
    slot = 0;
    for (int c : kDefaultPalette) kvl::SetSlot(color, slot++, kvl::Value(c), self);
    kvl::Set(me, var::color, color);
    kvl::Set(me, var::palette_preview, kvl::Value(0));
    kvl::Set(me, var::palette_previewing, kvl::Bool(false));
    kvl::Script(self, other, scr::swap_palette);
    kvl::Script(self, other, scr::apply_palette);
    // ---- end of players and settings ----

    // The numbers' sprite font, the menu font and the notification font.
    kvl::Value font = kvl::Call(self, other, fn::NewKVLArray);
    // Entry 0, the numbers' sprite font, comes with the text renderer's set-up.
    kvl::SetSlot(font, 0, kvl::Value(-1), self);
    kvl::SetSlot(font, 1, kvl::Value(int(font::font0)), self);
    kvl::SetSlot(font, 2, kvl::Value(int(font::font1)), self);
    kvl::Set(me, var::font, font);

    // The text renderer: every font asset imported from its glyph description, then the numbers'
    // sprite font.
    kvl::Script(self, other, scr::glint_init, {kvl::Value("data/fonts/"), kvl::Value("font0"), kvl::Bool(true)});
    kvl::Script(self, other, scr::glint_add_spritefont,
                {kvl::Value("thin_numbers_spr"), kvl::Value("0123456789,:."), kvl::Value(1)});

    kvl::Call(self, other, fn::instance_create_layer,
              {kvl::Value(0), kvl::Value(0), kvl::Value("Instances"), kvl::Value(int(obj::event_manager_obj))});
    kvl::Call(self, other, fn::instance_create_layer,
              {kvl::Value(0), kvl::Value(0), kvl::Value("Instances"), kvl::Value(int(obj::audio_obj))});
    kvl::Call(self, other, fn::instance_create_layer,
              {kvl::Value(0), kvl::Value(0), kvl::Value("Instances"), kvl::Value(int(obj::input_obj))});
    kvl::Set(me, var::notification_list, kvl::Call(self, other, fn::ds_list_create));
    const kvl::Value myId = kvl::Get(me, var::id);
    kvl::Script(
        self, other, scr::add_listener,
        {kvl::Value("notification_new"), myId, kvl::Value(int(scr::handle_new_notification) + kFunctionIdScriptBase)});
    kvl::Script(self, other, scr::add_listener,
                {kvl::Value("notification_complete"), myId,
                 kvl::Value(int(scr::handle_complete_notification) + kFunctionIdScriptBase)});
    // The menus from the first frame, on the warning page, as the title start will make them.
    kvl::Call(self, other, fn::instance_create_layer,
              {kvl::Value(0), kvl::Value(0), kvl::Value("Instances"), kvl::Value(int(obj::menu_obj))});
}

// The frame time in seconds, from the runner's microseconds.
KVL_EVENT(game_obj, Step, 1)
{
    KVL_FRAME();
    kvl::Value dt = kvl::Get(kvl::Self(self), var::delta_time);
    dt /= kvl::Value(1000000.0);
    kvl::Set(kvl::Self(self), var::delta_t, dt);
}
