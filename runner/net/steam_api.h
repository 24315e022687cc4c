/*
 * Describes a binary contract in which the compiler checks little, so types, field order and
 * packing carry the meaning. The loaded entry points give a client object and the user and pipe
 * handles, and with these the client returns interface pointers for version strings. An operation
 * that finishes later returns a SteamAPICall_t. While the callback pump runs, the result reaches a
 * CCallbackBase object as an untyped pointer, which the templates in steam.h cast to the structure
 * whose kId they carry. A virtual call goes out by the operation's position in its class, so
 * inserting or reordering one redirects the calls after it.
 */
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
using PublishedFileId_t = uint64_t;
using UGCQueryHandle_t = uint64_t;
using UGCUpdateHandle_t = uint64_t;
using AccountID_t = uint32_t;
using ScreenshotHandle = uint32_t;

// A 64-bit account id, passed and returned by value. Packed like the result structures that hold
// it, so that it may sit at any 4-byte boundary in them.
#pragma pack(push, 4)
struct CSteamID {
    // The class must stay trivially copyable. A user-written copy constructor or destructor would
    // make the Itanium C++ ABI pass it by address instead of in a register, changing every call
    // that takes or returns an id.
    uint64_t id = 0;
    CSteamID() = default;
    // Explicit, so that a plain 64-bit number such as a file handle cannot turn into an account id
    // unnoticed.
    explicit CSteamID(uint64_t value) : id(value) {}
    uint64_t ConvertToUint64() const { return id; }
    // The cast keeps the low 32 bits: 0x0110000100000005 gives 5. The upper half is lost, so the
    // full id cannot be rebuilt from the result alone.
    uint32_t GetAccountID() const { return uint32_t(id); }
};
#pragma pack(pop)
// Without the packing a uint64_t member would raise the alignment to 8 on 64-bit targets, while
// the size would still be 8; that is why both are checked.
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
    // CCallback::Unregister tests this bit, so an object that was never registered is not handed
    // to the unregister function.
    enum : uint8_t { kRegistered = 0x01 };
    CCallbackBase() = default;
    // A persistent callback's delivery; a call result's delivery without an I/O failure.
    virtual void Run(void* data) = 0;
    // A call result's delivery for the call `call`; a persistent callback ignores the rest.
    virtual void Run(void* data, bool ioFailure, SteamAPICall_t call) = 0;
    // The size of the result structure this object takes.
    virtual int GetCallbackSizeBytes() = 0;

    // With 8-byte pointers the vtable pointer comes first, the flags sit at offset 8 and the id at
    // 12. New fields belong in the derived classes, after these two. A virtual destructor would
    // also add vtable slots.
    uint8_t m_flags = 0;
    // Filled from T::kId by the constructors of CCallResult and CCallback, before the object can
    // be registered.
    int32_t m_callbackId = 0;

protected:
    // The library never deletes a callback object: its owner does, through the derived type.
    ~CCallbackBase() = default;
};

// Result structures: packed to 4 bytes, as the library lays them out.
#pragma pack(push, 4)
struct UserStatsReceived_t {
    // An enumerator takes no room in the structure, so the id travels with the type without moving
    // a field. The pairing of id and structure matters: the templates cast the delivered data to T
    // without any check.
    enum : int32_t { kId = 1101 };
    uint64_t gameId;
    SteamResult result;
    // Starts at offset 12, right after the result code, which needs the 4-byte alignment of
    // CSteamID.
    CSteamID user;
};
// Twelve bytes when packed; with 8-byte alignment the tail would be padded to 16.
struct UserStatsStored_t {
    enum : int32_t { kId = 1102 };
    uint64_t gameId;
    SteamResult result;
};
// The name starts at offset 9, directly after the flag, and ends at 137. Three bytes of padding
// then put progress at 140 and maxProgress at 144.
struct UserAchievementStored_t {
    enum : int32_t { kId = 1103 };
    uint64_t gameId;
    bool groupAchievement;
    char name[128];
    uint32_t progress;
    uint32_t maxProgress;
};
// Answers both FindLeaderboard and FindOrCreateLeaderboard. The board handle is meaningful only
// when found is not zero, so test that first.
struct LeaderboardFindResult_t {
    enum : int32_t { kId = 1104 };
    SteamLeaderboard_t board;
    uint8_t found;
};
// Carries no rows itself: entries is the handle to pass to GetDownloadedLeaderboardEntry, with
// indexes from 0 to entryCount - 1.
struct LeaderboardScoresDownloaded_t {
    enum : int32_t { kId = 1105 };
    SteamLeaderboard_t board;
    SteamLeaderboardEntries_t entries;
    int32_t entryCount;
};
// Packing matters most here: success is at 0, board at 4, score at 12, scoreChanged at 16 and
// rankNew at 20, 28 bytes in all. With 8-byte alignment board would move to 8 and the size would
// grow to 32.
struct LeaderboardScoreUploaded_t {
    enum : int32_t { kId = 1106 };
    uint8_t success;
    SteamLeaderboard_t board;
    int32_t score;
    uint8_t scoreChanged;
    int32_t rankNew;
    int32_t rankPrevious;
};
// Has no kId because it is not delivered to a callback object: GetDownloadedLeaderboardEntry fills
// one that the caller supplies. Packed, ugc lies at offset 20; otherwise it would move to 24.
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

