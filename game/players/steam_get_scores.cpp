// The leaderboard downloads: steam_get_scores asks for the rows of the page's board, filter and
// page, steam_get_my_score for the player's own row on the board of the mode being played. The
// request's id goes to steam_obj's score_get, so only the newest request fills the rows; one
// that cannot start shows as a failed connection rather than loading for ever.
#include "game/players/steam_scores.h"

using namespace players;

namespace {

constexpr int kLoading = 0, kFailed = 2;
constexpr int kRowsPerPage = 10;
constexpr int kTop = 0, kAroundPlayer = 1, kFriends = 2;

// The request's id kept for the Steam event, and the page's state from it.
void Requested(const Value& id)
{
    kvl::Set(SteamObj(), var::score_get, id);
    kvl::Set(Leaderboards(), var::status, Value(kvl::Equal(id, Value(-1)) ? kFailed : kLoading));
}

bool PageShown(CInstance* self, CInstance* other)
{
    return Is(self, other, fn::instance_exists, {Value(int(obj::steam_leaderboards_obj))}) &&
           Is(self, other, fn::instance_exists, {Value(int(obj::steam_obj))});
}

Value SelectedBoard()
{
    const kvl::Target page = Leaderboards();
    return kvl::Get(page, var::board_names, kvl::Int(kvl::Get(page, var::selected_board)));
}

}  // namespace

KVL_SCRIPT(steam_get_scores)
{
    KVL_FRAME();
    if (!PageShown(self, other)) return result;
    const kvl::Target page = Leaderboards();
    const Value board = SelectedBoard();
    const int filter = kvl::Int(kvl::Get(page, var::selected_filter));
    const int start = kvl::Int(kvl::Get(page, var::scroll)) * kRowsPerPage;
    Value id;
    if (filter == kTop)
        id = kvl::Call(self, other, fn::steam_download_scores,
                       {board, Value(start + 1 > 1 ? start + 1 : 1), Value(start + 10 > 10 ? start + 10 : 10)});
    else if (filter == kAroundPlayer)
        id = kvl::Call(self, other, fn::steam_download_scores_around_user, {board, Value(start), Value(start + 9)});
    else if (filter == kFriends) id = kvl::Call(self, other, fn::steam_download_friends_scores, {board});
    else {
        kvl::Set(page, var::status, Value(kLoading));
        return result;
    }
    Requested(id);
    return result;
}

// Without the page's object there is no board list to choose from and no row to fill, so
// nothing is asked.
KVL_SCRIPT(steam_get_my_score)
{
    KVL_FRAME();
    if (!PageShown(self, other)) return result;
    constexpr int kBoardOfMode[] = {0, 1, 2, -1, 3, 5};
    const int mode = kvl::Int(Game(var::game_mode));
    const int board = mode >= 0 && mode < 6 ? kBoardOfMode[mode] : -1;
    const kvl::Target page = Leaderboards();
    if (board >= 0 && board < kvl::Int(kvl::Get(page, var::board_names_len)))
        kvl::Set(page, var::selected_board, Value(board));
    Requested(kvl::Call(self, other, fn::steam_download_scores_around_user, {SelectedBoard(), Value(0), Value(0)}));
    return result;
}

KVL_GLOBAL_SCRIPT(steam_get_scores)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::steam_get_scores, kvl::Method(&kvl_Script_steam_get_scores, self));
    kvl::Set(kvl::Global(), var::steam_get_my_score, kvl::Method(&kvl_Script_steam_get_my_score, self));
    return result;
}
