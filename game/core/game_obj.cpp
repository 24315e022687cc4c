// game_obj (object 3): the game controller. One instance holds every game-wide variable; its
// create event is the game's start-up, in the order each step's readers need; its begin step
// measures the frame, its step runs the current game state's script and its last GUI draw saves
// a screenshot on the screenshot verb.
#include <iterator>
#include <utility>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

// The names the statistics and high scores of each mode are saved under, and the keys of their
// display names, in mode order.
constexpr const char* kModeSaveNames[] = {"marathon", "endless", "intense", "relaxed", "rush", "impossible"};
constexpr const char* kModeTexts[] = {"mode_marathon", "mode_endless", "mode_intense",
                                      "mode_relaxed",  "mode_rush",    "mode_impossible"};

// Speed tables in sixtieths of a second: fall times by level, the hardest mode's by level, and
// the side moves' repeat by the move-speed setting.
constexpr int kFallSpeed[] = {60, 50, 45, 40, 35, 30, 25, 20, 15, 10, 8, 6, 4, 3, 2, 1, 0};
constexpr int kImpossibleDrop[] = {50, 45, 40, 36, 34, 32, 30, 28, 26, 24, 22, 21, 20, 18, 15, 14, 13};
constexpr int kMoveSpeed[] = {8, 6, 5, 4, 3, 2};

// The state scripts by state number.
constexpr int kStates[] = {
    scr::game_state_title_start,   scr::game_state_mainmenu,       scr::game_state_gameplay_start,
    scr::game_state_intro_pause,   scr::game_state_gameplay_end,   scr::game_state_gameplay_exit,
    scr::game_state_new_tetrad,    scr::game_state_falling_tetrad, scr::game_state_block_hit,
    scr::game_state_block_resolve, scr::game_state_check_lines,    scr::game_state_pause,
    scr::game_state_endgame};

constexpr int kGameStats = 8;
constexpr int kDeckRounds = 3;
constexpr int kColours = 4;
constexpr int kScreenshotVerb = 12;
constexpr int kGameFullscreenSetting = 3, kVolumeSetting = 10;
const char* const kDigits = "0123456789,:.";

Value ScriptRef(int script) { return Value(script + kFunctionIdScriptBase); }

Value NewArray(CInstance* self, CInstance* other) { return kvl::Call(self, other, fn::NewKVLArray); }

template <class T, int N>
Value Array(CInstance* self, CInstance* other, const T (&values)[N], double divisor = 1)
{
    Value a = NewArray(self, other);
    for (int i = 0; i < N; ++i) kvl::SetSlot(a, i, Value(double(values[i]) / divisor), self);
    return a;
}

// Four cells [0, 0], each its own array.
Value EmptyPiece(CInstance* self, CInstance* other)
{
    Value piece = NewArray(self, other);
    for (int i = 0; i < 4; ++i) {
        const int zeros[] = {0, 0};
        kvl::SetSlot(piece, i, Array(self, other, zeros), self);
    }
    return piece;
}

void Create(CInstance* self, CInstance* other, int object)
{
    kvl::Call(self, other, fn::instance_create_layer, {Value(0), Value(0), Value("Instances"), Value(object)});
}

void AddListener(CInstance* self, CInstance* other, const char* event, int script)
{
    kvl::Script(self, other, scr::add_listener, {Value(event), kvl::Get(kvl::Self(self), var::id), ScriptRef(script)});
}

void Localisation(CInstance* self, CInstance* other)
{
    Value path = kvl::Get(kvl::Global(), var::working_directory);
    path += "data/localization.csv";
    kvl::Script(self, other, scr::init_localization, {path, Value("en-us")});
    kvl::Set(kvl::Self(self), var::localized, kvl::Script(self, other, scr::get_localized_struct));
}

void Piece(CInstance* self, CInstance* other)
{
    const kvl::Target me = kvl::Self(self);
    kvl::Set(me, var::tetrad, EmptyPiece(self, other));
    kvl::Set(me, var::tetrad_copy, EmptyPiece(self, other));
    kvl::Set(me, var::drop_timer, Value(0));
    kvl::Set(me, var::dropping, kvl::Bool(false));
    kvl::Set(me, var::slack, kvl::Bool(false));
    kvl::Set(me, var::slack_t, Value(12));
    kvl::Set(me, var::slack_count, Value(10));
    kvl::Set(me, var::last_fall_left, kvl::Bool(true));
    kvl::Set(me, var::impossible, kvl::Bool(false));
    kvl::Set(me, var::impossible_drop_timer, Array(self, other, kImpossibleDrop, 60));
}

