// The online leaderboards page: no buttons; its state lives in the leaderboard object, which the
// page makes when it opens.
#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

constexpr int kSteamLeaderboardPage = 14, kSteamLeaderboardBack = 9;

}  // namespace

KVL_SCRIPT(create_steam_leaderboard_menu)
{
    KVL_FRAME();
    NewPage(self, other, kSteamLeaderboardPage, scr::steam_leaderboards_layout, kSteamLeaderboardBack);
    return result;
}

KVL_GLOBAL_SCRIPT(create_steam_leaderboard_menu)
{
    KVL_FRAME();
    SCREENS_BIND(create_steam_leaderboard_menu);
    return result;
}
