// A stand-in for the platform client library, built on the runner's own declarations: it
// exports the flat entry points, hands out fake interfaces that record their calls, keeps
// boards, rows, statistics and achievements in memory, and delivers call results and callbacks
// inside SteamAPI_RunCallbacks through the registered objects' virtual slots, checking each
// object's size against the structure delivered. The FakeSteam_* functions steer it from tests
// (and FAKE_STEAM_REFUSE_INIT in the environment makes the start fail).
// Built again with FAKE_STEAM_WITHOUT_INIT_SAFE, it lacks SteamAPI_InitSafe.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "runner/net/steam_api.h"

// Answers the runner's Steam calls from memory, so a test needs no running client. A caller starts
// with one of the init functions, takes the client object from SteamClient and asks it for
// interfaces by user, pipe and version string. Asynchronous methods do their work at once, queue a
// copy of the result and return a call number; the object bound to that number gets the result in
// the next SteamAPI_RunCallbacks. The shared state sits behind S() without locks, so calls must
// not overlap between threads. The macro gives the entry points plain C names and visible symbols,
// so they can be found by name.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// FakeClient::Give hands out an interface only for these two handles, so a caller that swaps or
// forgets them gets null.
constexpr HSteamUser kUser = 1;
constexpr HSteamPipe kPipe = 2;

// One user's entry on a board. Its rank is not stored, because it depends on the other rows;
// Ranked works it out on demand.
struct SRow {
    uint64_t user;
    int32_t score;
    std::vector<int32_t> details;
};

// Rows stay in the order they were added. Handles start at 1000, which leaves 0 free to mean that
// no board was found.
struct SBoard {
    SteamLeaderboard_t handle;
    std::string name;
    int32_t sortMethod;  // 1 ascending (lower is better), otherwise descending
    std::vector<SRow> rows;
};

// One queued result or callback. The structure is held as raw bytes so that a single queue can
// carry all types in order; the byte count is what CheckSize later compares with the receiving
// object. For a plain callback, call is 0 and ioFailure is false.
struct SDelivery {
    bool callResult;
    SteamAPICall_t call;
    int32_t id;
    bool ioFailure;
    std::vector<uint8_t> data;
};

// A copy of a row as it stood when the download was requested, so later uploads do not change
// entries a caller is still reading.
struct SDownloaded {
    LeaderboardEntry_t entry;
    std::vector<int32_t> details;
};

struct SItem {
    PublishedFileId_t id;
    std::string title;
    std::string tags;  // comma-separated, as the library reports them
    uint32_t state;
    std::string folder;  // empty: not installed
    bool subscribed;
};

// Everything the fake remembers, shared by the interfaces and the FakeSteam_* controls. There is
// no reset, so what one test sets stays for the next one in the same process.
struct SState {
    std::map<std::string, std::string> cloud;
    std::vector<SItem> items;
    int32_t shareResult = kSteamResultOK;
    int32_t publishResult = kSteamResultOK;
    int32_t updateStatus = 3;
    UGCQueryHandle_t nextQuery = 7000;
    // An entry exists from the creation of a query until its release; a handle missing here is
    // treated as unknown.
    std::map<UGCQueryHandle_t, std::vector<std::string>> queries;  // required tags
    // Item ids found by SendQueryUGCRequest, read by index through GetQueryUGCResult and dropped
    // on release.
    std::map<UGCQueryHandle_t, std::vector<PublishedFileId_t>> results;
    PublishedFileId_t nextItem = 9000;
    ScreenshotHandle nextScreenshot = 300;
    bool initResult = true;
    bool loggedOn = true;
    AppId_t appId = 480;
    uint64_t self = 76561190000000001ull;
    std::string selfName = "Player One";
    std::map<uint64_t, std::string> personas;
    std::vector<SBoard> boards;
    SteamLeaderboard_t nextBoard = 1000;
    SteamAPICall_t nextCall = 1;
    uint64_t nextEntries = 5000;
    // Keyed by the entries handle that the download result carries. Nothing removes these, so a
    // handle stays readable until the process ends.
    std::map<uint64_t, std::vector<SDownloaded>> downloads;
    // One object for each call number: binding a second object to the same call replaces the
    // first.
    std::map<SteamAPICall_t, CCallbackBase*> callResults;
    std::vector<CCallbackBase*> callbacks;
    std::vector<SDelivery> pending;
    // Counts down by one for each call that does start; those results are delivered with the
    // failure flag set.
    int ioFailures = 0;
    int unstarted = 0;  // the next asynchronous calls answer 0: they did not start
    // Counts down in StoreStats, which returns false and queues no callback while this is above
    // zero.
    int storeRefusals = 0;
    int32_t statsResult = kSteamResultOK;
    std::map<std::string, int32_t> intStats;
    std::map<std::string, float> floatStats;
    std::map<std::string, bool> achievements;
    // Version strings for which FakeClient::Give answers null.
    std::set<std::string> refused;
    std::vector<std::string> log;
    std::vector<std::string> versions;
    std::string text;  // the last joined text handed out
    SteamAPIWarningMessageHook_t hook = nullptr;
};

// The state is built on first use and never deleted, so objects that unregister while the process
// is shutting down still find it.
SState& S()
{
    static SState* s = [] {
        auto* state = new SState();
        // A whole-runner test has no controls to call: the environment refuses the start.
        state->initResult = std::getenv("FAKE_STEAM_REFUSE_INIT") == nullptr;
        return state;
    }();
    return *s;
}

// Tests compare this log as text, so the format of a line and the order of calls are part of what
// they check.
void Log(const std::string& line) { S().log.push_back(line); }

// Queues the result of an asynchronous call and returns its number. The result type needs a kId
// and must be plain data, since it is copied byte by byte.
template <class T>
SteamAPICall_t Queue(const T& result)
{
    SState& s = S();
    // Checked before the failure counter and before a number is taken. With unstarted and
    // ioFailures both at 1, the first call returns 0 and queues nothing, and the second gets the
    // next number and is delivered as failed.
    if (s.unstarted > 0) {
        --s.unstarted;
        return 0;
    }
    SDelivery d{true, s.nextCall++, T::kId, false, {}};
    if (s.ioFailures > 0) {
        --s.ioFailures;
        // The data is still delivered in full; the flag alone tells the receiver of the failure.
        d.ioFailure = true;
    }
    d.data.resize(sizeof(T));
    std::memcpy(d.data.data(), &result, sizeof(T));
    s.pending.push_back(d);
    return d.call;
}

