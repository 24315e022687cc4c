/*
 * Holds unsent posts in a doubly linked list, mirrors the list to a file, and offers its head to
 * the service one entry at a time. CacheAchievement loads the file before it appends, and each
 * flush rewrites the file whole from the list. UpdateAchievementCache steps the retry machine
 * under a mutex, while the service's thread only leaves its result in an atomic that the next step
 * picks up. An accepted entry is deleted, and a failed one moves to the end of the list.
 */
#include "runner/net/achievement_cache.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/mutex.h"
#include "runner/data/whole_file.h"
#include "runner/platform/service_hooks.h"

SAchivementCache* g_pAchievementCache_First = nullptr;
SAchivementCache* g_pAchievementCache_Last = nullptr;
int32_t g_CacheCount = 0;
bool g_CacheDirty = false;
eComsState g_ComsState = COMS_IDLE;
SAchivementCache* g_pComsAchievement = nullptr;
int32_t g_SleepCount = 0;

namespace {

bool s_onlineSystemAvailable = false;
Mutex s_comsMutex("comsachievementcache");
// The service reports from its own thread while the game thread waits in the posting state.
std::atomic<int32_t> s_reportedState{-1};

// Lowest byte first whatever the machine's own order: 258 is written as 2, 1, 0, 0.
void WriteInt32(uint32_t value, std::vector<uint8_t>& out)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// The caller must have checked that four bytes remain; the position moves past them.
uint32_t Cache_ReadInt32(const uint8_t* data, size_t* position)
{
    uint32_t v = uint32_t(data[*position]) | uint32_t(data[*position + 1]) << 8 | uint32_t(data[*position + 2]) << 16 |
                 uint32_t(data[*position + 3]) << 24;
    *position += 4;
    return v;
}

// The entry owns its copy of the name, so the caller's buffer, such as the loaded file's, may go
// away afterwards.
SAchivementCache* NewEntry(int32_t kind, const char* name, uint32_t value)
{
    auto* e = new SAchivementCache();
    size_t n = std::strlen(name);
    e->name = new char[n + 1];
    std::memcpy(e->name, name, n + 1);
    e->kind = kind;
    e->value = value;
    return e;
}

// Does not touch the list: an entry still linked has to be unlinked first, unless the whole list
// is being dropped.
void FreeEntry(SAchivementCache* e)
{
    delete[] e->name;
    delete e;
}

// Appends without writing the file, so a load writes it once at its end.
bool Append(int32_t kind, const char* name, uint32_t value)
{
    if (g_CacheCount > kAchievementCacheLimit) return false;
    LinkCacheAchievementToEnd(NewEntry(kind, name, value));
    return true;
}

float AsFloat(uint32_t bits)
{
    // Copies the bits rather than converting the number: 0x3F800000 becomes 1.0.
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace

void Set_AchievementSystem(bool available) { s_onlineSystemAvailable = available; }
bool Get_AchievementSystem() { return s_onlineSystemAvailable; }

const char* AchievementCache_FileName()
{
    // The returned pointer refers to this string, so the next call may invalidate it.
    static std::string name;
    const char* player = Achievement_PlayerID();
    if (!player) return nullptr;
    name = std::string(player) + "achievementcache.dat";
    return name.c_str();
}

void UnLinkCacheAchievement(SAchivementCache* e)
{
    // A missing neighbour means the entry was at that end of the list, so the end pointer moves
    // instead.
    if (e->prev) e->prev->next = e->next;
    else g_pAchievementCache_First = e->next;
    if (e->next) e->next->prev = e->prev;
    else g_pAchievementCache_Last = e->prev;
    e->next = e->prev = nullptr;
    --g_CacheCount;
    g_CacheDirty = true;
}

// The entry must not be in the list already, since both its links are overwritten.
void LinkCacheAchievementToEnd(SAchivementCache* e)
{
    e->next = nullptr;
    e->prev = g_pAchievementCache_Last;
    if (g_pAchievementCache_Last) g_pAchievementCache_Last->next = e;
    else g_pAchievementCache_First = e;
    g_pAchievementCache_Last = e;
    ++g_CacheCount;
    g_CacheDirty = true;
}

void DeleteCachedAchievement(SAchivementCache* e)
{
    UnLinkCacheAchievement(e);
    // Cleared before the entry is freed, so the retry machine cannot reach it afterwards.
    if (g_pComsAchievement == e) g_pComsAchievement = nullptr;
    FreeEntry(e);
    FlushAchievementCache();
}

void AddAchievementCacheBlock(int32_t kind, const char* name, const void* value)
{
    // The value is any four bytes, integer or float, kept as raw bits; the kind decides later how
    // they are read.
    uint32_t v;
    std::memcpy(&v, value, sizeof v);
    if (Append(kind, name ? name : "", v)) FlushAchievementCache();
}

void CacheAchievement(int32_t kind, const char* name, const void* value)
{
    // Loading first puts the file's older entries ahead of the new one and keeps the flush that
    // follows from overwriting them.
    UpdateCache();
    AddAchievementCacheBlock(kind, name, value);
}

void FlushAchievementCache()
{
    const char* file = AchievementCache_FileName();
    if (file && g_pAchievementCache_First) {
        std::vector<uint8_t> out;
        for (SAchivementCache* e = g_pAchievementCache_First; e; e = e->next) {
            // A record named abc takes 4 + 4 + 4 = 12 bytes, the NUL included.
            WriteInt32(uint32_t(e->kind), out);
            out.insert(out.end(), e->name, e->name + std::strlen(e->name) + 1);
            WriteInt32(e->value, out);
        }
        LoadSave::WriteFile(file, out.data(), int(out.size()));
    }
    g_CacheDirty = false;
}

int UpdateCache()
{
    const char* file = AchievementCache_FileName();
    // Loading only into an empty list keeps a repeated call from adding the same records twice.
    if (g_pAchievementCache_First || !file) return 0;
    int length = 0;
    uint8_t* data = LoadSave::ReadSaveFile(file, &length);
    if (!data) return 0;
    size_t size = size_t(length > 0 ? length : 0), at = 0;
    bool loaded = false;
    // A record is its kind, its name and NUL, and its value; one cut short ends the walk.
    while (at < size) {
        if (size - at < 4) break;
        size_t kindAt = at;
        at += 4;
        const void* nul = std::memchr(data + at, 0, size - at);
        if (!nul) break;
        size_t nameLength = size_t(static_cast<const uint8_t*>(nul) - (data + at));
        // The NUL was found inside the buffer, so this subtraction cannot wrap. For the 12-byte
        // record abc, 8 - 3 - 1 leaves exactly the 4 bytes needed.
        if (size - at - nameLength - 1 < 4) break;
        const char* name = reinterpret_cast<const char*>(data + at);
        size_t valueAt = at + nameLength + 1;
        int32_t kind = int32_t(Cache_ReadInt32(data, &kindAt));
        uint32_t value = Cache_ReadInt32(data, &valueAt);
        at = valueAt;
        // The |= calls Append for every record; a short-circuiting || would stop after the first
        // success.
        loaded |= Append(kind, name, value);
    }
    std::free(data);
    if (loaded) FlushAchievementCache();
    return 0;
}

// Takes no lock, so a report made from within a post call does not wait on the mutex the step
// holds. A second report before the next step replaces the first.
void Threaded_UpdateComsState(int32_t state) { s_reportedState.store(state, std::memory_order_release); }

void UpdateAchievementCache()
{
    if (!s_onlineSystemAvailable || g_CacheCount == 0) return;
    MutexGuard lock(s_comsMutex);
    // Taking the report leaves -1 behind, so each one acts once.
    int32_t reported = s_reportedState.exchange(-1, std::memory_order_acq_rel);
    if (reported >= 0) g_ComsState = eComsState(reported);
    switch (g_ComsState) {
    case COMS_IDLE: {
        SAchivementCache* e = g_pAchievementCache_First;
        if (!e) break;
        g_pComsAchievement = e;
        g_ComsState = COMS_POSTING;
        if (e->kind == CACHE_ACHIEVEMENT || e->kind == CACHE_ACHIEVEMENT_ALT) {
            Achievement_PostAchievement(e->kind, e->name, AsFloat(e->value));
        } else if (e->kind == CACHE_SCORE) {
            Achievement_PostHiScore(CACHE_SCORE, e->name, int32_t(e->value));
        } else {
            // A kind nothing posts: drop it and wait as after a failure.
            DeleteCachedAchievement(e);
            // The deletion has already cleared g_pComsAchievement, so nothing points at the
            // dropped entry during the wait.
            g_SleepCount = kAchievementRetrySteps;
            g_ComsState = COMS_WAITING;
        }
        break;
    }
    case COMS_POSTED:
        if (g_pComsAchievement) DeleteCachedAchievement(g_pComsAchievement);
        g_pComsAchievement = nullptr;
        g_ComsState = COMS_IDLE;
        break;
    case COMS_FAILED:
        g_SleepCount = kAchievementRetrySteps;
        g_ComsState = COMS_WAITING;
        if (g_pComsAchievement) {
            // Moving the failed entry back lets the others go first: A, B, C becomes B, C, A, and
            // the flush below stores that order.
            UnLinkCacheAchievement(g_pComsAchievement);
            LinkCacheAchievementToEnd(g_pComsAchievement);
        }
        FlushAchievementCache();
        g_pComsAchievement = nullptr;
        break;
    case COMS_WAITING:
        // From 600, 600 steps count down to 0, the next returns to idle, and the one after that
        // posts.
        if (g_SleepCount > 0) --g_SleepCount;
        else g_ComsState = COMS_IDLE;
        break;
    // COMS_POSTING lands here and waits for the service's report.
    default:
        break;
    }
}

void AchievementCache_Reset()
{
    MutexGuard lock(s_comsMutex);
    for (SAchivementCache* e = g_pAchievementCache_First; e;) {
        // Read before the entry is freed, as its links go with it.
        SAchivementCache* next = e->next;
        FreeEntry(e);
        e = next;
    }
    g_pAchievementCache_First = g_pAchievementCache_Last = nullptr;
    g_CacheCount = 0;
    g_CacheDirty = false;
    g_ComsState = COMS_IDLE;
    g_pComsAchievement = nullptr;
    g_SleepCount = 0;
    s_reportedState.store(-1);
}
