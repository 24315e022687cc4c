// The road from the title into play: the title start, the menus' two idle states, the gameplay
// start that sets every new game up in one step, the intro pause that waits out the opening fade,
// and the two menu actions that choose a mode and start a game.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

constexpr int kStartMainMenu = 1, kStartGameplay = 2, kIntroPause = 3, kNewTetrad = 6;
constexpr int kStartMusicSelectPage = 11;
constexpr int kStartIntense = 2, kIntenseLevel = 15;
constexpr int kFadeClearing = 3;
constexpr int kGameStats = 8;
constexpr int kListType = 2;

Value ScriptRef(int script) { return Value(script + kFunctionIdScriptBase); }

bool StartExists(CInstance* self, CInstance* other, int object)
{
    return kvl::Truthy(kvl::Call(self, other, fn::instance_exists, {Value(object)}));
}

void CreateOn(CInstance* self, CInstance* other, int object, const char* layer, int x = 0, int y = 0)
{
    kvl::Call(self, other, fn::instance_create_layer, {Value(x), Value(y), Value(layer), Value(object)});
}

void Stat(CInstance* self, CInstance* other, const Value& name)
{
    kvl::Script(self, other, scr::increment_stat, {name, Value(1)});
}

// Both particle systems running and drawn again, with no particle left from the last game.
void ParticlesOn(CInstance* self, CInstance* other)
{
    const kvl::Target me = kvl::Self(self);
    const Value systems[] = {kvl::Get(me, var::foreground_partsys), kvl::Get(me, var::background_partsys)};
    for (const Value& s : systems) kvl::Call(self, other, fn::part_system_automatic_update, {s, kvl::Bool(true)});
    for (const Value& s : systems) kvl::Call(self, other, fn::part_system_automatic_draw, {s, kvl::Bool(true)});
    for (const Value& s : systems) kvl::Call(self, other, fn::part_particles_clear, {s});
}

// The counters of a new game. The queue and the deck carry over from the last game.
void Counters(CInstance* self, CInstance* other)
{
    const kvl::Target me = kvl::Self(self);
    Value stats = kvl::Get(me, var::game_stats);
    for (int slot = 0; slot < kGameStats; ++slot) kvl::SetSlot(stats, slot, Value(0), self);
    kvl::Set(me, var::game_stats, stats);
    Value log = kvl::Get(me, var::score_log);
    if (!kvl::Truthy(kvl::Call(self, other, fn::ds_exists, {log, Value(kListType)}))) {
        log = kvl::Call(self, other, fn::ds_list_create);
        kvl::Set(me, var::score_log, log);
    }
    kvl::Call(self, other, fn::ds_list_clear, {log});
    kvl::Set(me, var::previous_highscore, kvl::Script(self, other, scr::get_highscore));
    kvl::Set(me, var::last_time, kvl::Get(kvl::Global(), var::current_time));
    const int start = kvl::Int(kvl::Get(me, var::game_mode)) == kStartIntense ? kIntenseLevel : 0;
    kvl::Set(me, var::start_level, Value(start));
    kvl::Set(me, var::level, Value(start));
    kvl::Set(me, var::combo, Value(0));
    kvl::Call(self, other, fn::ds_list_clear, {kvl::Get(me, var::combo_list)});
    kvl::Set(me, var::turn_scored, Value(0));
    kvl::Set(me, var::drop_timer, Value(0));
    kvl::Set(me, var::dropping, kvl::Bool(false));
    kvl::Set(me, var::last_fall_left, kvl::Bool(true));
    kvl::Set(me, var::score_recorded, kvl::Bool(false));
}

}  // namespace

KVL_SCRIPT(game_state_title_start)
{
    KVL_FRAME();
    if (!StartExists(self, other, obj::menu_obj)) CreateOn(self, other, obj::menu_obj, "Instances");
    kvl::Script(self, other, scr::zero_input);
    kvl::Set(kvl::Self(self), var::state, Value(kStartMainMenu));
    return result;
}