// Queues a callback for all objects registered under its id. The counters for failed and unstarted
// calls do not touch it, as there is no call to fail.
template <class T>
void QueueCallback(const T& data)
{
    SDelivery d{false, 0, T::kId, false, {}};
    d.data.resize(sizeof(T));
    std::memcpy(d.data.data(), &data, sizeof(T));
    S().pending.push_back(d);
}

// Returns the first board of that name, or null. The pointer leads into the vector of boards, so
// it must not be kept across AddBoard.
SBoard* BoardByName(const char* name)
{
    for (SBoard& b : S().boards)
        if (b.name == name) return &b;
    return nullptr;
}

SBoard* BoardByHandle(SteamLeaderboard_t handle)
{
    for (SBoard& b : S().boards)
        if (b.handle == handle) return &b;
    return nullptr;
}

// Does not look for an existing board of that name; callers that want one board per name ask
// BoardByName first. Growing the vector can move the boards, which ends earlier pointers and
// references to them.
SBoard& AddBoard(const char* name, int32_t sortMethod)
{
    S().boards.push_back(SBoard{S().nextBoard++, name, sortMethod, {}});
    return S().boards.back();
}

// Strict on purpose of ordering: equal scores are not better in either direction. The sort in
// Ranked needs that, and an upload that merely equals the old score therefore leaves the row
// alone.
bool Better(const SBoard& b, int32_t a, int32_t than) { return b.sortMethod == 1 ? a < than : a > than; }

// The rows in rank order, ranks from 1.
std::vector<const SRow*> Ranked(const SBoard& b)
{
    // Pointers into the board's own rows, valid until a row is added.
    std::vector<const SRow*> rows;
    for (const SRow& r : b.rows) rows.push_back(&r);
    // A stable sort keeps equal scores in the order they were added, so ranks are repeatable. On
    // an ascending board, scores 30, 10, 10 get ranks 3, 1, 2.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const SRow* x, const SRow* y) { return Better(b, x->score, y->score); });
    return rows;
}

// The user's rank from 1, or 0 when the user has no row; the upload result reports that 0 as the
// previous rank of a first score.
int RankOf(const SBoard& b, uint64_t user)
{
    std::vector<const SRow*> rows = Ranked(b);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->user == user) return int(i + 1);
    return 0;
}