// Cloud files, Workshop items, screenshots and the overlay.
enum : uint32_t { kSteamRemoteStoragePlatformAll = 0xffffffffu };
// Bits of a Workshop item's state.
enum : uint32_t {
    // These are bits to test with &, not values to compare with ==. A state of 12 is 4 + 8:
    // installed, yet in need of an update. A state may also carry bits that have no name here.
    kSteamItemStateLegacy = 2,
    kSteamItemStateInstalled = 4,
    kSteamItemStateNeedsUpdate = 8,
    kSteamItemStateDownloading = 16,
    kSteamItemStateDownloadPending = 32,
};

// A list of texts handed to the library: the text pointers and their count.
struct SteamParamStringArray_t {
    // The count alone marks the end, as there is no closing null pointer. The array and its texts
    // belong to the caller and must live through the call they are passed to.
    const char** strings;
    int32_t count;
};

#pragma pack(push, 4)
// Takes 9764 bytes, so an array of these is a poor fit for the stack. It has no kId: it is filled
// by GetQueryUGCResult or arrives inside SteamUGCRequestUGCDetailsResult_t.
struct SteamUGCDetails_t {
    PublishedFileId_t publishedFileId;
    SteamResult result;
    int32_t fileType;
    AppId_t creatorAppId;
    AppId_t consumerAppId;
    // The odd length is deliberate layout: title runs from offset 24 to 153, and description
    // begins there without padding.
    char title[129];
    char description[8000];
    // The description ends at 8153, so three bytes of padding place this at 8156. It is a plain
    // number of the same 8 bytes as a CSteamID.
    uint64_t steamIdOwner;
    uint32_t timeCreated;
    uint32_t timeUpdated;
    uint32_t timeAddedToUserList;
    int32_t visibility;
    bool banned;
    bool acceptedForUse;
    bool tagsTruncated;
    // The three flags before it fill offsets 8180 to 8182, so the tags start at 8183 and end at
    // 9208, a multiple of 4; the file handle follows without a gap.
    char tags[1025];
    UGCHandle_t file;
    UGCHandle_t previewFile;
    char fileName[260];
    int32_t fileSize;
    int32_t previewFileSize;
    char url[256];
    uint32_t votesUp;
    uint32_t votesDown;
    float score;
    uint32_t numChildren;
};
struct GameOverlayActivated_t {
    enum : int32_t { kId = 331 };
    uint8_t active;
};
// The event is the arrival itself. The single byte carries no information and gives the structure
// the size of 1 that C++ would give an empty one.
struct ScreenshotRequested_t {
    enum : int32_t { kId = 2302 };
    uint8_t unused;
};
// The handle in file is the one that UGCDownloadToLocation takes. Packed, it sits at offset 4,
// straight after the result code.
struct RemoteStorageFileShareResult_t {
    enum : int32_t { kId = 1307 };
    SteamResult result;
    UGCHandle_t file;
    char fileName[260];
};
struct RemoteStoragePublishFileResult_t {
    enum : int32_t { kId = 1309 };
    SteamResult result;
    PublishedFileId_t publishedFileId;
    bool legalAgreementRequired;
};
// Same fields as the unsubscribe result below; only kId tells the two apart, so binding the wrong
// type would still compile and read plausible data.
struct RemoteStorageSubscribePublishedFileResult_t {
    enum : int32_t { kId = 1313 };
    SteamResult result;
    PublishedFileId_t publishedFileId;
};
struct RemoteStorageUnsubscribePublishedFileResult_t {
    enum : int32_t { kId = 1315 };
    SteamResult result;
    PublishedFileId_t publishedFileId;
};
// The name fills offsets 20 to 280, and 280 is a multiple of 4, so the owner's id follows without
// padding.
struct RemoteStorageDownloadUGCResult_t {
    enum : int32_t { kId = 1317 };
    SteamResult result;
    UGCHandle_t file;
    AppId_t appId;
    int32_t sizeInBytes;
    char fileName[260];
    uint64_t steamIdOwner;
};
// A notice of something that has happened rather than the answer to a call, hence no result code.
// The appId lets a handler ignore items of another application.
struct RemoteStoragePublishedFileSubscribed_t {
    enum : int32_t { kId = 1321 };
    PublishedFileId_t publishedFileId;
    AppId_t appId;
};
struct RemoteStoragePublishedFileUnsubscribed_t {
    enum : int32_t { kId = 1322 };
    PublishedFileId_t publishedFileId;
    AppId_t appId;
};
// Rows are read by index below numResultsReturned. totalMatchingResults counts matches over all
// pages and may be larger, so it must not serve as the loop's limit.
struct SteamUGCQueryCompleted_t {
    enum : int32_t { kId = 3401 };
    UGCQueryHandle_t handle;
    SteamResult result;
    uint32_t numResultsReturned;
    uint32_t totalMatchingResults;
    bool cachedData;
};
struct SteamUGCRequestUGCDetailsResult_t {
    enum : int32_t { kId = 3402 };
    SteamUGCDetails_t details;
    bool cachedData;
};
// On success publishedFileId is what StartItemUpdate needs: creating an item and filling it with
// content are two separate steps.
struct CreateItemResult_t {
    enum : int32_t { kId = 3403 };
    SteamResult result;
    PublishedFileId_t publishedFileId;
    bool legalAgreementRequired;
};
// Names no item, so whoever submits the update has to remember which item the call was for.
struct SubmitItemUpdateResult_t {
    enum : int32_t { kId = 3404 };
    SteamResult result;
    bool legalAgreementRequired;
};
// The application id comes first here, the reverse of RemoteStoragePublishedFileSubscribed_t, so
// the two cannot share a handler's cast. Packing puts publishedFileId at offset 4.
struct ItemInstalled_t {
    enum : int32_t { kId = 3405 };
    AppId_t appId;
    PublishedFileId_t publishedFileId;
};
#pragma pack(pop)
// The details take 9764 bytes and cachedData one more; rounding 9765 up to a multiple of 4 gives
// 9768. This also guards the nested structure, which has no check of its own.
static_assert(sizeof(SteamUGCRequestUGCDetailsResult_t) == 9768);

