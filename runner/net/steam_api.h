#pragma once
// The platform client library's interface as the runner uses it, declared here from what the
// wrapper calls: the flat entry points found by name, the client object that hands out the
// interfaces by version string, the interfaces' calls, the callback objects the library reads
// and calls into, and the result structures it delivers. Only what the wrapper uses is declared.
#include <cstddef>
#include <cstdint>

using HSteamUser = int32_t;
using HSteamPipe = int32_t;
using AppId_t = uint32_t;
// An asynchronous call: 0 when the call did not start.
using SteamAPICall_t = uint64_t;
using SteamLeaderboard_t = uint64_t;
using SteamLeaderboardEntries_t = uint64_t;
using UGCHandle_t = uint64_t;

// A 64-bit account id, passed and returned by value. Packed like the result structures that hold
// it, so that it may sit at any 4-byte boundary in them.
#pragma pack(push, 4)
struct CSteamID {
    uint64_t id = 0;
    CSteamID() = default;
    explicit CSteamID(uint64_t value) : id(value) {}
    uint64_t ConvertToUint64() const { return id; }
    uint32_t GetAccountID() const { return uint32_t(id); }
};
#pragma pack(pop)
static_assert(sizeof(CSteamID) == 8 && alignof(CSteamID) == 4);

// Result codes the wrapper tells apart.
enum SteamResult : int32_t { kSteamResultOK = 1, kSteamResultInvalidParam = 8 };

// How an uploaded score meets the one on the board.
enum : int32_t { kSteamUploadKeepBest = 1, kSteamUploadForceUpdate = 2 };
// Which rows a download asks for.
enum : int32_t { kSteamRequestGlobal = 0, kSteamRequestAroundUser = 1, kSteamRequestFriends = 2 };

using SteamAPIWarningMessageHook_t = void (*)(int severity, const char* text);

// A callback object. The library sets bit 0 of the flags when it registers the object and
// calls the three virtual operations in this slot order; the layout is what the library reads.
class CCallbackBase {
public:
    enum : uint8_t { kRegistered = 0x01 };
    CCallbackBase() = default;
    // A persistent callback's delivery; a call result's delivery without an I/O failure.
    virtual void Run(void* data) = 0;
    // A call result's delivery for the call `call`; a persistent callback ignores the rest.
    virtual void Run(void* data, bool ioFailure, SteamAPICall_t call) = 0;
    // The size of the result structure this object takes.
    virtual int GetCallbackSizeBytes() = 0;

    uint8_t m_flags = 0;
    int32_t m_callbackId = 0;

protected:
    // The library never deletes a callback object: its owner does, through the derived type.
    ~CCallbackBase() = default;
};

// Result structures: packed to 4 bytes, as the library lays them out.
#pragma pack(push, 4)
struct UserStatsReceived_t {
    enum : int32_t { kId = 1101 };
    uint64_t gameId;
    SteamResult result;
    CSteamID user;
};
struct UserStatsStored_t {
    enum : int32_t { kId = 1102 };
    uint64_t gameId;
    SteamResult result;
};
struct UserAchievementStored_t {
    enum : int32_t { kId = 1103 };
    uint64_t gameId;
    bool groupAchievement;
    char name[128];
    uint32_t progress;
    uint32_t maxProgress;
};
struct LeaderboardFindResult_t {
    enum : int32_t { kId = 1104 };
    SteamLeaderboard_t board;
    uint8_t found;
};
struct LeaderboardScoresDownloaded_t {
    enum : int32_t { kId = 1105 };
    SteamLeaderboard_t board;
    SteamLeaderboardEntries_t entries;
    int32_t entryCount;
};
struct LeaderboardScoreUploaded_t {
    enum : int32_t { kId = 1106 };
    uint8_t success;
    SteamLeaderboard_t board;
    int32_t score;
    uint8_t scoreChanged;
    int32_t rankNew;
    int32_t rankPrevious;
};
struct LeaderboardEntry_t {
    CSteamID user;
    int32_t globalRank;
    int32_t score;
    int32_t detailsCount;
    UGCHandle_t ugc;
};
#pragma pack(pop)
static_assert(sizeof(LeaderboardScoreUploaded_t) == 28);
static_assert(sizeof(LeaderboardFindResult_t) == 12);
static_assert(sizeof(LeaderboardScoresDownloaded_t) == 20);
static_assert(sizeof(LeaderboardEntry_t) == 28);
static_assert(sizeof(UserStatsReceived_t) == 20);
static_assert(sizeof(UserStatsStored_t) == 12);

