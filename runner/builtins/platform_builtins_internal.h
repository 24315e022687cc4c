#pragma once
// The natives of the platform-service table, shared between the files that define them and the
// one that registers them in order.
#include <string>

#include "runner/core/strings.h"
#include "runner/core/value.h"

class CInstance;

#define PLATFORM_BUILTIN(name)                                                                                      \
    void name([[maybe_unused]] RValue& result, [[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, \
              [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

inline void Platform_SetReal(RValue& result, double value)
{
    FREE_RValue(&result);
    result = MakeReal(value);
}
inline void Platform_SetText(RValue& result, const std::string& text)
{
    FREE_RValue(&result);
    VXCreateString(&result, text.c_str());
}

// Achievements, online dashboards and cloud saves.
PLATFORM_BUILTIN(F_Vexo_LoginAchievements);
PLATFORM_BUILTIN(F_Vexo_LogoutAchievements);
PLATFORM_BUILTIN(F_Vexo_PostAchievement);
PLATFORM_BUILTIN(F_Vexo_PostScore);
PLATFORM_BUILTIN(F_Vexo_IncrementAchievement);
PLATFORM_BUILTIN(F_Vexo_AchievementsAvailable);
PLATFORM_BUILTIN(F_Vexo_AchievementEvent);
PLATFORM_BUILTIN(F_Vexo_AchievementReset);
PLATFORM_BUILTIN(F_Vexo_AchievementsShowAchievements);
PLATFORM_BUILTIN(F_Vexo_AchievementsShow);
PLATFORM_BUILTIN(F_Vexo_AchievementsShowLeaderboards);
PLATFORM_BUILTIN(F_Vexo_AchievementsLoadFriends);
PLATFORM_BUILTIN(F_Vexo_AchievementLoadLeaderboard);
PLATFORM_BUILTIN(F_Vexo_Achievement_GetPic);
PLATFORM_BUILTIN(F_Vexo_Achievement_GetInfo);
PLATFORM_BUILTIN(F_Vexo_AchievementLoadProgress);
PLATFORM_BUILTIN(F_Vexo_AchievementSendChallenge);
PLATFORM_BUILTIN(F_Vexo_AchievementGetChallenges);
PLATFORM_BUILTIN(F_Vexo_AchievementShowChallengeNotifications);
PLATFORM_BUILTIN(F_Vexo_Achievement_IsOnline);
PLATFORM_BUILTIN(F_Vexo_OF_StartDashboard);
PLATFORM_BUILTIN(F_Vexo_OF_AddAchievement);
PLATFORM_BUILTIN(F_Vexo_OF_AddLeaderboard);
PLATFORM_BUILTIN(F_Vexo_OF_SendChallenge);
PLATFORM_BUILTIN(F_Vexo_OF_SendInvite);
PLATFORM_BUILTIN(F_Vexo_OF_SendSocial);
PLATFORM_BUILTIN(F_Vexo_OF_SetURL);
PLATFORM_BUILTIN(F_Vexo_OF_AcceptChallenge);
PLATFORM_BUILTIN(F_Vexo_OF_SendChallengeResult);
PLATFORM_BUILTIN(F_Vexo_CloudFileSave);
PLATFORM_BUILTIN(F_Vexo_CloudStringSave);
PLATFORM_BUILTIN(F_Vexo_CloudSynchronise);

// Web addresses, digests and analytics.
PLATFORM_BUILTIN(F_Vexo_OpenURL);
PLATFORM_BUILTIN(F_Vexo_OpenURL_ext);
PLATFORM_BUILTIN(F_Vexo_OpenURL_full);
PLATFORM_BUILTIN(F_Vexo_Base64Encode);
PLATFORM_BUILTIN(F_Vexo_Base64Decode);
PLATFORM_BUILTIN(F_Vexo_MD5Unicode);
PLATFORM_BUILTIN(F_Vexo_MD5Utf8);
PLATFORM_BUILTIN(F_Vexo_MD5File);
PLATFORM_BUILTIN(F_Vexo_SHA1Unicode);
PLATFORM_BUILTIN(F_Vexo_SHA1Utf8);
PLATFORM_BUILTIN(F_Vexo_SHA1File);
PLATFORM_BUILTIN(F_Vexo_AnalyticsEventExt);

// Phone live tiles: each says the platform has none.
void RegisterPhoneTileFunctions();

// The 16-bit form of a text (for the unicode digests): one little-endian unit per code point's
// low 16 bits, a second unit for the bits above when there are any.
std::string TextAs16BitUnits(const char* text);
int CountNum16BitChars(const char* text);