// While the menus run the pages, the controller waits.
KVL_SCRIPT(game_state_mainmenu)
{
    KVL_FRAME();
    return result;
}

KVL_SCRIPT(game_state_endgame)
{
    KVL_FRAME();
    return result;
}

KVL_SCRIPT(game_state_gameplay_start)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    const int w = kvl::Int(kvl::Get(me, var::width));
    Stat(self, other, Value("games_played"));
    Value perMode("games_played_");
    perMode += kvl::Script(self, other, scr::get_game_mode_name);
    Stat(self, other, perMode);
    if (!StartExists(self, other, obj::block_clear_particle_obj))
        CreateOn(self, other, obj::block_clear_particle_obj, "ForegroundParticles");
    if (!StartExists(self, other, obj::background_particle_obj))
        CreateOn(self, other, obj::background_particle_obj, "BackgroundParticles");
    if (!StartExists(self, other, obj::board_obj)) CreateOn(self, other, obj::board_obj, "Blocks", w / 2, 160);
    ParticlesOn(self, other);
    Counters(self, other);
    // Registering again replaces the earlier registration, so restarts never add a second one.
    const Value id = kvl::Get(me, var::id);
    kvl::Script(self, other, scr::add_listener, {Value("combo"), id, ScriptRef(scr::display_combo)});
    kvl::Script(self, other, scr::add_listener, {Value("perfect_clear"), id, ScriptRef(scr::display_perfect_clear)});
    for (kvl::With w2(self, other, obj::audio_obj); w2.Next();) {
        kvl::Call(self, other, fn::ds_list_clear, {kvl::Get(kvl::Self(self), var::error_log)});
        kvl::Script(self, other, scr::load_song);
    }
    kvl::Set(me, var::state, Value(kIntroPause));
    return result;
}

// The game begins once the opening fade is gone; the time spent waiting is not play time.
KVL_SCRIPT(game_state_intro_pause)
{
    KVL_FRAME();
    if (StartExists(self, other, obj::fade_obj)) return result;
    const kvl::Target me = kvl::Self(self);
    kvl::Set(me, var::last_time, kvl::Get(kvl::Global(), var::current_time));
    kvl::Script(self, other, scr::audio_gameplay_start);
    kvl::Set(me, var::state, Value(kNewTetrad));
    return result;
}

// The mode page passes only modes 0 to 5.
KVL_SCRIPT(set_game_mode)
{
    KVL_FRAME();
    kvl::Set(kvl::Object(obj::game_obj), var::game_mode, kvl::Arg(argc, args, 0));
    kvl::Set(kvl::Object(obj::menu_obj), var::page, Value(kStartMusicSelectPage));
    return result;
}

// The opening fade starts clearing at once, whether it is made here or was still on screen.
KVL_SCRIPT(start_gameplay)
{
    KVL_FRAME();
    kvl::Set(kvl::Object(obj::game_obj), var::state, Value(kStartGameplay));
    kvl::Script(self, other, scr::zero_input);
    if (StartExists(self, other, obj::menu_obj))
        for (kvl::With w(self, other, obj::menu_obj); w.Next();) kvl::Call(self, other, fn::instance_destroy);
    if (!StartExists(self, other, obj::fade_obj))
        kvl::Script(self, other, scr::create_fade,
                    {Value(120), Value(2), Value(120), Value(1), kvl::Get(kvl::Object(obj::game_obj), var::color, 0)});
    kvl::Set(kvl::Object(obj::fade_obj), var::state, Value(kFadeClearing));
    return result;
}

KVL_GLOBAL_SCRIPT(starting_a_game)
{
    KVL_FRAME();
    KVL_BIND(game_state_title_start);
    KVL_BIND(game_state_mainmenu);
    KVL_BIND(game_state_gameplay_start);
    KVL_BIND(game_state_intro_pause);
    KVL_BIND(game_state_endgame);
    KVL_BIND(set_game_mode);
    KVL_BIND(start_gameplay);
    return result;
}