// Interfaces the wrapper fetches but whose calls belong to other parts of the wrapper (or to
// none): only their pointers are held.
class ISteamMatchmaking;
class ISteamMatchmakingServers;
class ISteamApps;
class ISteamNetworking;
class ISteamRemoteStorage;
class ISteamScreenshots;
class ISteamHTTP;
class ISteamUnifiedMessages;
class ISteamController;
class ISteamUGC;
class ISteamAppList;
class ISteamMusic;
class ISteamMusicRemote;
class ISteamHTMLSurface;
class ISteamInventory;
class ISteamVideo;

class ISteamUser {
public:
    virtual bool BLoggedOn() = 0;
    virtual CSteamID GetSteamID() = 0;

protected:
    ~ISteamUser() = default;
};

class ISteamFriends {
public:
    virtual const char* GetPersonaName() = 0;
    virtual const char* GetFriendPersonaName(CSteamID friendId) = 0;
    // True when the library must fetch the data first (an answer comes later); false when the
    // name is known already.
    virtual bool RequestUserInformation(CSteamID user, bool requireNameOnly) = 0;
    virtual void ActivateGameOverlay(const char* dialog) = 0;
    virtual void ActivateGameOverlayToUser(const char* dialog, CSteamID user) = 0;
    virtual void ActivateGameOverlayToWebPage(const char* url) = 0;
    virtual void ActivateGameOverlayToStore(AppId_t app, int32_t flag) = 0;

protected:
    ~ISteamFriends() = default;
};

class ISteamUtils {
public:
    virtual AppId_t GetAppID() = 0;
    virtual bool IsOverlayEnabled() = 0;

protected:
    ~ISteamUtils() = default;
};

class ISteamUserStats {
public:
    virtual bool RequestCurrentStats() = 0;
    virtual bool GetStat(const char* name, int32_t* value) = 0;
    virtual bool GetStat(const char* name, float* value) = 0;
    virtual bool SetStat(const char* name, int32_t value) = 0;
    virtual bool SetStat(const char* name, float value) = 0;
    virtual bool UpdateAvgRateStat(const char* name, float countThisSession, double sessionLength) = 0;
    virtual bool GetAchievement(const char* name, bool* achieved) = 0;
    virtual bool SetAchievement(const char* name) = 0;
    virtual bool ClearAchievement(const char* name) = 0;
    virtual bool StoreStats() = 0;
    virtual bool ResetAllStats(bool achievementsToo) = 0;
    virtual SteamAPICall_t FindOrCreateLeaderboard(const char* name, int32_t sortMethod, int32_t displayType) = 0;
    virtual SteamAPICall_t FindLeaderboard(const char* name) = 0;
    virtual const char* GetLeaderboardName(SteamLeaderboard_t board) = 0;
    virtual SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t board, int32_t request, int32_t start,
                                                      int32_t end) = 0;
    virtual bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int32_t index,
                                               LeaderboardEntry_t* entry, int32_t* details, int32_t detailsMax) = 0;
    virtual SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t board, int32_t method, int32_t score,
                                                  const int32_t* details, int32_t detailsCount) = 0;

protected:
    ~ISteamUserStats() = default;
};

