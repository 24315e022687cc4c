#pragma once
// What the platform-service built-ins ask of the system. Linux answers the facts (language,
// region, display resolution, network, system version, device identifier) and opens web
// addresses; the services other platforms have (ratings, online achievements and dashboards,
// cloud saves, analytics, orientation) do nothing here and answer none.
#include <functional>
#include <string>
#include <vector>

// Facts, each read from the system.
std::string GetLanguageString();  // two letters of the preferred language, kept after the first call
std::string GetRegionString();  // the locale's country code, kept after the first call
float GetDPIX();
float GetDPIY();
bool GetIsNetworkConnected(bool attempt);
// Whether the network beyond this machine can be reached: an interface other than the loopback
// one is up with an IPv4 address.
bool isInternetAvailable();
// The displays: their count, then for each ",(bits per sample, dpi across, dpi down, width,
// height)" in desktop points.
std::string GetMonitorInfo();
double GetVersionM();  // major << 24 | minor << 12 | patch of the kernel's release
double GetDeviceM();  // -1: no device type
const char* GetCPUDetailsM();  // none
double GetBrowserWidthM();
double GetBrowserHeightM();
std::string VXUDID();
int GetOrientation();  // 0

// Packs a release text such as "6.1.0-18-amd64" the way GetVersionM does.
double PackSystemVersion(const char* release);
// The language and region parts of a locale text such as "pt_BR.UTF-8"; empty when absent.
std::string LocaleLanguage(const char* locale);
std::string LocaleRegion(const char* locale);

// Hands a web address to the desktop's opener, never through a shell. The spawner is replaced
// by tests to record the command instead of running it; answers whether it started.
using UrlSpawner = std::function<bool(const std::vector<std::string>& argv)>;
void OpenURL(const char* url);
void SetUrlSpawner(UrlSpawner spawner);

// Services other platforms have; nothing here.
void RestrictOrientation(bool landscape, bool portrait, bool landscapeFlipped, bool portraitFlipped);
void LeaveRating(const char* a, const char* b, const char* c, const char* d);
void VXPowersaveEnable(bool on);
struct SKeyValueNumber {
    std::string key;
    double value;
};
void VXAnalyticsEvent(const char* event);
void VXAnalyticsEventExt(const char* event, int count, const SKeyValueNumber* pairs);

bool AreOnlineAchievementsAvailable();
const char* Achievement_PlayerID();  // "player"
int Achievement_LoginStatus();
void Achievement_Login();
void Achievement_Logout();
int Achievement_PostHiScore(int kind, const char* name, int score);
int Achievement_PostAchievement(int kind, const char* name, float percent);
void Vexo_CacheAchievement(const char* name, const void* value);
void Vexo_ScoreAchievement(const char* name, const void* value);
void Vexo_IncrementAchievement(const char* name, const void* value);
void Achievement_Event(const char* text);
void Achievement_Reset();
void Achievement_Show_Achievement();
void Achievement_Show(int kind, const char* text, int third);
void Achievement_Show_Leaderboard();
void Achievement_Load_Friends();
void Achievement_Load_Leaderboard(const char* name, int first, int last, int filter);
void Achievement_Load_Pic(const char* name);
void Achievement_Get_Info(const char* name);
void Achievement_Load_Progress();
void Achievement_Send_Challenge(const char* to, const char* name, int score, int type, const char* message);
void Achievement_Get_Challenges();
void Achievement_Show_Challenge_Notifications(int a, int b, int c);
void Vexo_OF_StartDashboard();
void Vexo_OF_AddAchievement(const char* a, const char* b);
void Vexo_OF_AddLeaderboard(const char* a, const char* b, int type);
void Vexo_OF_SendChallenge(const char* a, const char* b, const char* c);
void Vexo_OF_SendInvite(const char* text);
void Vexo_OF_SendSocial(const char* a, const char* b, const char* c);
void Vexo_OF_SetURL(const char* url);
std::string Vexo_OF_AcceptChallenge();
void Vexo_OF_SendChallengeResult(int result, const char* text);

// Cloud saves: a platform with a service calls `done` with the finished request; here never.
using CloudDone = void (*)();
void Cloud_String_Save(const char* text, const char* description, CloudDone done);
void Cloud_Synchronise(CloudDone done);
