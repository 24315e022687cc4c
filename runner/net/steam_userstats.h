#pragma once
// Leaderboards, statistics and achievements through the client library. A board is known by a
// handle only an asynchronous find returns, so requests for a board not found yet wait in a
// queue and go out when the find answers. Results reach scripts as the asynchronous Steam event
// (69) with an "event_type" text: "leaderboard_upload" and "leaderboard_download".
#include <cstdint>
#include <string>

#include "runner/net/steam_api.h"

constexpr int kSteamAsyncEvent = 69;
constexpr int kLeaderboardMaxEntries = 100;  // rows kept of one download
constexpr int kLeaderboardMaxDetails = 64;  // detail values per row and per upload

extern bool g_bStatsReady;  // current statistics and achievements received
extern bool g_bStatsDirty;  // a change waits to be stored
extern int32_t g_LBPostId;  // the next upload's id, from 1

// Statistics and achievements: 1 or 0 (values for the readers); 0 until the statistics are in.
double Steam_UserStats_StatsReady();
double Steam_UserStats_SetAchievement(const char* name);
double Steam_UserStats_GetAchievement(const char* name);
double Steam_UserStats_ClearAchievement(const char* name);
double Steam_UserStats_SetStatInt(const char* name, double value);
double Steam_UserStats_SetStatFloat(const char* name, double value);
double Steam_UserStats_SetStatAvgRate(const char* name, double count, double sessionLength);
double Steam_UserStats_GetStatInt(const char* name);
double Steam_UserStats_GetStatFloat(const char* name);
double Steam_UserStats_GetStatAvgRate(const char* name);
double Steam_UserStats_ResetAllStats();
double Steam_UserStats_ResetAllStatsAndAchievements();

// Leaderboards. Create answers 1 while the user is logged on; an upload answers its post id and
// a download its request id, -1 when the user is not logged on. A buffer index of -1 uploads no
// detail data; otherwise up to 256 bytes of the buffer, up to its position, go with the score.
double Steam_UserStats_CreateLeaderboard(const char* name, double sortMethod, double displayType);
double Steam_UserStats_UploadScore(const char* name, double score, int bufferIndex, bool forceUpdate);
double Steam_UserStats_DownloadScores(const char* name, double start, double end);
double Steam_UserStats_DownloadScoresAroundUser(const char* name, double start, double end);
double Steam_UserStats_DownloadFriendsScores(const char* name);

// A name as it stands in the rows' JSON text: quotes and backslashes escaped, control
// characters as \u00XX, every other byte (UTF-8 included) as it is.
std::string expand_escapes(const char* text);

void Steam_UserStats_Init();
void Steam_UserStats_Process();
void Steam_UserStats_Shutdown();