// Each line ends in a newline, the last one too, and an empty list gives an empty string.
std::string Join(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

class FakeUser final : public ISteamUser {
public:
    bool BLoggedOn() override { return S().loggedOn; }
    CSteamID GetSteamID() override { return CSteamID(S().self); }
};

// Names come from the state; overlay calls open nothing and are just logged.
class FakeFriends final : public ISteamFriends {
public:
    const char* GetPersonaName() override { return S().selfName.c_str(); }
    const char* GetFriendPersonaName(CSteamID id) override
    {
        // The own name is kept apart from the personas, so it is found without having been set
        // through FakeSteam_SetPersona.
        if (id.ConvertToUint64() == S().self) return S().selfName.c_str();
        auto it = S().personas.find(id.ConvertToUint64());
        // An unknown user gets an empty name, not null, so the caller can use the pointer
        // directly.
        return it == S().personas.end() ? "" : it->second.c_str();
    }
    bool RequestUserInformation(CSteamID id, bool nameOnly) override
    {
        Log("RequestUserInformation(" + std::to_string(id.ConvertToUint64()) + "," + std::to_string(nameOnly) + ")");
        // True means the name is not known yet. No callback follows by itself; the name appears
        // once a test sets it.
        return id.ConvertToUint64() != S().self && !S().personas.count(id.ConvertToUint64());
    }
    void ActivateGameOverlay(const char* dialog) override { Log(std::string("ActivateGameOverlay(") + dialog + ")"); }
    void ActivateGameOverlayToUser(const char* dialog, CSteamID) override
    {
        Log(std::string("ActivateGameOverlayToUser(") + dialog + ")");
    }
    void ActivateGameOverlayToWebPage(const char* url) override
    {
        Log(std::string("ActivateGameOverlayToWebPage(") + url + ")");
    }
    void ActivateGameOverlayToStore(AppId_t app, int32_t) override
    {
        Log("ActivateGameOverlayToStore(" + std::to_string(app) + ")");
    }
};

class FakeUtils final : public ISteamUtils {
public:
    AppId_t GetAppID() override { return S().appId; }
    bool IsOverlayEnabled() override { return false; }
};

// Statistics and achievements by name. Integer and float statistics live in separate maps, so the
// same name can hold a value in each, and reading with the wrong type fails.
class FakeUserStats final : public ISteamUserStats {
public:
    bool RequestCurrentStats() override
    {
        Log("RequestCurrentStats");
        // The result code is copied here, so changing it later does not alter a callback already
        // queued. The getters do not wait for this callback.
        QueueCallback(UserStatsReceived_t{S().appId, SteamResult(S().statsResult), CSteamID(S().self)});
        return true;
    }
    bool GetStat(const char* name, int32_t* value) override
    {
        auto it = S().intStats.find(name);
        // A name never set fails and leaves the caller's value untouched. The other getters of
        // this class do the same.
        if (it == S().intStats.end()) return false;
        *value = it->second;
        return true;
    }
    bool GetStat(const char* name, float* value) override
    {
        auto it = S().floatStats.find(name);
        if (it == S().floatStats.end()) return false;
        *value = it->second;
        return true;
    }
    bool SetStat(const char* name, int32_t value) override
    {
        Log(std::string("SetStat(") + name + "," + std::to_string(value) + ")");
        S().intStats[name] = value;
        return true;
    }
    bool SetStat(const char* name, float value) override
    {
        char v[32];
        // Formatted with six significant digits, so the float 0.1 is logged as 0.1 and not with
        // its rounding error. The trailing f in the log line tells a float call from an integer
        // one.
        std::snprintf(v, sizeof v, "%g", double(value));
        Log(std::string("SetStat(") + name + "," + v + "f)");
        S().floatStats[name] = value;
        return true;
    }
    // The average kept as the float statistic of that name: count over the session's length.
    bool UpdateAvgRateStat(const char* name, float count, double sessionLength) override
    {
        char v[64];
        std::snprintf(v, sizeof v, "%g,%g", double(count), sessionLength);
        Log(std::string("UpdateAvgRateStat(") + name + "," + v + ")");
        // The call is already in the log when it is refused, and the old value stays. This also
        // keeps a zero length out of the division below.
        if (sessionLength <= 0) return false;
        // Replaces the stored value and does not average with earlier sessions: a count of 10 over
        // 4 seconds stores 2.5, whatever was there before.
        S().floatStats[name] = float(count / sessionLength);
        return true;
    }
    bool GetAchievement(const char* name, bool* achieved) override
    {
        auto it = S().achievements.find(name);
        if (it == S().achievements.end()) return false;
        *achieved = it->second;
        return true;
    }
    bool SetAchievement(const char* name) override
    {
        Log(std::string("SetAchievement(") + name + ")");
        S().achievements[name] = true;
        return true;
    }
    bool ClearAchievement(const char* name) override
    {
        Log(std::string("ClearAchievement(") + name + ")");
        // Stored as false, not erased, so GetAchievement still knows the name and succeeds.
        S().achievements[name] = false;
        return true;
    }
    bool StoreStats() override
    {
        Log("StoreStats");
        // A refused store is logged but queues no callback, so a caller that retries shows up as a
        // second StoreStats line.
        if (S().storeRefusals > 0) {
            --S().storeRefusals;
            return false;
        }
        QueueCallback(UserStatsStored_t{S().appId, kSteamResultOK});
        return true;
    }
    bool ResetAllStats(bool achievementsToo) override
    {
        Log(std::string("ResetAllStats(") + (achievementsToo ? "1" : "0") + ")");
        // The names go along with the values: after a reset GetStat fails for them until they are
        // set again, it does not return 0.
        S().intStats.clear();
        S().floatStats.clear();
        if (achievementsToo) S().achievements.clear();
        return true;
    }
    // An existing board keeps its own sort method; the one passed here counts just for a new
    // board. The display type is logged and not stored.
    SteamAPICall_t FindOrCreateLeaderboard(const char* name, int32_t sortMethod, int32_t displayType) override
    {
        Log(std::string("FindOrCreateLeaderboard(") + name + "," + std::to_string(sortMethod) + "," +
            std::to_string(displayType) + ")");
        SBoard* b = BoardByName(name);
        if (!b) b = &AddBoard(name, sortMethod);
        return Queue(LeaderboardFindResult_t{b->handle, 1});
    }
    SteamAPICall_t FindLeaderboard(const char* name) override
    {
        Log(std::string("FindLeaderboard(") + name + ")");
        SBoard* b = BoardByName(name);
        // A missing board is still a delivered result, with handle 0 and the found flag 0, so the
        // caller must look at the flag and not just at the failure argument.
        return Queue(LeaderboardFindResult_t{b ? b->handle : 0, uint8_t(b ? 1 : 0)});
    }
    const char* GetLeaderboardName(SteamLeaderboard_t board) override
    {
        SBoard* b = BoardByHandle(board);
        // The pointer leads into the board's stored name and holds until a board is added.
        return b ? b->name.c_str() : "";
    }
    // Picks the rows now and delivers their handle and count later. An unknown board is logged as
    // a question mark and yields a valid handle with no rows.
    SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t board, int32_t request, int32_t start,
                                              int32_t end) override
    {
        SBoard* b = BoardByHandle(board);
        Log("DownloadLeaderboardEntries(" + (b ? b->name : std::string("?")) + "," + std::to_string(request) + "," +
            std::to_string(start) + "," + std::to_string(end) + ")");
        const uint64_t handle = S().nextEntries++;
        std::vector<SDownloaded>& rows = S().downloads[handle];
        if (b) {
            std::vector<const SRow*> ranked = Ranked(*b);
            int first = start, last = end;
            // The range is relative to the player's own rank here: with own rank 5, start -2 and
            // end 2 select ranks 3 to 7. For the other kinds of request start and end are ranks
            // themselves.
            if (request == kSteamRequestAroundUser) {
                const int own = RankOf(*b, S().self);
                first = own + start;
                last = own + end;
            }
            for (size_t i = 0; i < ranked.size(); ++i) {
                const int rank = int(i + 1);
                // A friends request ignores the range and takes all rows. Both ends of the range
                // are included.
                if (request != kSteamRequestFriends && (rank < first || rank > last)) continue;
                const SRow& r = *ranked[i];
                LeaderboardEntry_t e{CSteamID(r.user), rank, r.score, int32_t(r.details.size()), 0};
                rows.push_back(SDownloaded{e, r.details});
            }
        }
        return Queue(LeaderboardScoresDownloaded_t{board, handle, int32_t(rows.size())});
    }
    bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int32_t index, LeaderboardEntry_t* entry,
                                       int32_t* details, int32_t detailsMax) override
    {
        auto it = S().downloads.find(entries);
        // Fails for an unknown handle and for an index outside 0 to count minus 1, leaving the
        // outputs untouched.
        if (it == S().downloads.end() || index < 0 || size_t(index) >= it->second.size()) return false;
        const SDownloaded& d = it->second[size_t(index)];
        *entry = d.entry;
        // Copies no more than the caller has room for, and treats a negative limit as 0. With
        // three details stored and room for two, two are copied while the entry still reports
        // three.
        const size_t n = std::min(d.details.size(), size_t(detailsMax > 0 ? detailsMax : 0));
        if (details && n) std::memcpy(details, d.details.data(), n * 4);
        return true;
    }
    // Adds or updates the player's row and reports the ranks before and after. The result repeats
    // the uploaded score even when the board keeps the old one.
    SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t board, int32_t method, int32_t score,
                                          const int32_t* details, int32_t detailsCount) override
    {
        SBoard* b = BoardByHandle(board);
        std::string values;
        for (int i = 0; i < detailsCount; ++i) values += (i ? " " : "") + std::to_string(details[i]);
        Log("UploadLeaderboardScore(" + (b ? b->name : std::string("?")) + "," + std::to_string(method) + "," +
            std::to_string(score) + ",[" + values + "])");
        // Starts at zero, so an upload to an unknown board is delivered with success 0 and no
        // ranks.
        LeaderboardScoreUploaded_t r{};
        r.board = board;
        r.score = score;
        if (b) {
            r.success = 1;
            auto own = std::find_if(b->rows.begin(), b->rows.end(), [](const SRow& x) { return x.user == S().self; });
            // Must be read before the row changes, or the old rank is lost.
            r.rankPrevious = RankOf(*b, S().self);
            std::vector<int32_t> kept(details, details + std::max(detailsCount, 0));
            if (own == b->rows.end()) {
                b->rows.push_back(SRow{S().self, score, kept});
                r.scoreChanged = 1;
            } else if (method == kSteamUploadForceUpdate || Better(*b, score, own->score)) {
                own->score = score;
                own->details = kept;
                r.scoreChanged = 1;
            }
            // Ranked again after the change; when the score was not taken, this equals the
            // previous rank.
            r.rankNew = RankOf(*b, S().self);
        }
        return Queue(r);
    }
};