// The client object: every interface by its version string, with the user and pipe handles
// (the utilities with the pipe alone).
class ISteamClient {
public:
    virtual ISteamUser* GetISteamUser(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamFriends* GetISteamFriends(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamUtils* GetISteamUtils(HSteamPipe pipe, const char* version) = 0;
    virtual ISteamMatchmaking* GetISteamMatchmaking(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamMatchmakingServers* GetISteamMatchmakingServers(HSteamUser user, HSteamPipe pipe,
                                                                  const char* version) = 0;
    virtual ISteamUserStats* GetISteamUserStats(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamApps* GetISteamApps(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamNetworking* GetISteamNetworking(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamRemoteStorage* GetISteamRemoteStorage(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamScreenshots* GetISteamScreenshots(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamHTTP* GetISteamHTTP(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamUnifiedMessages* GetISteamUnifiedMessages(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamController* GetISteamController(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamUGC* GetISteamUGC(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamAppList* GetISteamAppList(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamMusic* GetISteamMusic(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamMusicRemote* GetISteamMusicRemote(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamHTMLSurface* GetISteamHTMLSurface(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamInventory* GetISteamInventory(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamVideo* GetISteamVideo(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual void SetWarningMessageHook(SteamAPIWarningMessageHook_t hook) = 0;

protected:
    ~ISteamClient() = default;
};

// The flat entry points, in the order they are looked up.
using PFN_SteamAPI_Init = bool (*)();
using PFN_SteamAPI_InitSafe = bool (*)();
using PFN_SteamClient = ISteamClient* (*)();
using PFN_SteamAPI_RunCallbacks = void (*)();
using PFN_SteamAPI_Shutdown = void (*)();
using PFN_SteamAPI_GetHSteamUser = HSteamUser (*)();
using PFN_SteamAPI_GetHSteamPipe = HSteamPipe (*)();
using PFN_SteamAPI_RegisterCallback = void (*)(CCallbackBase* callback, int id);
using PFN_SteamAPI_UnregisterCallback = void (*)(CCallbackBase* callback);
using PFN_SteamAPI_RegisterCallResult = void (*)(CCallbackBase* callback, SteamAPICall_t call);
using PFN_SteamAPI_UnregisterCallResult = void (*)(CCallbackBase* callback, SteamAPICall_t call);

// The interface version strings, in the order they are fetched.
constexpr const char* kSteamUserVersion = "SteamUser018";
constexpr const char* kSteamFriendsVersion = "SteamFriends015";
constexpr const char* kSteamUtilsVersion = "SteamUtils007";
constexpr const char* kSteamMatchmakingVersion = "SteamMatchMaking009";
constexpr const char* kSteamMatchmakingServersVersion = "SteamMatchMakingServers002";
constexpr const char* kSteamUserStatsVersion = "STEAMUSERSTATS_INTERFACE_VERSION011";
constexpr const char* kSteamAppsVersion = "STEAMAPPS_INTERFACE_VERSION007";
constexpr const char* kSteamNetworkingVersion = "SteamNetworking005";
constexpr const char* kSteamRemoteStorageVersion = "STEAMREMOTESTORAGE_INTERFACE_VERSION013";
constexpr const char* kSteamScreenshotsVersion = "STEAMSCREENSHOTS_INTERFACE_VERSION002";
constexpr const char* kSteamHttpVersion = "STEAMHTTP_INTERFACE_VERSION002";
constexpr const char* kSteamUnifiedMessagesVersion = "STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001";
constexpr const char* kSteamControllerVersion = "SteamController003";
constexpr const char* kSteamUgcVersion = "STEAMUGC_INTERFACE_VERSION007";
constexpr const char* kSteamAppListVersion = "STEAMAPPLIST_INTERFACE_VERSION001";
constexpr const char* kSteamMusicVersion = "STEAMMUSIC_INTERFACE_VERSION001";
constexpr const char* kSteamMusicRemoteVersion = "STEAMMUSICREMOTE_INTERFACE_VERSION001";
constexpr const char* kSteamHtmlSurfaceVersion = "STEAMHTMLSURFACE_INTERFACE_VERSION_003";
constexpr const char* kSteamInventoryVersion = "STEAMINVENTORY_INTERFACE_V001";
constexpr const char* kSteamVideoVersion = "STEAMVIDEO_INTERFACE_V001";