class ISteamApps {
public:
    virtual const char* GetCurrentGameLanguage() = 0;
    virtual const char* GetAvailableGameLanguages() = 0;

protected:
    // Protected and not virtual: deleting an interface through its pointer does not compile, as
    // the library owns the object, and no vtable slot is added. The other interfaces do the same.
    ~ISteamApps() = default;
};

class ISteamRemoteStorage {
public:
    virtual bool FileWrite(const char* name, const void* data, int32_t size) = 0;
    // Returns the number of bytes read. Size the buffer from GetFileSize first, and go by the
    // returned count rather than the requested one.
    virtual int32_t FileRead(const char* name, void* data, int32_t size) = 0;
    // Forgetting a file takes it out of the cloud but leaves the local copy, while FileDelete
    // removes both.
    virtual bool FileForget(const char* name) = 0;
    virtual bool FileDelete(const char* name) = 0;
    virtual SteamAPICall_t FileShare(const char* name) = 0;
    virtual bool SetSyncPlatforms(const char* name, uint32_t platforms) = 0;
    virtual bool FileExists(const char* name) = 0;
    virtual bool FilePersisted(const char* name) = 0;
    virtual int32_t GetFileSize(const char* name) = 0;
    // The amounts come back as signed 32-bit numbers, so nothing above 2147483647 can be
    // expressed.
    virtual bool GetQuota(int32_t* total, int32_t* available) = 0;
    // The account's switch and the application's are separate, and cloud synchronisation needs
    // both on.
    virtual bool IsCloudEnabledForAccount() = 0;
    virtual bool IsCloudEnabledForApp() = 0;
    // The outcome arrives later as RemoteStoragePublishFileResult_t.
    virtual SteamAPICall_t PublishWorkshopFile(const char* file, const char* preview, AppId_t consumerApp,
                                               const char* title, const char* description, int32_t visibility,
                                               const SteamParamStringArray_t* tags, int32_t fileType) = 0;
    virtual SteamAPICall_t UGCDownloadToLocation(UGCHandle_t file, const char* location, uint32_t priority) = 0;

protected:
    ~ISteamRemoteStorage() = default;
};

class ISteamScreenshots {
public:
    // Answers at once with a handle; unlike the publishing calls there is no call result to bind.
    virtual ScreenshotHandle AddScreenshotToLibrary(const char* file, const char* thumbnail, int32_t width,
                                                    int32_t height) = 0;
    virtual void HookScreenshots(bool hook) = 0;

protected:
    ~ISteamScreenshots() = default;
};