// Two lower-case digits for each byte, so binary data can stand in a log line: the bytes 10 and
// 255 become 0aff.
std::string Hex(const void* data, size_t n)
{
    std::string out;
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", static_cast<const uint8_t*>(data)[i]);
        out += b;
    }
    return out;
}

// Fills a fixed character array whose size the compiler deduces. Text that does not fit is cut to
// N - 1 characters and the array is still terminated.
template <size_t N>
void Put(char (&to)[N], const std::string& from)
{
    std::snprintf(to, N, "%s", from.c_str());
}

SItem* ItemById(PublishedFileId_t id)
{
    for (SItem& i : S().items)
        if (i.id == id) return &i;
    return nullptr;
}

// Builds the details from the item, so a test can predict them: id 9000 with the title map gives
// file 9001, file name map.dat, size 3 and the description about map. Fields not set here are
// zero.
SteamUGCDetails_t Details(const SItem& i)
{
    SteamUGCDetails_t d{};
    d.publishedFileId = i.id;
    d.result = kSteamResultOK;
    d.consumerAppId = d.creatorAppId = S().appId;
    Put(d.title, i.title);
    Put(d.description, "about " + i.title);
    d.steamIdOwner = S().self;
    Put(d.tags, i.tags);
    d.file = i.id + 1;
    Put(d.fileName, i.title + ".dat");
    d.fileSize = int32_t(i.title.size());
    d.votesUp = 3;
    d.score = 0.75f;
    return d;
}

class FakeApps final : public ISteamApps {
public:
    const char* GetCurrentGameLanguage() override { return "english"; }
    const char* GetAvailableGameLanguages() override { return "english,german"; }
};

// Cloud files are strings in a map, with their exact length, so they may contain zero bytes.
class FakeRemoteStorage final : public ISteamRemoteStorage {
public:
    bool FileWrite(const char* name, const void* data, int32_t size) override
    {
        Log(std::string("FileWrite(") + name + "," + Hex(data, size_t(size)) + ")");
        // Replaces the whole file; there is no appending.
        S().cloud[name] = std::string(static_cast<const char*>(data), size_t(size));
        return true;
    }
    int32_t FileRead(const char* name, void* data, int32_t size) override
    {
        auto it = S().cloud.find(name);
        if (it == S().cloud.end()) return 0;
        // Reads from the start and at most up to the caller's size. The return value is the number
        // of bytes copied, with no terminator added; a missing file gives 0, just like an empty
        // one.
        const int32_t n = std::min(size, int32_t(it->second.size()));
        std::memcpy(data, it->second.data(), size_t(n));
        return n;
    }
    bool FileForget(const char* name) override
    {
        Log(std::string("FileForget(") + name + ")");
        // The file stays in the map; the answer just says whether it exists. FileDelete is the
        // call that removes it.
        return S().cloud.count(name) != 0;
    }
    bool FileDelete(const char* name) override
    {
        Log(std::string("FileDelete(") + name + ")");
        return S().cloud.erase(name) != 0;
    }
    // Does not look whether the file exists: the outcome is whatever FakeSteam_SetShareResult last
    // set.
    SteamAPICall_t FileShare(const char* name) override
    {
        Log(std::string("FileShare(") + name + ")");
        RemoteStorageFileShareResult_t r{};
        r.result = SteamResult(S().shareResult);
        r.file = 77;
        Put(r.fileName, name);
        return Queue(r);
    }
    bool SetSyncPlatforms(const char* name, uint32_t platforms) override
    {
        // Logged as a signed number, so a mask with all bits set reads as -1.
        Log(std::string("SetSyncPlatforms(") + name + "," + std::to_string(int32_t(platforms)) + ")");
        return true;
    }
    bool FileExists(const char* name) override { return S().cloud.count(name) != 0; }
    bool FilePersisted(const char* name) override { return S().cloud.count(name) != 0; }
    int32_t GetFileSize(const char* name) override
    {
        auto it = S().cloud.find(name);
        return it == S().cloud.end() ? 0 : int32_t(it->second.size());
    }
    bool GetQuota(int32_t* total, int32_t* available) override
    {
        // The quota is fixed at 1000000 bytes and the names do not count. Files of 300 and 200
        // bytes leave 999500.
        int32_t used = 0;
        for (auto& f : S().cloud) used += int32_t(f.second.size());
        *total = 1000000;
        *available = 1000000 - used;
        return true;
    }
    bool IsCloudEnabledForAccount() override { return true; }
    bool IsCloudEnabledForApp() override { return true; }
    // Records the call and answers with the result the test chose. The tags are logged as present
    // or absent, not by content.
    SteamAPICall_t PublishWorkshopFile(const char* file, const char* preview, AppId_t app, const char* title,
                                       const char* description, int32_t visibility, const SteamParamStringArray_t* tags,
                                       int32_t fileType) override
    {
        Log(std::string("PublishWorkshopFile(") + file + "," + preview + "," + std::to_string(app) + "," + title + "," +
            description + "," + std::to_string(visibility) + "," + (tags ? "tags" : "none") + "," +
            std::to_string(fileType) + ")");
        // The item number is used up even when the publish result is a failure, and no item is
        // added to the list that queries search.
        return Queue(RemoteStoragePublishFileResult_t{SteamResult(S().publishResult), S().nextItem++, false});
    }
    // Writes nothing at the location; only the result is delivered. File 77, the one FileShare
    // reports, comes back named remote_77.dat.
    SteamAPICall_t UGCDownloadToLocation(UGCHandle_t file, const char* location, uint32_t priority) override
    {
        Log("UGCDownloadToLocation(" + std::to_string(file) + "," + location + "," + std::to_string(priority) + ")");
        RemoteStorageDownloadUGCResult_t r{};
        r.result = kSteamResultOK;
        r.file = file;
        r.appId = S().appId;
        Put(r.fileName, "remote_" + std::to_string(file) + ".dat");
        return Queue(r);
    }
};

class FakeScreenshots final : public ISteamScreenshots {
public:
    ScreenshotHandle AddScreenshotToLibrary(const char* file, const char* thumbnail, int32_t width,
                                            int32_t height) override
    {
        Log(std::string("AddScreenshotToLibrary(") + file + "," + (thumbnail ? thumbnail : "null") + "," +
            std::to_string(width) + "," + std::to_string(height) + ")");
        return S().nextScreenshot++;
    }
    void HookScreenshots(bool hook) override { Log(std::string("HookScreenshots(") + (hook ? "1" : "0") + ")"); }
};

