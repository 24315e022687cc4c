#pragma once
// Achievement and score posts an online service has not taken yet, kept in a file of the save
// area and offered again once a game step, oldest first, with a pause after each failure. This
// platform has no such service: the file is still loaded at start-up and written at quit.
#include <cstdint>

// Entry kinds: a score, or an achievement's progress (two kinds, posted alike).
enum eCacheType : int32_t { CACHE_SCORE = 1, CACHE_ACHIEVEMENT = 2, CACHE_ACHIEVEMENT_ALT = 3 };

struct SAchivementCache {
    SAchivementCache* next = nullptr;
    SAchivementCache* prev = nullptr;
    int32_t kind = 0;
    char* name = nullptr;  // the copy stored with the entry
    uint32_t value = 0;  // a score as a signed integer, a progress as the bits of a float
};

// The retry machine's states; 1 moves to 2 or 3 only through Threaded_UpdateComsState.
enum eComsState : int32_t { COMS_IDLE = 0, COMS_POSTING = 1, COMS_POSTED = 2, COMS_FAILED = 3, COMS_WAITING = 4 };

constexpr int kAchievementCacheLimit = 2048;  // adds are taken while the count is at most this
constexpr int kAchievementRetrySteps = 600;

extern SAchivementCache* g_pAchievementCache_First;
extern SAchivementCache* g_pAchievementCache_Last;
extern int32_t g_CacheCount;
extern bool g_CacheDirty;
extern eComsState g_ComsState;
extern SAchivementCache* g_pComsAchievement;
extern int32_t g_SleepCount;

void Set_AchievementSystem(bool available);
bool Get_AchievementSystem();

void AddAchievementCacheBlock(int32_t kind, const char* name, const void* value);
void CacheAchievement(int32_t kind, const char* name, const void* value);
int UpdateCache();  // loads the file into an empty list
void FlushAchievementCache();  // writes the file
void UpdateAchievementCache();  // one step of the retry machine
void Threaded_UpdateComsState(int32_t state);  // the service's report: 2 posted, 3 failed

void UnLinkCacheAchievement(SAchivementCache* entry);
void LinkCacheAchievementToEnd(SAchivementCache* entry);
void DeleteCachedAchievement(SAchivementCache* entry);

// The cache file's name in the save area: the service's player id and "achievementcache.dat".
const char* AchievementCache_FileName();
// Frees every entry and returns the machine to idle (start-up, and tests).
void AchievementCache_Reset();