class ISteamUGC {
public:
    // The account is the 32-bit form that CSteamID::GetAccountID gives, and pages count from 1.
    // Query, update and item ids are all aliases of uint64_t, so the compiler does not notice when
    // one is passed for another.
    virtual UGCQueryHandle_t CreateQueryUserUGCRequest(AccountID_t account, int32_t listType, int32_t matchingType,
                                                       int32_t sortOrder, AppId_t creatorApp, AppId_t consumerApp,
                                                       uint32_t page) = 0;
    virtual UGCQueryHandle_t CreateQueryAllUGCRequest(int32_t queryType, int32_t matchingType, AppId_t creatorApp,
                                                      AppId_t consumerApp, uint32_t page) = 0;
    // Tags, filters and return options must be set between creating the query and this call. The
    // answer is a SteamUGCQueryCompleted_t carrying the query handle.
    virtual SteamAPICall_t SendQueryUGCRequest(UGCQueryHandle_t query) = 0;
    virtual bool GetQueryUGCResult(UGCQueryHandle_t query, uint32_t index, SteamUGCDetails_t* details) = 0;
    // The handle has to stay alive until its rows have been read, and needs releasing on the
    // failure paths too, for instance when sending returned 0.
    virtual bool ReleaseQueryUGCRequest(UGCQueryHandle_t query) = 0;
    virtual bool AddRequiredTag(UGCQueryHandle_t query, const char* tag) = 0;
    virtual bool AddExcludedTag(UGCQueryHandle_t query, const char* tag) = 0;
    virtual bool SetReturnLongDescription(UGCQueryHandle_t query, bool flag) = 0;
    virtual bool SetReturnTotalOnly(UGCQueryHandle_t query, bool flag) = 0;
    virtual bool SetAllowCachedResponse(UGCQueryHandle_t query, uint32_t maxAgeSeconds) = 0;
    virtual bool SetCloudFileNameFilter(UGCQueryHandle_t query, const char* name) = 0;
    virtual bool SetMatchAnyTag(UGCQueryHandle_t query, bool flag) = 0;
    virtual bool SetSearchText(UGCQueryHandle_t query, const char* text) = 0;
    virtual bool SetRankedByTrendDays(UGCQueryHandle_t query, uint32_t days) = 0;
    virtual SteamAPICall_t RequestUGCDetails(PublishedFileId_t item, uint32_t maxAgeSeconds) = 0;
    virtual SteamAPICall_t CreateItem(AppId_t consumerApp, int32_t fileType) = 0;
    // Opens an update whose setters below collect changes; they take effect with SubmitItemUpdate,
    // which reports through SubmitItemUpdateResult_t.
    virtual UGCUpdateHandle_t StartItemUpdate(AppId_t consumerApp, PublishedFileId_t item) = 0;
    virtual bool SetItemTitle(UGCUpdateHandle_t update, const char* title) = 0;
    virtual bool SetItemDescription(UGCUpdateHandle_t update, const char* description) = 0;
    virtual bool SetItemVisibility(UGCUpdateHandle_t update, int32_t visibility) = 0;
    virtual bool SetItemTags(UGCUpdateHandle_t update, const SteamParamStringArray_t* tags) = 0;
    virtual bool SetItemContent(UGCUpdateHandle_t update, const char* folder) = 0;
    virtual bool SetItemPreview(UGCUpdateHandle_t update, const char* file) = 0;
    virtual SteamAPICall_t SubmitItemUpdate(UGCUpdateHandle_t update, const char* changeNote) = 0;
    // Rule out a total of zero before turning the two counts into a percentage.
    virtual int32_t GetItemUpdateProgress(UGCUpdateHandle_t update, uint64_t* processed, uint64_t* total) = 0;
    virtual SteamAPICall_t SubscribeItem(PublishedFileId_t item) = 0;
    virtual SteamAPICall_t UnsubscribeItem(PublishedFileId_t item) = 0;
    virtual uint32_t GetNumSubscribedItems() = 0;
    // Writes at most max ids. Ask GetNumSubscribedItems for the size first, then use the returned
    // count, which may be smaller than the array.
    virtual uint32_t GetSubscribedItems(PublishedFileId_t* items, uint32_t max) = 0;
    virtual uint32_t GetItemState(PublishedFileId_t item) = 0;
    virtual bool GetItemInstallInfo(PublishedFileId_t item, uint64_t* sizeOnDisk, char* folder, uint32_t folderSize,
                                    uint32_t* timeStamp) = 0;
    virtual bool GetItemDownloadInfo(PublishedFileId_t item, uint64_t* downloaded, uint64_t* total) = 0;

protected:
    ~ISteamUGC() = default;
};