// Workshop queries and items. A query is created, given its tags, sent, read by index after its
// result arrives, and released; the handle links these steps.
class FakeUGC final : public ISteamUGC {
public:
    UGCQueryHandle_t CreateQueryUserUGCRequest(AccountID_t account, int32_t list, int32_t matching, int32_t sort,
                                               AppId_t creator, AppId_t consumer, uint32_t page) override
    {
        Log("CreateQueryUserUGCRequest(" + std::to_string(account) + "," + std::to_string(list) + "," +
            std::to_string(matching) + "," + std::to_string(sort) + "," + std::to_string(creator) + "," +
            std::to_string(consumer) + "," + std::to_string(page) + ")");
        // Indexing the map creates the empty entry that makes the handle known to AddRequiredTag
        // and SendQueryUGCRequest.
        S().queries[S().nextQuery];
        return S().nextQuery++;
    }
    UGCQueryHandle_t CreateQueryAllUGCRequest(int32_t query, int32_t matching, AppId_t creator, AppId_t consumer,
                                              uint32_t page) override
    {
        Log("CreateQueryAllUGCRequest(" + std::to_string(query) + "," + std::to_string(matching) + "," +
            std::to_string(creator) + "," + std::to_string(consumer) + "," + std::to_string(page) + ")");
        S().queries[S().nextQuery];
        return S().nextQuery++;
    }
    // Every item carrying each required tag.
    SteamAPICall_t SendQueryUGCRequest(UGCQueryHandle_t query) override
    {
        Log("SendQueryUGCRequest(" + std::to_string(query) + ")");
        auto q = S().queries.find(query);
        SteamUGCQueryCompleted_t r{query, kSteamResultOK, 0, 0, false};
        if (q == S().queries.end()) {
            // An unknown handle still produces a delivered result that carries the error, so the
            // caller's handler runs either way.
            r.result = kSteamResultInvalidParam;
            return Queue(r);
        }
        std::vector<PublishedFileId_t>& found = S().results[query];
        for (const SItem& i : S().items) {
            bool all = true;
            for (const std::string& t : q->second)
                all = all && ("," + i.tags + ",").find("," + t + ",") != std::string::npos;
            if (all) found.push_back(i.id);
        }
        r.numResultsReturned = uint32_t(found.size());
        r.totalMatchingResults = uint32_t(found.size());
        return Queue(r);
    }
    // Reads the item as it is now, not as it was when the query was sent; the index counts from 0.
    bool GetQueryUGCResult(UGCQueryHandle_t query, uint32_t index, SteamUGCDetails_t* details) override
    {
        auto it = S().results.find(query);
        if (it == S().results.end() || index >= it->second.size()) return false;
        SItem* i = ItemById(it->second[index]);
        // An item with this title counts among the results but cannot be read, which lets a test
        // try the caller's handling of a failed read.
        if (!i || i->title == "unreadable") return false;
        *details = Details(*i);
        return true;
    }
    bool ReleaseQueryUGCRequest(UGCQueryHandle_t query) override
    {
        Log("ReleaseQueryUGCRequest(" + std::to_string(query) + ")");
        S().results.erase(query);
        return S().queries.erase(query) != 0;
    }
    bool AddRequiredTag(UGCQueryHandle_t query, const char* tag) override
    {
        Log(std::string("AddRequiredTag(") + tag + ")");
        auto q = S().queries.find(query);
        if (q == S().queries.end()) return false;
        q->second.push_back(tag);
        return true;
    }
    // This and the setters below are logged and change nothing in the results; AddRequiredTag is
    // the filter that SendQueryUGCRequest applies.
    bool AddExcludedTag(UGCQueryHandle_t, const char* tag) override { return Logged("AddExcludedTag", tag); }
    bool SetReturnLongDescription(UGCQueryHandle_t, bool flag) override
    {
        return Logged("SetReturnLongDescription", flag);
    }
    bool SetReturnTotalOnly(UGCQueryHandle_t, bool flag) override { return Logged("SetReturnTotalOnly", flag); }
    bool SetAllowCachedResponse(UGCQueryHandle_t, uint32_t age) override
    {
        return Logged("SetAllowCachedResponse", age);
    }
    bool SetCloudFileNameFilter(UGCQueryHandle_t, const char* name) override
    {
        return Logged("SetCloudFileNameFilter", name);
    }
    bool SetMatchAnyTag(UGCQueryHandle_t, bool flag) override { return Logged("SetMatchAnyTag", flag); }
    bool SetSearchText(UGCQueryHandle_t, const char* text) override { return Logged("SetSearchText", text); }
    bool SetRankedByTrendDays(UGCQueryHandle_t, uint32_t days) override { return Logged("SetRankedByTrendDays", days); }
    SteamAPICall_t RequestUGCDetails(PublishedFileId_t item, uint32_t age) override
    {
        Log("RequestUGCDetails(" + std::to_string(item) + "," + std::to_string(age) + ")");
        SteamUGCRequestUGCDetailsResult_t r{};
        // A missing item is reported in the result code inside the details; the call itself still
        // completes and is delivered.
        if (SItem* i = ItemById(item)) r.details = Details(*i);
        else r.details.result = SteamResult(9);  // no such file
        r.cachedData = true;
        return Queue(r);
    }
    SteamAPICall_t CreateItem(AppId_t app, int32_t fileType) override
    {
        Log("CreateItem(" + std::to_string(app) + "," + std::to_string(fileType) + ")");
        // Takes its number from the same counter as PublishWorkshopFile. The new item is not added
        // to the searchable list, so a test that needs it there adds it with FakeSteam_AddItem.
        return Queue(CreateItemResult_t{kSteamResultOK, S().nextItem++, true});
    }
    UGCUpdateHandle_t StartItemUpdate(AppId_t app, PublishedFileId_t item) override
    {
        Log("StartItemUpdate(" + std::to_string(app) + "," + std::to_string(item) + ")");
        // The handle is derived from the item, 9000 giving 90000, so the log of SubmitItemUpdate
        // shows which item was updated. The setters in between do not store anything on the item.
        return item * 10;
    }
    bool SetItemTitle(UGCUpdateHandle_t, const char* title) override { return Logged("SetItemTitle", title); }
    bool SetItemDescription(UGCUpdateHandle_t, const char* text) override { return Logged("SetItemDescription", text); }
    bool SetItemVisibility(UGCUpdateHandle_t, int32_t v) override { return Logged("SetItemVisibility", v); }
    bool SetItemTags(UGCUpdateHandle_t, const SteamParamStringArray_t* tags) override
    {
        std::string list;
        // Joined with a bar, unlike the commas of stored item tags, so an entry that itself
        // contains a comma can be told from two entries.
        for (int32_t i = 0; i < tags->count; ++i) list += (i ? "|" : "") + std::string(tags->strings[i]);
        return Logged("SetItemTags", list);
    }
    bool SetItemContent(UGCUpdateHandle_t, const char* folder) override { return Logged("SetItemContent", folder); }
    bool SetItemPreview(UGCUpdateHandle_t, const char* file) override { return Logged("SetItemPreview", file); }
    SteamAPICall_t SubmitItemUpdate(UGCUpdateHandle_t update, const char* note) override
    {
        Log("SubmitItemUpdate(" + std::to_string(update) + "," + note + ")");
        return Queue(SubmitItemUpdateResult_t{kSteamResultOK, false});
    }
    int32_t GetItemUpdateProgress(UGCUpdateHandle_t, uint64_t* processed, uint64_t* total) override
    {
        *processed = 40;
        *total = 100;
        // The progress is fixed at 40 of 100; a test chooses just the status.
        return S().updateStatus;
    }
    SteamAPICall_t SubscribeItem(PublishedFileId_t item) override
    {
        Log("SubscribeItem(" + std::to_string(item) + ")");
        // The subscription takes effect before the result is delivered. An unknown item is
        // answered with success as well, and the persistent subscribed callback is not raised
        // here; a test queues that itself.
        if (SItem* i = ItemById(item)) i->subscribed = true;
        return Queue(RemoteStorageSubscribePublishedFileResult_t{kSteamResultOK, item});
    }
    SteamAPICall_t UnsubscribeItem(PublishedFileId_t item) override
    {
        Log("UnsubscribeItem(" + std::to_string(item) + ")");
        if (SItem* i = ItemById(item)) i->subscribed = false;
        return Queue(RemoteStorageUnsubscribePublishedFileResult_t{kSteamResultOK, item});
    }
    uint32_t GetNumSubscribedItems() override
    {
        return uint32_t(std::count_if(S().items.begin(), S().items.end(), [](const SItem& i) { return i.subscribed; }));
    }
    uint32_t GetSubscribedItems(PublishedFileId_t* items, uint32_t max) override
    {
        uint32_t n = 0;
        for (const SItem& i : S().items)
            if (i.subscribed && n < max) items[n++] = i.id;
        return n;
    }
    uint32_t GetItemState(PublishedFileId_t item) override
    {
        SItem* i = ItemById(item);
        return i ? i->state : 0;
    }
    bool GetItemInstallInfo(PublishedFileId_t item, uint64_t* size, char* folder, uint32_t folderSize,
                            uint32_t* stamp) override
    {
        SItem* i = ItemById(item);
        // An empty folder stands for an item that is not installed; the outputs are then left
        // untouched.
        if (!i || i->folder.empty()) return false;
        *size = 4096;
        // Cuts a long path to the caller's buffer and terminates it.
        std::snprintf(folder, folderSize, "%s", i->folder.c_str());
        *stamp = 1234;
        return true;
    }
    bool GetItemDownloadInfo(PublishedFileId_t item, uint64_t* downloaded, uint64_t* total) override
    {
        if (!ItemById(item)) return false;
        *downloaded = 5;
        *total = 10;
        return true;
    }

private:
    // Logs a call with one argument and reports success. The update and query handles are left out
    // of the line.
    template <class V>
    static bool Logged(const char* call, const V& value)
    {
        std::string text;
        // The branch is chosen at compile time, because std::to_string does not accept text. A
        // value must be a const char* or a std::string to count as text; a literal passed directly
        // would deduce an array type and not compile. Flags are logged as 1 or 0.
        if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, std::string>) text = value;
        else text = std::to_string(value);
        Log(std::string(call) + "(" + text + ")");
        return true;
    }
};

