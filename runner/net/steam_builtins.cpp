#include "runner/net/steam_builtins.h"

#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/core/value.h"
#include "runner/net/steam.h"
#include "runner/net/steam_friends.h"
#include "runner/net/steam_userstats.h"

namespace {

#define STEAM_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

// The value of a built-in while the wrapper is not running.
bool Stopped(RValue& result, double value)
{
    if (Steam_IsInitialised()) return false;
    result = MakeReal(value);
    return true;
}

STEAM_BUILTIN(F_Steam_Initialised) { result = MakeReal(Steam_IsInitialised() ? 1 : 0); }

STEAM_BUILTIN(F_Steam_GetUserPersonaName)
{
    if (Stopped(result, 0)) return;
    result = MakeReal(Steam_Friends_GetUserPersonaName(uint64_t(VXGetInt64(args, 0))));
}

// The statistics and achievements taking a name.
template <double (*Op)(const char*)>
STEAM_BUILTIN(F_Steam_ByName)
{
    if (Stopped(result, -1)) return;
    result = MakeReal(Op(VXGetString(args, 0)));
}

STEAM_BUILTIN(F_Steam_SetStatInt)
{
    if (Stopped(result, -1)) return;
    const char* name = VXGetString(args, 0);
    result = MakeReal(Steam_UserStats_SetStatInt(name, VXGetInt32(args, 1)));
}

STEAM_BUILTIN(F_Steam_SetStatFloat)
{
    if (Stopped(result, -1)) return;
    const char* name = VXGetString(args, 0);
    result = MakeReal(Steam_UserStats_SetStatFloat(name, VXGetReal(args, 1)));
}

STEAM_BUILTIN(F_Steam_SetStatAvgRate)
{
    if (Stopped(result, -1)) return;
    const char* name = VXGetString(args, 0);
    const double count = VXGetReal(args, 1);
    result = MakeReal(Steam_UserStats_SetStatAvgRate(name, count, VXGetReal(args, 2)));
}

// The resets leave the result as the caller prepared it.
STEAM_BUILTIN(F_Steam_ResetAllStats)
{
    if (Steam_IsInitialised()) result = MakeReal(Steam_UserStats_ResetAllStats());
}

STEAM_BUILTIN(F_Steam_ResetAllStatsAchievements)
{
    if (Steam_IsInitialised()) result = MakeReal(Steam_UserStats_ResetAllStatsAndAchievements());
}

STEAM_BUILTIN(F_Steam_StatsReady)
{
    if (Stopped(result, -1)) return;
    result = MakeReal(Steam_UserStats_StatsReady());
}

STEAM_BUILTIN(F_Steam_CreateLeaderboard)
{
    if (Stopped(result, -1)) return;
    const char* name = VXGetString(args, 0);
    const int sort = VXGetInt32(args, 1);
    result = MakeReal(Steam_UserStats_CreateLeaderboard(name, sort, VXGetInt32(args, 2)));
}

// The four uploads: a board and a score, then a buffer and a forced update where they take them.
template <bool kBuffer, bool kForce>
STEAM_BUILTIN(F_Steam_UploadScore)
{
    if (Stopped(result, -1)) return;
    const char* name = VXGetString(args, 0);
    const int score = VXGetInt32(args, 1);
    const int buffer = kBuffer ? VXGetInt32(args, 2) : -1;
    const bool force = kForce ? VXGetBool(args, kBuffer ? 3 : 2) : false;
    result = MakeReal(Steam_UserStats_UploadScore(name, score, buffer, force));
}

template <double (*Op)(const char*, double, double)>
STEAM_BUILTIN(F_Steam_DownloadRange)
{
    if (Stopped(result, -1)) return;
    const char* name = VXGetString(args, 0);
    const int start = VXGetInt32(args, 1);
    result = MakeReal(Op(name, start, VXGetInt32(args, 2)));
}

STEAM_BUILTIN(F_Steam_DownloadFriendsScores)
{
    if (Stopped(result, -1)) return;
    result = MakeReal(Steam_UserStats_DownloadFriendsScores(VXGetString(args, 0)));
}

}  // namespace

void InitSteamFunctions()
{
    Steam_Init();
    Function_Add("steam_initialised", F_Steam_Initialised, 0, false);
    Function_Add("steam_get_user_persona_name", F_Steam_GetUserPersonaName, 1, false);
    Function_Add("steam_set_achievement", F_Steam_ByName<Steam_UserStats_SetAchievement>, 1, false);
    Function_Add("steam_get_achievement", F_Steam_ByName<Steam_UserStats_GetAchievement>, 1, false);
    Function_Add("steam_clear_achievement", F_Steam_ByName<Steam_UserStats_ClearAchievement>, 1, false);
    Function_Add("steam_set_stat_int", F_Steam_SetStatInt, 2, false);
    Function_Add("steam_set_stat_float", F_Steam_SetStatFloat, 2, false);
    Function_Add("steam_set_stat_avg_rate", F_Steam_SetStatAvgRate, 3, false);
    Function_Add("steam_get_stat_int", F_Steam_ByName<Steam_UserStats_GetStatInt>, 1, false);
    Function_Add("steam_get_stat_float", F_Steam_ByName<Steam_UserStats_GetStatFloat>, 1, false);
    Function_Add("steam_get_stat_avg_rate", F_Steam_ByName<Steam_UserStats_GetStatAvgRate>, 1, false);
    Function_Add("steam_reset_all_stats", F_Steam_ResetAllStats, 0, false);
    Function_Add("steam_reset_all_stats_achievements", F_Steam_ResetAllStatsAchievements, 0, false);
    Function_Add("steam_stats_ready", F_Steam_StatsReady, 0, false);
    Function_Add("steam_create_leaderboard", F_Steam_CreateLeaderboard, 3, false);
    Function_Add("steam_upload_score", F_Steam_UploadScore<false, false>, 2, false);
    Function_Add("steam_download_scores_around_user", F_Steam_DownloadRange<Steam_UserStats_DownloadScoresAroundUser>,
                 3, false);
    Function_Add("steam_download_scores", F_Steam_DownloadRange<Steam_UserStats_DownloadScores>, 3, false);
    Function_Add("steam_download_friends_scores", F_Steam_DownloadFriendsScores, 1, false);
    Function_Add("steam_upload_score_buffer", F_Steam_UploadScore<true, false>, 3, false);
    Function_Add("steam_upload_score_ext", F_Steam_UploadScore<false, true>, 3, false);
    Function_Add("steam_upload_score_buffer_ext", F_Steam_UploadScore<true, true>, 4, false);
}