// Interfaces the wrapper fetches but never calls: only their pointers are held.
class ISteamMatchmaking;
class ISteamMatchmakingServers;
class ISteamNetworking;
class ISteamHTTP;
class ISteamUnifiedMessages;
class ISteamController;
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
    // The overlay calls return nothing, so a caller learns that the overlay opened or closed from
    // GameOverlayActivated_t.
    virtual void ActivateGameOverlay(const char* dialog) = 0;
    virtual void ActivateGameOverlayToUser(const char* dialog, CSteamID user) = 0;
    virtual void ActivateGameOverlayToWebPage(const char* url) = 0;
    virtual void ActivateGameOverlayToStore(AppId_t app, int32_t flag) = 0;

protected:
    ~ISteamFriends() = default;
};

class ISteamUtils {
public:
    // Unsigned, whereas g_SteamAppId may be negative. Compare with its magnitude: converting -1234
    // directly to uint32_t gives 4294966062, not 1234.
    virtual AppId_t GetAppID() = 0;
    virtual bool IsOverlayEnabled() = 0;

protected:
    ~ISteamUtils() = default;
};

class ISteamUserStats {
public:
    // Statistics and achievements can be read once UserStatsReceived_t has arrived with an OK
    // result; true here says just that the request was sent.
    virtual bool RequestCurrentStats() = 0;
    virtual bool GetStat(const char* name, int32_t* value) = 0;
    virtual bool GetStat(const char* name, float* value) = 0;
    // The argument's type picks the overload, so it has to agree with the statistic's own type. A
    // double converts equally well to both and does not compile without a cast.
    virtual bool SetStat(const char* name, int32_t value) = 0;
    virtual bool SetStat(const char* name, float value) = 0;
    virtual bool UpdateAvgRateStat(const char* name, float countThisSession, double sessionLength) = 0;
    virtual bool GetAchievement(const char* name, bool* achieved) = 0;
    virtual bool SetAchievement(const char* name) = 0;
    virtual bool ClearAchievement(const char* name) = 0;
    // Changes made by the setters stay local until this sends them. UserStatsStored_t reports the
    // outcome, with UserAchievementStored_t for achievements.
    virtual bool StoreStats() = 0;
    virtual bool ResetAllStats(bool achievementsToo) = 0;
    virtual SteamAPICall_t FindOrCreateLeaderboard(const char* name, int32_t sortMethod, int32_t displayType) = 0;
    virtual SteamAPICall_t FindLeaderboard(const char* name) = 0;
    virtual const char* GetLeaderboardName(SteamLeaderboard_t board) = 0;
    // The bounds are signed because around the user they are offsets from the user's own row: -2
    // to 2 asks for five rows. For a global request they are ranks counted from 1.
    virtual SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t board, int32_t request, int32_t start,
                                                      int32_t end) = 0;
    // Copies no more than detailsMax numbers into details, so that must be the array's real
    // length; 0 goes with a null pointer.
    virtual bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int32_t index,
                                               LeaderboardEntry_t* entry, int32_t* details, int32_t detailsMax) = 0;
    // With kSteamUploadKeepBest a worse score leaves the board as it was, so an upload can succeed
    // and still report scoreChanged as 0.
    virtual SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t board, int32_t method, int32_t score,
                                                  const int32_t* details, int32_t detailsCount) = 0;

protected:
    ~ISteamUserStats() = default;
};

// The client object: every interface by its version string, with the user and pipe handles
// (the utilities with the pipe alone).
class ISteamClient {
public:
    // The handles come from the GetHSteamUser and GetHSteamPipe entry points. Nothing ties the
    // version string to the returned type, so changing a string means checking the matching class
    // again.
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
    // Takes a plain function pointer with no user data, so the hook must be a free or static
    // function, as SteamAPIDebugTextHook is.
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
// The strings are looked up exactly as written, and the numbers advance separately for each
// interface. One that the client does not offer makes CSteamAPIContext::Init fail and report that
// string.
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
// This one has an underscore before the number, and the next two end in a bare V001. The spelling
// is irregular, so do not even it out or build the strings from a pattern.
constexpr const char* kSteamHtmlSurfaceVersion = "STEAMHTMLSURFACE_INTERFACE_VERSION_003";
constexpr const char* kSteamInventoryVersion = "STEAMINVENTORY_INTERFACE_V001";
constexpr const char* kSteamVideoVersion = "STEAMVIDEO_INTERFACE_V001";