// The interfaces the fake does not fill in: distinct objects, never called.
struct SOpaque {
    int unused = 0;
};

// Hands out the fake interfaces, which are members and so live as long as the client. Interfaces
// without a fake go through Opaque, which gives a non-null pointer that must not be called
// through.
class FakeClient final : public ISteamClient {
public:
    template <class T>
    T* Give(HSteamUser user, HSteamPipe pipe, const char* version, T* object)
    {
        // Recorded before the checks, so refused requests are in the list of versions as well.
        S().versions.push_back(version);
        // A user of -1 stands for a request that has no user, as GetISteamUtils makes; the pipe
        // must match in all cases.
        if ((user != kUser && user != -1) || pipe != kPipe || S().refused.count(version)) return nullptr;
        return object;
    }
    template <class T>
    T* Opaque(HSteamUser user, HSteamPipe pipe, const char* version)
    {
        // A static inside a template exists once per type, so each opaque interface has an address
        // of its own and a caller that mixes two up can be caught by comparing pointers.
        static SOpaque object;
        return Give(user, pipe, version, reinterpret_cast<T*>(&object));
    }

    ISteamUser* GetISteamUser(HSteamUser u, HSteamPipe p, const char* v) override { return Give(u, p, v, &m_user); }
    ISteamFriends* GetISteamFriends(HSteamUser u, HSteamPipe p, const char* v) override
    {
        return Give(u, p, v, &m_friends);
    }
    ISteamUtils* GetISteamUtils(HSteamPipe p, const char* v) override { return Give(-1, p, v, &m_utils); }
    ISteamMatchmaking* GetISteamMatchmaking(HSteamUser u, HSteamPipe p, const char* v) override
    {
        return Opaque<ISteamMatchmaking>(u, p, v);
    }
    ISteamMatchmakingServers* GetISteamMatchmakingServers(HSteamUser u, HSteamPipe p, const char* v) override
    {
        return Opaque<ISteamMatchmakingServers>(u, p, v);
    }
    ISteamUserStats* GetISteamUserStats(HSteamUser u, HSteamPipe p, const char* v) override
    {
        return Give(u, p, v, &m_stats);
    }
    ISteamApps* GetISteamApps(HSteamUser u, HSteamPipe p, const char* v) override { return Give(u, p, v, &m_apps); }
    ISteamNetworking* GetISteamNetworking(HSteamUser u, HSteamPipe p, const char* v) override
    {
        return Opaque<ISteamNetworking>(u, p, v);
    }
    ISteamRemoteStorage* GetISteamRemoteStorage(HSteamUser u, HSteamPipe p, const char* v) override
    {
        return Give(u, p, v, &m_storage);
    }
    ISteamScreenshots* GetISteamScreenshots(HSteamUser u, HSteamPipe p, const char* v) override
    {
        return Give(u, p, v, &m_screenshots);
    }
    ISteamHTTP* GetISteamHTTP(HSteamUser u, HSteamPipe p, const char* v) override
    {
        return Opaque<ISteamHTTP>(u, p, v);
    }
    ISteamUnifiedMessages* GetISteamUnifiedMessages(HSteamUser u, HSteamPipe p, const char* v) override
    {
        return Opaque<ISteamUnifiedMessages>(u, p, v);
    }
    ISteamController* GetISteamController(HSteamUser u, HSteamPipe p, const char* v) override
    {
        return Opaque<ISteamController>(u, p, v);
    }
    ISteamUGC* GetISteamUGC(HSteamUser u, HSteamPipe p, const char* v) override { return Give(u, p, v, &m_ugc); }
    ISteamAppList* GetISteamAppList(HSteamUser u, HSteamPipe p, const char* v) override
    {
        return Opaque<ISteamAppList>(u, p, v);
    }
    ISteamMusic* GetISteamMusic(HSteamUser u, HSteamPipe p, const char* v) override
    {
        return Opaque<ISteamMusic>(u, p, v);
    }
    ISteamMusicRemote* GetISteamMusicRemote(HSteamUser u, HSteamPipe p, const char* v) override
    {
        return Opaque<ISteamMusicRemote>(u, p, v);
    }
    ISteamHTMLSurface* GetISteamHTMLSurface(HSteamUser u, HSteamPipe p, const char* v) override
    {
        return Opaque<ISteamHTMLSurface>(u, p, v);
    }
    ISteamInventory* GetISteamInventory(HSteamUser u, HSteamPipe p, const char* v) override
    {
        return Opaque<ISteamInventory>(u, p, v);
    }
    ISteamVideo* GetISteamVideo(HSteamUser u, HSteamPipe p, const char* v) override
    {
        return Opaque<ISteamVideo>(u, p, v);
    }
    void SetWarningMessageHook(SteamAPIWarningMessageHook_t hook) override
    {
        S().hook = hook;
        // Called at once, so a test sees the hook work without having to provoke a warning. A null
        // hook just clears the stored one.
        if (hook) hook(0, "fake client: warnings reach the runner\n");
    }

private:
    FakeUser m_user;
    FakeFriends m_friends;
    FakeUtils m_utils;
    FakeUserStats m_stats;
    FakeApps m_apps;
    FakeRemoteStorage m_storage;
    FakeScreenshots m_screenshots;
    FakeUGC m_ugc;
};