// Every colour three times, each put in front, then shuffled; the queue starts as its copy.
void Deck(CInstance* self, CInstance* other)
{
    const Value deck = kvl::Call(self, other, fn::ds_list_create);
    for (int round = 0; round < kDeckRounds; ++round)
        for (int colour = 1; colour <= kColours; ++colour)
            kvl::Call(self, other, fn::ds_list_insert, {deck, Value(0), Value(colour)});
    kvl::Call(self, other, fn::ds_list_shuffle, {deck});
    const Value queue = kvl::Call(self, other, fn::ds_list_create);
    kvl::Call(self, other, fn::ds_list_copy, {queue, deck});
    kvl::Set(kvl::Self(self), var::block_deck, deck);
    kvl::Set(kvl::Self(self), var::block_queue, queue);
}

void GameCounters(CInstance* self, CInstance* other)
{
    const kvl::Target me = kvl::Self(self);
    Value stats = NewArray(self, other);
    for (int slot = 0; slot < kGameStats; ++slot) kvl::SetSlot(stats, slot, Value(0), self);
    kvl::Set(me, var::game_stats, stats);
    kvl::Set(me, var::score_log, kvl::Call(self, other, fn::ds_list_create));
    kvl::Set(me, var::recording_buffer, kvl::Undefined());
    kvl::Set(me, var::recording_length, Value(0));
    kvl::Set(me, var::previous_highscore, Value(-1));
    for (int v : {var::last_time, var::level, var::start_level, var::combo, var::turn_scored, var::turn_cleared})
        kvl::Set(me, v, Value(0));
    kvl::Set(me, var::combo_list, kvl::Call(self, other, fn::ds_list_create));
    kvl::Set(me, var::score_recorded, kvl::Bool(false));
}

void StatesAndModes(CInstance* self, CInstance* other)
{
    const kvl::Target me = kvl::Self(self);
    Value states = NewArray(self, other);
    int slot = 0;
    for (int script : kStates) kvl::SetSlot(states, slot++, ScriptRef(script), self);
    kvl::Set(me, var::states, states);
    kvl::Set(me, var::state, Value(0));
    kvl::Set(me, var::prev_state, Value(0));

    kvl::Set(me, var::game_mode, Value(1));
    const Value localized = kvl::Get(me, var::localized);
    Value names = NewArray(self, other), saveNames = NewArray(self, other);
    for (slot = 0; slot < int(std::size(kModeTexts)); ++slot) {
        kvl::SetSlot(names, slot, kvl::Call(self, other, fn::variable_struct_get, {localized, Value(kModeTexts[slot])}),
                     self);
        kvl::SetSlot(saveNames, slot, Value(kModeSaveNames[slot]), self);
    }
    kvl::Set(me, var::game_mode_names, names);
    kvl::Set(me, var::game_mode_save_names, saveNames);
    kvl::Set(me, var::fall_spd, Array(self, other, kFallSpeed, 60));
    kvl::Set(me, var::move_spd, Array(self, other, kMoveSpeed, 60));
}

// No profile until the title page is left; the edit and delete pages' choice waits apart from
// the profile whose data is loaded. The settings are read, then written back at once.
void Player(CInstance* self, CInstance* other)
{
    const kvl::Target me = kvl::Self(self);
    kvl::Set(me, var::current_player, kvl::Undefined());
    kvl::Set(me, var::player_data, kvl::Undefined());
    kvl::Set(me, var::pending_player, kvl::Undefined());
    kvl::Set(me, var::profile_map, kvl::Script(self, other, scr::load_players));
    kvl::Set(me, var::user_settings, NewArray(self, other));
    kvl::Script(self, other, scr::load_settings);
    kvl::Script(self, other, scr::save_settings);
}

// The palettes are read before the saved choice is previewed and applied, so the game starts with
// the current player's palette in use.
void Palettes(CInstance* self, CInstance* other)
{
    const kvl::Target me = kvl::Self(self);
    for (int v : {var::palette_names, var::palette_authors, var::palettes}) kvl::Set(me, v, Value(0));
    kvl::Script(self, other, scr::load_palettes);
    kvl::Set(me, var::color, Value(0));
    kvl::Set(me, var::palette_preview, Value(0));
    kvl::Set(me, var::palette_previewing, kvl::Bool(false));
    kvl::Script(self, other, scr::swap_palette);
    kvl::Script(self, other, scr::apply_palette);
}

void Fonts(CInstance* self, CInstance* other)
{
    Value font = NewArray(self, other);
    kvl::SetSlot(font, 0,
                 kvl::Call(self, other, fn::font_add_sprite_ext,
                           {Value(int(spr::thin_numbers_spr)), Value(kDigits), kvl::Bool(true), Value(1)}),
                 self);
    kvl::SetSlot(font, 1, Value(int(font::font0)), self);
    kvl::SetSlot(font, 2, Value(int(font::font1)), self);
    kvl::Set(kvl::Self(self), var::font, font);
    // The text renderer takes in every font asset from its glyph description, then the numbers'
    // sprite font.
    kvl::Script(self, other, scr::glint_init, {Value("data/fonts/"), Value("font0"), kvl::Bool(true)});
    kvl::Script(self, other, scr::glint_add_spritefont, {Value("thin_numbers_spr"), Value(kDigits), Value(1)});
    kvl::Call(self, other, fn::draw_set_font, {kvl::Slot(font, 1)});
}

