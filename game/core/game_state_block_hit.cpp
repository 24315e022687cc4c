// game_state_block_hit(), state 8 of the game controller, one step long: the landing of the piece
// is counted (in the game and in the player's statistics, all modes' and this mode's), told on
// the event bus, felt as a jolt of the board and a short rumble, and play goes on to settling.
#include "game/core/piece_steps.h"

using kvl::Value;

namespace {

constexpr int kLandings = 6;
constexpr int kResolve = 9;
constexpr double kJolt = 2, kRumbleRight = 0.5, kRumbleSeconds = 0.1;

}  // namespace

KVL_SCRIPT(game_state_block_hit)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    Value landings = kvl::Get(me, var::game_stats, kLandings);
    landings += Value(1);
    kvl::Set(me, var::game_stats, landings, kLandings);
    kvl::Script(self, other, scr::increment_stat, {Value("drops"), Value(1)});
    Value perMode("drops_");
    perMode += kvl::Script(self, other, scr::get_game_mode_name);
    kvl::Script(self, other, scr::increment_stat, {perMode, Value(1)});
    kvl::Script(self, other, scr::notify, {Value("block_hit")});
    // The board's own step eases the offset back, so landings in quick succession add up.
    const kvl::Target board = kvl::Object(obj::board_obj);
    Value offset = kvl::Get(board, var::board_offset_y);
    offset += Value(kJolt);
    kvl::Set(board, var::board_offset_y, offset);
    kvl::Set(me, var::state, Value(kResolve));
    kvl::Script(self, other, scr::set_rumble, {Value(0), Value(kRumbleRight), Value(kRumbleSeconds)});
    kvl::Script(self, other, scr::update_timer);
    piece::PauseTest(self, other);
    return result;
}

KVL_GLOBAL_SCRIPT(game_state_block_hit)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::game_state_block_hit, kvl::Method(&kvl_Script_game_state_block_hit, self));
    return result;
}