// The object's size must be the structure's: that is the layout the library relies on.
void CheckSize(CCallbackBase* object, const SDelivery& d)
{
    // Sizes are compared before Run is called, because Run gets a bare pointer and has no way to
    // tell how many bytes lie behind it.
    if (object->GetCallbackSizeBytes() == int(d.data.size())) return;
    std::fprintf(stderr, "fake client: callback object for id %d takes %d bytes, the result has %zu\n", int(d.id),
                 object->GetCallbackSizeBytes(), d.data.size());
    // Stops the process, as a layout mismatch would make the fields the handler reads meaningless.
    std::abort();
}

}  // namespace

// Logged under another name than SteamAPI_InitSafe, so a test can tell which of the two the runner
// called.
FAKE_EXPORT bool SteamAPI_Init()
{
    Log("Init");
    return S().initResult;
}

#ifndef FAKE_STEAM_WITHOUT_INIT_SAFE
FAKE_EXPORT bool SteamAPI_InitSafe()
{
    Log("InitSafe");
    return S().initResult;
}
#endif

FAKE_EXPORT ISteamClient* SteamClient()
{
    // Created on first use and never freed, so interface pointers stay valid to the end of the
    // process, even after SteamAPI_Shutdown.
    static FakeClient* client = new FakeClient();
    return client;
}

FAKE_EXPORT HSteamUser SteamAPI_GetHSteamUser() { return kUser; }
FAKE_EXPORT HSteamPipe SteamAPI_GetHSteamPipe() { return kPipe; }
FAKE_EXPORT void SteamAPI_Shutdown() { Log("Shutdown"); }

FAKE_EXPORT void SteamAPI_RegisterCallback(CCallbackBase* object, int id)
{
    Log("RegisterCallback(" + std::to_string(id) + ")");
    object->m_flags |= CCallbackBase::kRegistered;
    // The id is stored in the object because SteamAPI_RunCallbacks picks its listeners by it and
    // unregistering logs it.
    object->m_callbackId = id;
    S().callbacks.push_back(object);
}

FAKE_EXPORT void SteamAPI_UnregisterCallback(CCallbackBase* object)
{
    Log("UnregisterCallback(" + std::to_string(object->m_callbackId) + ")");
    object->m_flags &= uint8_t(~CCallbackBase::kRegistered);
    auto& list = S().callbacks;
    // Removes all entries of the object, so none is left behind if it was registered more than
    // once.
    list.erase(std::remove(list.begin(), list.end(), object), list.end());
}

// Expects the object to carry its callback id already, unlike SteamAPI_RegisterCallback, which
// sets it. The binding must be made before the SteamAPI_RunCallbacks that delivers the call, or
// the result is dropped.
FAKE_EXPORT void SteamAPI_RegisterCallResult(CCallbackBase* object, SteamAPICall_t call)
{
    Log("RegisterCallResult(" + std::to_string(object->m_callbackId) + ")");
    object->m_flags |= CCallbackBase::kRegistered;
    S().callResults[call] = object;
}

FAKE_EXPORT void SteamAPI_UnregisterCallResult(CCallbackBase* object, SteamAPICall_t call)
{
    Log("UnregisterCallResult(" + std::to_string(object->m_callbackId) + ")");
    auto it = S().callResults.find(call);
    // Erased only when this object still holds the call, so cancelling a stale binding does not
    // remove another object's.
    if (it != S().callResults.end() && it->second == object) S().callResults.erase(it);
    object->m_flags &= uint8_t(~CCallbackBase::kRegistered);
}