// The window as the settings want it, the view scaled to it, and the volume heard as the cube of
// the setting, which follows loudness more closely than the setting itself.
void WindowAndVolume(CInstance* self, CInstance* other)
{
    const kvl::Target me = kvl::Self(self);
    kvl::Call(self, other, fn::window_set_fullscreen, {kvl::Get(me, var::user_settings, kGameFullscreenSetting)});
    kvl::Script(self, other, scr::update_screen_ratio);
    const double volume = kvl::Real(kvl::Get(me, var::user_settings, kVolumeSetting));
    kvl::Call(self, other, fn::audio_set_master_gain, {Value(0), Value(volume * volume * volume)});
}

}  // namespace

// Every object's pre-create runs only the inherited event.
KVL_EVENT(game_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}

// The start-up: each step reads what the steps before it set, and the controllers and listeners
// come after everything they read.
KVL_EVENT(game_obj, Create, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    kvl::Call(self, other, fn::randomize);
    kvl::Set(me, var::game_version, Value("1.3.1i"));
    kvl::Set(me, var::delta_t, Value(1.0 / 60));
    kvl::Set(me, var::width, Value(320));
    kvl::Set(me, var::height, Value(180));
    kvl::Set(me, var::prev_window_width, kvl::Call(self, other, fn::window_get_width));
    kvl::Set(me, var::prev_window_height, kvl::Call(self, other, fn::window_get_height));
    Localisation(self, other);
    Piece(self, other);
    Deck(self, other);
    GameCounters(self, other);
    StatesAndModes(self, other);
    Player(self, other);
    Palettes(self, other);
    Fonts(self, other);
    WindowAndVolume(self, other);
    for (const auto& [v, layer] : {std::pair{var::foreground_partsys, "ForegroundParticles"},
                                   std::pair{var::background_partsys, "BackgroundParticles"}})
        kvl::Set(me, v, kvl::Call(self, other, fn::part_system_create_layer, {Value(layer), kvl::Bool(true)}));

    for (int object : {obj::event_manager_obj, obj::input_obj, obj::audio_obj, obj::bloom_obj})
        Create(self, other, object);
    kvl::Set(me, var::notification_list, kvl::Call(self, other, fn::ds_list_create));
    AddListener(self, other, "notification_new", scr::handle_new_notification);
    AddListener(self, other, "notification_complete", scr::handle_complete_notification);
    AddListener(self, other, "game_end", scr::check_unlock_impossible);
}

// The frame time in seconds, unbounded, then the screen-ratio check.
KVL_EVENT(game_obj, Step, 1)
{
    KVL_FRAME();
    Value dt = kvl::Get(kvl::Self(self), var::delta_time);
    dt /= Value(1000000.0);
    kvl::Set(kvl::Self(self), var::delta_t, dt);
    kvl::Script(self, other, scr::check_screen_ratio);
}

// One run of the current state's script; a state it sets runs from the next step.
KVL_EVENT(game_obj, Step, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    const Value script = kvl::Get(me, var::states, kvl::Int(kvl::Get(me, var::state)));
    kvl::Call(self, other, fn::script_execute, {script});
}

// In any state, menus included: the screen as an opaque PNG named by the local date and time.
KVL_EVENT(game_obj, Draw, 75)
{
    KVL_FRAME();
    if (!kvl::Truthy(kvl::Get(kvl::Object(obj::input_obj), var::pressed, kScreenshotVerb))) return;
    const Value working = kvl::Get(kvl::Global(), var::working_directory);
    Value folder = working;
    folder += "screenshots";
    if (!kvl::Truthy(kvl::Call(self, other, fn::directory_exists, {folder})))
        kvl::Call(self, other, fn::directory_create, {folder});
    const kvl::Target g = kvl::Global();
    const Value name =
        kvl::Script(self, other, scr::concat,
                    {working, Value("screenshots/olvantira_"), kvl::Get(g, var::current_year), Value("-"),
                     kvl::Get(g, var::current_month), Value("-"), kvl::Get(g, var::current_day), Value("_"),
                     kvl::Get(g, var::current_hour), Value("-"), kvl::Get(g, var::current_minute), Value("-"),
                     kvl::Get(g, var::current_second), Value(".png")});
    kvl::Call(self, other, fn::screen_save, {name});
}