// What was due before this call goes out, in the order it was queued; what the handlers start
// now comes with the next call. Results nobody is bound to are dropped.
FAKE_EXPORT void SteamAPI_RunCallbacks()
{
    std::vector<SDelivery> due;
    // Emptying the queue first lets handlers queue new results without disturbing the loop over
    // the ones due.
    due.swap(S().pending);
    for (SDelivery& d : due) {
        if (d.callResult) {
            auto it = S().callResults.find(d.call);
            if (it == S().callResults.end()) continue;
            CCallbackBase* object = it->second;
            // The binding and the flag are cleared before Run, so a handler can bind the same
            // object to a new call; clearing them afterwards would undo that new registration.
            S().callResults.erase(it);
            object->m_flags &= uint8_t(~CCallbackBase::kRegistered);
            CheckSize(object, d);
            object->Run(d.data.data(), d.ioFailure, d.call);
            continue;
        }
        // The listeners are collected first, since a handler may register or unregister objects
        // and so change the list being walked.
        std::vector<CCallbackBase*> listeners;
        for (CCallbackBase* c : S().callbacks)
            if (c->m_callbackId == d.id) listeners.push_back(c);
        for (CCallbackBase* c : listeners) {
            CheckSize(c, d);
            c->Run(d.data.data());
        }
    }
}

// ---- controls ----

FAKE_EXPORT void FakeSteam_SetInitResult(bool ok) { S().initResult = ok; }
FAKE_EXPORT void FakeSteam_SetLoggedOn(bool on) { S().loggedOn = on; }
FAKE_EXPORT void FakeSteam_SetAppId(uint32_t app) { S().appId = app; }
// Applies to RequestCurrentStats calls made from now on.
FAKE_EXPORT void FakeSteam_SetStatsResult(int32_t result) { S().statsResult = result; }
// The string must match the requested version exactly, and the refusal lasts for the rest of the
// process.
FAKE_EXPORT void FakeSteam_RefuseInterface(const char* version) { S().refused.insert(version); }
// Sets the counter and does not add to it, so 0 cancels failures still outstanding. The two
// controls below work the same way.
FAKE_EXPORT void FakeSteam_FailNextCalls(int count) { S().ioFailures = count; }
FAKE_EXPORT void FakeSteam_UnstartedNextCalls(int count) { S().unstarted = count; }
FAKE_EXPORT void FakeSteam_RefuseStores(int count) { S().storeRefusals = count; }
FAKE_EXPORT void FakeSteam_SetPersona(uint64_t user, const char* name) { S().personas[user] = name; }
FAKE_EXPORT uint64_t FakeSteam_Self() { return S().self; }
FAKE_EXPORT void FakeSteam_AddBoard(const char* name, int32_t sortMethod) { AddBoard(name, sortMethod); }

// Adds a row for any user without logging. It does not look for an earlier row of that user,
// unlike UploadLeaderboardScore.
FAKE_EXPORT void FakeSteam_AddRow(const char* board, uint64_t user, const char* persona, int32_t score,
                                  const int32_t* details, int32_t count)
{
    SBoard* b = BoardByName(board);
    // A board made here is descending, since Better treats all sort methods except 1 that way.
    if (!b) b = &AddBoard(board, 2);
    b->rows.push_back(SRow{user, score, std::vector<int32_t>(details, details + std::max(count, 0))});
    // Without a persona the user's name stays unknown, so a test can follow the path where the
    // runner has to request it.
    if (persona) S().personas[user] = persona;
}

// Sets an integer statistic directly, so the log does not show a SetStat the runner never made.
FAKE_EXPORT void FakeSteam_SetStat(const char* name, int32_t value) { S().intStats[name] = value; }
FAKE_EXPORT void FakeSteam_QueueStatsReceived(uint32_t app, int32_t result)
{
    // The app id is the caller's choice, so a test can send a callback that belongs to another
    // app.
    QueueCallback(UserStatsReceived_t{app, SteamResult(result), CSteamID(S().self)});
}

// The calls made, a line each, and the version strings asked for, in order.
FAKE_EXPORT const char* FakeSteam_Log()
{
    // The returned pointer leads into one shared string that FakeSteam_Versions and
    // FakeSteam_CloudFile also fill, so copy the text before calling any of the three again.
    S().text = Join(S().log);
    return S().text.c_str();
}
FAKE_EXPORT const char* FakeSteam_Versions()
{
    S().text = Join(S().versions);
    return S().text.c_str();
}
FAKE_EXPORT void FakeSteam_AddItem(uint64_t id, const char* title, const char* tags, uint32_t state, const char* folder,
                                   bool subscribed)
{
    // A null folder becomes an empty one, which marks the item as not installed.
    S().items.push_back(SItem{id, title, tags, state, folder ? folder : "", subscribed});
}
FAKE_EXPORT void FakeSteam_SetShareResult(int32_t result) { S().shareResult = result; }
FAKE_EXPORT void FakeSteam_SetUpdateStatus(int32_t status) { S().updateStatus = status; }
// A persistent callback the client raises by itself: 331 the overlay (value: active), 2302 a
// screenshot request, 1321 and 1322 an item (un)subscribed and 3405 an item installed (value:
// the item, for the app id given).
FAKE_EXPORT void FakeSteam_QueueCallback(int32_t id, uint64_t value, uint32_t app)
{
    // An id not listed queues nothing and gives no sign of it. The value and app are passed on
    // without checking that such an item exists.
    switch (id) {
    case GameOverlayActivated_t::kId:
        // Only the low 8 bits of the value are kept, so pass 0 or 1.
        QueueCallback(GameOverlayActivated_t{uint8_t(value)});
        break;
    case ScreenshotRequested_t::kId:
        QueueCallback(ScreenshotRequested_t{0});
        break;
    case RemoteStoragePublishedFileSubscribed_t::kId:
        QueueCallback(RemoteStoragePublishedFileSubscribed_t{value, app});
        break;
    case RemoteStoragePublishedFileUnsubscribed_t::kId:
        QueueCallback(RemoteStoragePublishedFileUnsubscribed_t{value, app});
        break;
    case ItemInstalled_t::kId:
        // This structure takes the app before the item, the other way round from the two above.
        QueueCallback(ItemInstalled_t{app, value});
        break;
    default:
        break;
    }
}
// A cloud file's bytes, or null when there is none.
FAKE_EXPORT const char* FakeSteam_CloudFile(const char* name)
{
    auto it = S().cloud.find(name);
    if (it == S().cloud.end()) return nullptr;
    // Copied into the shared text, so the result survives a later change of the file. No length is
    // returned: read as a C string, it ends at the first zero byte.
    S().text = it->second;
    return S().text.c_str();
}

// Clears the calls but not the recorded version strings.
FAKE_EXPORT void FakeSteam_ClearLog() { S().log.clear(); }
// A call whose object is bound counts twice, once as a queued result and once as a binding. Zero
// therefore means that nothing is waiting and no object is left bound.
FAKE_EXPORT int FakeSteam_Pending() { return int(S().pending.size() + S().callResults.size()); }
