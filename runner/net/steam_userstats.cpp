// Leaderboards, statistics and achievements. All of it runs on the main thread: the handlers
// inside the library's callback pump, the download's event inside the asynchronous pass.
#include "runner/net/steam_userstats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runner/core/base64.h"
#include "runner/core/console.h"
#include "runner/data/buffer.h"
#include "runner/data/buffer_handles.h"
#include "runner/data/ds_native.h"
#include "runner/net/async_events.h"
#include "runner/net/http_requests.h"
#include "runner/net/steam.h"

// Turns script calls into calls on the Steam user statistics interface and carries the answers
// back. A leaderboard call looks its name up in the board table: a resolved board is used at once,
// otherwise a find is started and the request joins a linked queue that the find's result sends or
// discards. Each library call gets a heap-allocated handler that waits for its one result. An
// upload handler raises its event itself, while a download handler fills a record in the shared
// HTTP request list, from which the event is built later. Statistics take a shorter path: setters
// change the library's values and raise a dirty flag, and the step function stores them. Init
// comes before use, Process runs each step, and Shutdown drops handlers, boards and queue.
bool g_bStatsReady = false;
bool g_bStatsDirty = false;
int32_t g_LBPostId = 1;

namespace {

// Board names are cut to 127 characters and a terminator wherever they are stored. Lookups compare
// the same 127 characters, so two longer names that differ only after that point count as one
// board.
constexpr int kNameSize = 128;
// 64 values of 4 bytes make 256 bytes, the most an upload takes from a buffer.
constexpr int kMaxDetailBytes = kLeaderboardMaxDetails * 4;

// Null while there is no Steam context, so callers test the result or rely on an earlier test.
ISteamUserStats* UserStats() { return g_SteamContext ? g_SteamContext->m_pSteamUserStats : nullptr; }
ISteamFriends* StatFriends() { return g_SteamContext ? g_SteamContext->m_pSteamFriends : nullptr; }

// The leaderboard entry points ask this first. Passing it also proves that UserStats() is not
// null, which Start, Upload and Download rely on when they use it without a test of their own.
bool StatsLoggedOn()
{
    ISteamUser* user = g_SteamContext ? g_SteamContext->m_pSteamUser : nullptr;
    return user && UserStats() && user->BLoggedOn();
}

// A script's number as the library's 32-bit score: truncated toward zero, held inside the range.
int32_t ToInt32(double value)
{
    // NaN fails both range tests below and would reach the cast, which is undefined for it, so it
    // becomes 0 here.
    if (std::isnan(value)) return 0;
    value = std::trunc(value);
    // The limits are tested before the cast because converting an out-of-range double to an
    // integer is undefined. For example 3e9 gives 2147483647, and -2.9 has already become -2.
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return int32_t(value);
}

// Taking the array by reference fixes its size at compile time. snprintf cuts a long name and
// still terminates it, and a null name becomes an empty one.
void CopyName(char (&to)[kNameSize], const char* from) { std::snprintf(to, sizeof to, "%s", from ? from : ""); }

const char* BoardName(SteamLeaderboard_t board)
{
    const char* name = UserStats() ? UserStats()->GetLeaderboardName(board) : nullptr;
    return name ? name : "";
}

// ---- the known boards ----

struct SLeaderboardInfo {
    // Meaningful only once resolved is true; until then the record just says that a find is under
    // way.
    SteamLeaderboard_t handle = 0;
    char name[kNameSize] = {};
    bool resolved = false;
    // Set once a find-or-create has been issued, so that repeated create calls for a pending board
    // do not issue another.
    bool createRequested = false;
};

// A name is absent, pending or resolved here. Adding or removing a record can move the others, so
// a pointer from FindBoard or AddLeaderboardInfo must not be kept across either.
std::vector<SLeaderboardInfo> s_boards;

SLeaderboardInfo* FindBoard(const char* name)
{
    // A linear search. The length limit matches what CopyName keeps, so an overlong name from a
    // script still finds its shortened record.
    for (SLeaderboardInfo& b : s_boards)
        if (std::strncmp(b.name, name, kNameSize - 1) == 0) return &b;
    return nullptr;
}

SLeaderboardInfo* AddLeaderboardInfo(const char* name, bool createRequested)
{
    // The table grows 64 records at a time.
    if (s_boards.size() == s_boards.capacity()) s_boards.reserve(s_boards.capacity() + 64);
    SLeaderboardInfo& b = s_boards.emplace_back();
    CopyName(b.name, name);
    b.createRequested = createRequested;
    return &b;
}

// The last record takes the removed one's place.
void RemoveLeaderboardInfo(const char* name)
{
    // When the record is itself the last one, the copy below assigns it to itself and the pop
    // still removes the right one. The order of the table is not kept.
    SLeaderboardInfo* b = FindBoard(name);
    if (!b) return;
    *b = s_boards.back();
    s_boards.pop_back();
}

// ---- a download's request: the pending request that carries its event ----

struct SLBDetails {
    // How many of the values are filled; the rest of the array is not part of the row.
    int32_t count;
    int32_t values[kLeaderboardMaxDetails];
};

struct SLBDownloadData {
    SteamLeaderboard_t board;
    char name[kNameSize];
    int32_t entryCount;
    // Rows are stored inline at full size whatever the download returns. The details alone take
    // 100 times 65 four-byte integers, 26,000 bytes per request.
    LeaderboardEntry_t entries[kLeaderboardMaxEntries];
    SLBDetails details[kLeaderboardMaxEntries];
};

// Declared ahead of its body because the request's constructor stores its address, which also
// serves as the mark that tells downloads from other requests in the list.
int LeaderboardDownloadAsync(HTTP_REQ_CONTEXT* context, void* userData, int* mapIndex);

// Status 0 while pending, 1 with rows, -1 failed.
struct SLBDownloadRequest final : HTTP_REQ_CONTEXT {
    SLBDownloadData data{};
    SLBDownloadRequest()
    {
        m_status = 0;
        m_pProcess = LeaderboardDownloadAsync;
    }
};

void FinishContext(SLBDownloadRequest* context, int status)
{
    // Takes the lock itself, unlike findHttpContext, which expects it to be held. Status and state
    // change together under it, so another holder of the lock cannot see a completed request with
    // its old status.
    MutexGuard lock(g_HttpMutex);
    context->m_status = status;
    context->m_state = HTTP_STATE_COMPLETED;
}

// The pending download with that id, marked finished with status 1; the caller holds the lock.
SLBDownloadRequest* findHttpContext(int requestId)
{
    // The list holds other kinds of request too. Comparing m_pProcess as well as the id is what
    // makes the downcast below valid.
    for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r; r = r->m_pNext)
        if (r->m_id == requestId && r->m_pProcess == LeaderboardDownloadAsync) {
            // The request reads as completed before its rows are in, so the caller must keep the
            // lock until it has filled them or changed the status to -1.
            r->m_status = 1;
            r->m_state = HTTP_STATE_COMPLETED;
            return static_cast<SLBDownloadRequest*>(r);
        }
    return nullptr;
}

// ---- the request queue, newest first ----

struct SLBRequest {
    // A copy, since the request can wait longer than the script's string lives.
    char name[kNameSize] = {};
    bool isUpload = false;
    int32_t requestKind = 0;
    int32_t score = 0;
    int32_t rangeStart = 0, rangeEnd = 0;
    // Set for downloads and null for uploads. The queue only points at it: deleting the queued
    // request leaves the context in the HTTP request list.
    SLBDownloadRequest* context = nullptr;
    SLBRequest* next = nullptr;
    int32_t postId = 0;
    std::vector<int32_t> details;
};

SLBRequest* g_pLBRequests = nullptr;

// Takes ownership of the request; it is deleted when it is sent, when its board is not found, or
// at shut-down.
void QueueLBRequest(SLBRequest* request)
{
    request->next = g_pLBRequests;
    g_pLBRequests = request;
}

// A board not found: its downloads end failed, its uploads go without an event.
void RemoveLBRequests(const char* name)
{
    // The cursor is the address of the link that leads to the current request, so unlinking the
    // head and unlinking a later one are the same assignment.
    for (SLBRequest** at = &g_pLBRequests; *at;) {
        SLBRequest* r = *at;
        if (std::strncmp(r->name, name, kNameSize - 1) != 0) {
            at = &r->next;
            continue;
        }
        // The context is completed before the queued request goes, since that request holds the
        // pointer to it. Status -1 makes LeaderboardDownloadAsync build the failure event.
        if (r->context) FinishContext(r->context, -1);
        *at = r->next;
        delete r;
    }
}

// ---- handlers: one per call, each deleting itself once its result is in; the ones still
// pending at shut-down are deleted then ----

CSteamPendingHandler* s_liveStatHandlers = nullptr;

// Construction passes every leaderboard handler the same list head, which is how DeleteAll reaches
// those whose results never came. They must be created with new, because they end with delete
// this.
class CLeaderboardHandler : public CSteamPendingHandler {
public:
    CLeaderboardHandler() : CSteamPendingHandler(s_liveStatHandlers) {}
    static void DeleteAll() { CSteamPendingHandler::DeleteAll(s_liveStatHandlers); }
};

void SendLBRequests();

class CLeaderboardFindHandler final : public CLeaderboardHandler {
public:
    CLeaderboardFindHandler(const char* name, bool isCreate, int32_t sortMethod, int32_t displayType)
        : m_isCreate(isCreate), m_sortMethod(sortMethod), m_displayType(displayType)
    {
        // The handler keeps its own copy because the result arrives after the caller's string may
        // be gone, and the name is the only link back to the board's record.
        CopyName(m_name, name);
    }

    // Issues the find (or find-or-create) and binds to it; a find that did not start forgets
    // the board, so that the next request for it starts a new one.
    void Start()
    {
        ISteamUserStats* stats = UserStats();
        SteamAPICall_t call = m_isCreate ? stats->FindOrCreateLeaderboard(m_name, m_sortMethod, m_displayType)
                                         : stats->FindLeaderboard(m_name);
        // Zero means that no result will come, so the handler has to end itself here. Callers must
        // not touch it after Start returns.
        if (call == 0) {
            dbg_csol->Output("Finding leaderboard \"%s\" did not start\n", m_name);
            RemoveLeaderboardInfo(m_name);
            delete this;
            return;
        }
        m_call.Set(call, this, &CLeaderboardFindHandler::OnFindLeaderboardResult);
    }

private:
    void OnFindLeaderboardResult(LeaderboardFindResult_t* result, bool ioFailure)
    {
        // The record is looked up again by name, as the table may have changed since the call was
        // issued.
        SLeaderboardInfo* board = FindBoard(m_name);
        if (!board) {
            dbg_csol->Output("ERROR: failed to find entry for leaderboard: %s\n", m_name);
            delete this;
            return;
        }
        if (ioFailure) {
            dbg_csol->Output("IO Error finding leaderboard \"%s\" - retrying\n", m_name);
            // The record stays pending during the retry, so requests for this board keep waiting
            // in the queue. Start may delete the handler, hence the immediate return.
            Start();
            return;
        }
        if (result->found) {
            dbg_csol->Output("found leaderboard: %s\n", m_name);
            // Handle and flag are set before the queue is run, because SendLBRequests passes over
            // boards that are not resolved.
            board->handle = result->board;
            board->resolved = true;
            SendLBRequests();
        } else {
            dbg_csol->Output("Failed to find leaderboard \"%s\"\n", m_name);
            RemoveLBRequests(m_name);
            // With the record gone, a later request for the same name starts a fresh find instead
            // of waiting for an answer that has already come.
            RemoveLeaderboardInfo(m_name);
        }
        delete this;
    }

    char m_name[kNameSize] = {};
    bool m_isCreate;
    int32_t m_sortMethod;
    int32_t m_displayType;
    CCallResult<CLeaderboardFindHandler, LeaderboardFindResult_t> m_call;
};

class CLeaderboardUploadHandler final : public CLeaderboardHandler {
public:
    explicit CLeaderboardUploadHandler(int32_t postId) : m_postId(postId) {}

    // Hands the handler over to the pending call. A call that did not start deletes it and raises
    // no event, even though the script already holds the post id.
    void Bind(SteamAPICall_t call, const char* name, int32_t score)
    {
        if (call == 0) {
            dbg_csol->Output("Uploading score %d to \"%s\" did not start\n", int(score), name);
            delete this;
            return;
        }
        m_call.Set(call, this, &CLeaderboardUploadHandler::OnUploadScoreResult);
    }

private:
    void OnUploadScoreResult(LeaderboardScoreUploaded_t* result, bool ioFailure)
    {
        const char* name = BoardName(result->board);
        const int score = result->score;
        // The event separates two facts: success says the upload was accepted, updated says the
        // stored score changed. An accepted score that does not replace the old one gives success
        // 1 and updated 0.
        double success = 0, updated = 0;
        if (ioFailure) {
            dbg_csol->Output("IO Error uploading score %d to \"%s\"\n", score, name);
        } else if (!result->success) {
            dbg_csol->Output("Failed to upload score %d to \"%s\"\n", score, name);
        } else if (result->scoreChanged) {
            dbg_csol->Output("uploaded score %d to lb %s - score was updated\n", score, name);
            success = updated = 1;
        } else {
            dbg_csol->Output("uploaded score %d to lb %s - score was not updated\n", score, name);
            success = 1;
        }
        // After the count, each entry is a key, a number and a text, with a null text where the
        // number is the value. The count of 6 must match the entries that follow.
        int map = CreateDsMap(6, "event_type", 0.0, "leaderboard_upload", "lb_name", 0.0, name, "success", success,
                              nullptr, "updated", updated, nullptr, "post_id", double(m_postId), nullptr, "score",
                              double(score), nullptr);
        CreateAsynEventWithDSMap(map, kSteamAsyncEvent);
        delete this;
    }

    int32_t m_postId;
    CCallResult<CLeaderboardUploadHandler, LeaderboardScoreUploaded_t> m_call;
};

class CLeaderboardDownloadHandler final : public CLeaderboardHandler {
public:
    // Keeps the request's id rather than its address, so the result handler finds the request
    // again in the list under the lock.
    explicit CLeaderboardDownloadHandler(int requestId) : m_requestId(requestId) {}

    // A download that did not start ends its request at once, failed.
    void Bind(SteamAPICall_t call, SLBDownloadRequest* context)
    {
        if (call == 0) {
            dbg_csol->Output("Download leaderboard scores: the request did not start\n");
            // The script already has this request's id, so the failure is reported through the
            // same event path as a finished download.
            FinishContext(context, -1);
            delete this;
            return;
        }
        m_call.Set(call, this, &CLeaderboardDownloadHandler::OnDownloadScoreResult);
    }

private:
    void OnDownloadScoreResult(LeaderboardScoresDownloaded_t* result, bool ioFailure)
    {
        {
            // Held from the lookup until the last row is copied, since the lookup already marks
            // the request as completed. The inner block releases it before the handler deletes
            // itself.
            MutexGuard lock(g_HttpMutex);
            SLBDownloadRequest* context = findHttpContext(m_requestId);
            if (!context) {
                dbg_csol->Output("ERROR: failed to identify context for leaderboard download result\n");
            } else if (ioFailure) {
                // Replaces the status 1 that findHttpContext has just set, so the event reports a
                // failure and the rows are not read.
                context->m_status = -1;
                dbg_csol->Output("Download leaderboard scores: IO Failure\n");
            } else {
                SLBDownloadData& d = context->data;
                // The arrays hold 100 rows, so a result of 150 entries fills indexes 0 to 99 and
                // reports 100.
                const int n = std::clamp(int(result->entryCount), 0, kLeaderboardMaxEntries);
                d.board = result->board;
                CopyName(d.name, BoardName(result->board));
                d.entryCount = n;
                dbg_csol->Output("got scores for lb:%s %d entries\n", d.name, n);
                for (int i = 0; i < n; ++i) {
                    // A row that cannot be read is cleared but keeps its place, so it appears in
                    // the event with score and rank 0 and no detail data.
                    if (!UserStats()->GetDownloadedLeaderboardEntry(result->entries, i, &d.entries[i],
                                                                    d.details[i].values, kLeaderboardMaxDetails))
                        d.entries[i] = LeaderboardEntry_t{};
                    // The row's own count may exceed the room it was given, so it is held to 64;
                    // Base64Of later reads exactly this many values.
                    d.details[i].count = std::clamp(int(d.entries[i].detailsCount), 0, kLeaderboardMaxDetails);
                }
            }
        }
        delete this;
    }

    int m_requestId;
    CCallResult<CLeaderboardDownloadHandler, LeaderboardScoresDownloaded_t> m_call;
};

void Upload(SteamLeaderboard_t handle, int32_t method, int32_t score, const std::vector<int32_t>& details,
            int32_t postId, const char* name)
{
    // Both direct uploads and queued ones end here, so each gets a handler carrying its post id.
    SteamAPICall_t call =
        UserStats()->UploadLeaderboardScore(handle, method, score, details.data(), int32_t(details.size()));
    (new CLeaderboardUploadHandler(postId))->Bind(call, name, score);
}

void Download(SteamLeaderboard_t handle, int32_t kind, int32_t start, int32_t end, SLBDownloadRequest* context)
{
    // The context must already be in the request list, because the handler takes its id from
    // there.
    SteamAPICall_t call = UserStats()->DownloadLeaderboardEntries(handle, kind, start, end);
    (new CLeaderboardDownloadHandler(context->m_id))->Bind(call, context);
}

// A queued request goes out once its board is known. A queued upload keeps the best score.
void DoLBRequest(SLBRequest* r, SteamLeaderboard_t handle)
{
    const char* name = BoardName(handle);
    if (r->isUpload) {
        dbg_csol->Output("Sending queued LB post: %s, %d \n", name, int(r->score));
        Upload(handle, kSteamUploadKeepBest, r->score, r->details, r->postId, name);
    } else {
        dbg_csol->Output("Sending queued LB get: %s, %d, %d, %d, %d \n", name, r->context->m_id, int(r->requestKind),
                         int(r->rangeStart), int(r->rangeEnd));
        Download(handle, r->requestKind, r->rangeStart, r->rangeEnd, r->context);
    }
}

void SendLBRequests()
{
    // Goes through the whole queue, not only the board just found. Requests whose board is missing
    // or pending keep their place, and those that can go are sent newest first.
    for (SLBRequest** at = &g_pLBRequests; *at;) {
        SLBRequest* r = *at;
        SLeaderboardInfo* board = FindBoard(r->name);
        if (!board || !board->resolved) {
            at = &r->next;
            continue;
        }
        *at = r->next;
        // The request is unlinked before it is sent and deleted after, since DoLBRequest still
        // reads its details and its context.
        DoLBRequest(r, board->handle);
        delete r;
    }
}

// The board's handle when it is known; otherwise a find is started (unless one is pending).
bool GetLeaderboardHandle(const char* name, SteamLeaderboard_t* handle)
{
    // False covers both a find already pending and one started just now; in either case the caller
    // must queue its request.
    if (SLeaderboardInfo* board = FindBoard(name)) {
        if (!board->resolved) return false;
        *handle = board->handle;
        return true;
    }
    // The record goes in before the find starts, because Start removes it again on failure and the
    // result handler looks for it.
    AddLeaderboardInfo(name, false);
    (new CLeaderboardFindHandler(name, false, 0, 0))->Start();
    return false;
}

bool GetLeaderboardHandleCreate(const char* name, SteamLeaderboard_t* handle, int32_t sortMethod, int32_t displayType)
{
    SLeaderboardInfo* board = FindBoard(name);
    if (board && board->resolved) {
        *handle = board->handle;
        return true;
    }
    // A pending plain find does not stop a create: the plain one would not make a missing board,
    // so a second call goes out. Only a create already issued does.
    if (board && board->createRequested) return false;
    if (board) board->createRequested = true;
    else AddLeaderboardInfo(name, true);
    (new CLeaderboardFindHandler(name, true, sortMethod, displayType))->Start();
    return false;
}

double StartDownload(const char* name, int32_t kind, int32_t start, int32_t end)
{
    // Tested before anything is allocated, so an answer of -1 leaves no request behind and no
    // event follows.
    if (!StatsLoggedOn()) {
        dbg_csol->Output("Download scores failed: must be logged on\n");
        return -1;
    }
    name = name ? name : "";
    auto* context = new SLBDownloadRequest();
    // The id is given here and is what the script matches against the event's id. It must exist
    // before Download, which hands it to the handler.
    const int id = HTTP_AddAtHead(context);
    SteamLeaderboard_t handle = 0;
    if (GetLeaderboardHandle(name, &handle)) {
        // With a known board the call goes out now; below, the same arguments are stored so that
        // DoLBRequest can make the same call later.
        Download(handle, kind, start, end, context);
    } else {
        auto* r = new SLBRequest();
        CopyName(r->name, name);
        r->requestKind = kind;
        r->rangeStart = start;
        r->rangeEnd = end;
        r->context = context;
        QueueLBRequest(r);
    }
    return id;
}

// The detail values of an upload: the buffer's bytes up to its position, at most 256, as 32-bit
// values, the last one padded with zero bytes.
std::vector<int32_t> UploadDetails(int bufferIndex)
{
    std::vector<int32_t> details;
    if (bufferIndex < 0) return details;
    IBuffer* b = GetIBuffer(bufferIndex);
    if (!b) {
        dbg_csol->Output("buffer index %d does not exist - no data will be uploaded\n", bufferIndex);
        return details;
    }
    int size = b->position;
    // An empty result is valid and means a score without details; the upload still goes ahead.
    if (size <= 0 || !b->data) return details;
    if (size > kMaxDetailBytes) {
        dbg_csol->Output("steam_upload_score_buffer: requested upload of %d bytes was truncated to max of 256 bytes\n",
                         size);
        size = kMaxDetailBytes;
    }
    // The position may lie past the stored bytes, so the copy is also limited to the buffer's
    // size.
    size = std::min(size, b->size);
    // The zeroed block supplies the padding. With 10 bytes, (10 + 3) / 4 gives 3 values, and the
    // last two of their 12 bytes are zero.
    uint8_t block[kMaxDetailBytes] = {};
    std::memcpy(block, b->data, size_t(size));
    details.resize(size_t((size + 3) / 4));
    std::memcpy(details.data(), block, details.size() * 4);
    return details;
}

// ---- the download's event ----

std::string Base64Of(const SLBDetails& details)
{
    const size_t bytes = size_t(details.count) * 4;
    // Base64 turns every 3 bytes, or part of 3, into 4 characters: two values are 8 bytes and give
    // 12. The one spare character gives the encoder room for a terminator and is cut off
    // afterwards.
    std::string text(4 * ((bytes + 2) / 3) + 1, '\0');
    base64_encode(details.values, bytes, text.data());
    text.resize(text.size() - 1);
    return text;
}

// The rows as JSON text, in download order: name, score and rank, and the detail values in
// Base64 when the row has any.
std::string EntriesText(const SLBDownloadData& d)
{
    std::string text = "{\n\"entries\": [\n";
    ISteamFriends* friends = StatFriends();
    for (int i = 0; i < d.entryCount; ++i) {
        const LeaderboardEntry_t& e = d.entries[i];
        // Without the friends interface the name comes out empty. Names are free text chosen by
        // players, so a quote left unescaped would end the JSON string early.
        text += "{ \"name\":\"" + expand_escapes(friends ? friends->GetFriendPersonaName(e.user) : nullptr);
        text += "\" , \"score\":" + std::to_string(e.score) + " , \"rank\":" + std::to_string(e.globalRank);
        if (d.details[i].count > 0) text += ", \"data\":\"" + Base64Of(d.details[i]) + "\" }";
        else text += " }";
        // The comma goes between rows and not after the last, which JSON forbids. With no rows the
        // text is still a valid object with an empty array.
        text += i + 1 < d.entryCount ? ",\n" : "\n";
    }
    text += "]}";
    return text;
}

int LeaderboardDownloadAsync(HTTP_REQ_CONTEXT* context, void*, int* mapIndex)
{
    auto* request = static_cast<SLBDownloadRequest*>(context);
    // The request's status and the event's differ: a negative one becomes -1 with no name or rows,
    // and the 1 of a finished download becomes 0 in the event.
    if (request->m_status < 0) {
        *mapIndex =
            CreateDsMap(6, "event_type", 0.0, "leaderboard_download", "id", double(request->m_id), nullptr, "status",
                        -1.0, nullptr, "lb_name", 0.0, nullptr, "num_entries", 0.0, nullptr, "entries", 0.0, nullptr);
        return kSteamAsyncEvent;
    }
    const std::string text = EntriesText(request->data);
    *mapIndex = CreateDsMap(6, "event_type", 0.0, "leaderboard_download", "id", double(request->m_id), nullptr,
                            "status", 0.0, nullptr, "lb_name", 0.0, request->data.name, "num_entries",
                            double(request->data.entryCount), nullptr, "entries", 0.0, text.c_str());
    return kSteamAsyncEvent;
}

// ---- statistics ----

bool SameGame(uint64_t gameId)
{
    // Results for another application are ignored. Without the utilities interface nothing
    // matches, so the statistics do not become ready.
    ISteamUtils* utils = g_SteamContext ? g_SteamContext->m_pSteamUtils : nullptr;
    return utils && gameId == uint64_t(utils->GetAppID());
}

class UserStatCallbacks {
public:
    UserStatCallbacks()
    {
        m_stored.Register();
        m_achievementStored.Register();
        m_received.Register();
    }

private:
    void OnUserStatsReceived(UserStatsReceived_t* r)
    {
        if (!SameGame(r->gameId)) return;
        if (r->result == kSteamResultOK) {
            dbg_csol->Output("Received stats and achievements from Steam\n");
            // This opens the statistics functions, which answer 0 until then. A failed result
            // leaves the flag as it was.
            g_bStatsReady = true;
        } else {
            dbg_csol->Output("RequestStats - failed: %d\n", int(r->result));
        }
    }
    void OnUserStatsStored(UserStatsStored_t* r)
    {
        if (!SameGame(r->gameId)) return;
        if (r->result == kSteamResultOK) dbg_csol->Output("StoreStats - success\n");
        else if (r->result == kSteamResultInvalidParam) dbg_csol->Output("StoreStats - some failed to validate\n");
        else dbg_csol->Output("Error storing stats\n");
    }
    void OnAchievementStored(UserAchievementStored_t* r)
    {
        if (!SameGame(r->gameId)) return;
        dbg_csol->Output("achievement store SUCCESS\n");
    }

    // The member initialisers bind each callback to this object, so they are ready when the
    // constructor body registers them.
    CCallback<UserStatCallbacks, UserStatsStored_t> m_stored{this, &UserStatCallbacks::OnUserStatsStored};
    CCallback<UserStatCallbacks, UserAchievementStored_t> m_achievementStored{this,
                                                                              &UserStatCallbacks::OnAchievementStored};
    CCallback<UserStatCallbacks, UserStatsReceived_t> m_received{this, &UserStatCallbacks::OnUserStatsReceived};
};

UserStatCallbacks* s_statCallbacks = nullptr;

// A successful change waits to be stored by the next step.
double Changed(bool ok)
{
    // A refused change leaves the flag alone, so an earlier change still waits to be stored.
    // Several changes in one step share a single store.
    if (!ok) return 0;
    g_bStatsDirty = true;
    return 1;
}

const char* Name(const char* name) { return name ? name : ""; }

}  // namespace

std::string expand_escapes(const char* text)
{
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        // Made unsigned first: where char is signed, UTF-8 bytes from 0x80 up would be negative,
        // pass the test below 0x20 and be escaped by mistake.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out;
}

double Steam_UserStats_StatsReady() { return g_bStatsReady ? 1 : 0; }

double Steam_UserStats_SetAchievement(const char* name)
{
    if (!g_bStatsReady || !UserStats()) return 0;
    return Changed(UserStats()->SetAchievement(Name(name)));
}

double Steam_UserStats_GetAchievement(const char* name)
{
    if (!g_bStatsReady || !UserStats()) return 0;
    bool achieved = false;
    // 1 needs both a successful read and an unlocked achievement, so an unknown name answers 0
    // just like a locked one.
    return UserStats()->GetAchievement(Name(name), &achieved) && achieved ? 1 : 0;
}

double Steam_UserStats_ClearAchievement(const char* name)
{
    if (!g_bStatsReady || !UserStats()) return 0;
    return Changed(UserStats()->ClearAchievement(Name(name)));
}

double Steam_UserStats_SetStatInt(const char* name, double value)
{
    if (!g_bStatsReady || !UserStats()) return 0;
    // The argument's type picks the library's overload: int32_t here, float in SetStatFloat.
    // Passing the double itself would not say which is meant.
    return Changed(UserStats()->SetStat(Name(name), ToInt32(value)));
}

double Steam_UserStats_SetStatFloat(const char* name, double value)
{
    if (!g_bStatsReady || !UserStats()) return 0;
    return Changed(UserStats()->SetStat(Name(name), float(value)));
}

double Steam_UserStats_SetStatAvgRate(const char* name, double count, double sessionLength)
{
    if (!g_bStatsReady || !UserStats()) return 0;
    return Changed(UserStats()->UpdateAvgRateStat(Name(name), float(count), sessionLength));
}

double Steam_UserStats_GetStatInt(const char* name)
{
    if (!g_bStatsReady || !UserStats()) return 0;
    int32_t value = 0;
    // A failed read answers 0, which a script cannot tell from a statistic whose value is 0.
    return UserStats()->GetStat(Name(name), &value) ? value : 0;
}

double Steam_UserStats_GetStatFloat(const char* name)
{
    if (!g_bStatsReady || !UserStats()) return 0;
    float value = 0;
    return UserStats()->GetStat(Name(name), &value) ? double(value) : 0;
}

// The average is kept as a float statistic.
double Steam_UserStats_GetStatAvgRate(const char* name) { return Steam_UserStats_GetStatFloat(name); }

double Steam_UserStats_ResetAllStats()
{
    if (!g_bStatsReady || !UserStats()) return 0;
    // The argument says whether achievements are cleared too: false keeps them, and true in the
    // next function clears them. Either reset is marked dirty, so the next step stores it.
    UserStats()->ResetAllStats(false);
    return Changed(true);
}

double Steam_UserStats_ResetAllStatsAndAchievements()
{
    if (!g_bStatsReady || !UserStats()) return 0;
    UserStats()->ResetAllStats(true);
    return Changed(true);
}

double Steam_UserStats_CreateLeaderboard(const char* name, double sortMethod, double displayType)
{
    if (!StatsLoggedOn()) {
        dbg_csol->Output("Create leaderboard failed: must be logged on\n");
        return 0;
    }
    SteamLeaderboard_t handle = 0;
    // The handle is not needed here; the call is made to start the find-or-create. The answer 1
    // means the request was taken, not that the board exists, and no event reports the outcome.
    GetLeaderboardHandleCreate(Name(name), &handle, ToInt32(sortMethod), ToInt32(displayType));
    return 1;
}

double Steam_UserStats_UploadScore(const char* name, double score, int bufferIndex, bool forceUpdate)
{
    if (!StatsLoggedOn()) {
        dbg_csol->Output("Upload score failed: must be logged on\n");
        return -1;
    }
    name = Name(name);
    std::vector<int32_t> details = UploadDetails(bufferIndex);
    const int32_t value = ToInt32(score);
    // Taken only after the log-on test, so refused uploads use up no ids. The first upload answers
    // 1, and its event carries post_id 1.
    const int32_t postId = g_LBPostId++;
    SteamLeaderboard_t handle = 0;
    if (GetLeaderboardHandle(name, &handle)) {
        Upload(handle, forceUpdate ? kSteamUploadForceUpdate : kSteamUploadKeepBest, value, details, postId, name);
    } else {
        auto* r = new SLBRequest();
        CopyName(r->name, name);
        r->isUpload = true;
        r->score = value;
        r->postId = postId;
        // Moved rather than copied, as the local vector is not used again once the request is
        // queued.
        r->details = std::move(details);
        QueueLBRequest(r);
    }
    return postId;
}

double Steam_UserStats_DownloadScores(const char* name, double start, double end)
{
    return StartDownload(name, kSteamRequestGlobal, ToInt32(start), ToInt32(end));
}

double Steam_UserStats_DownloadScoresAroundUser(const char* name, double start, double end)
{
    return StartDownload(name, kSteamRequestAroundUser, ToInt32(start), ToInt32(end));
}

double Steam_UserStats_DownloadFriendsScores(const char* name)
{
    // The friends request passes 0 for both ends, since it takes no range from the script.
    return StartDownload(name, kSteamRequestFriends, 0, 0);
}

void Steam_UserStats_Init()
{
    // The callbacks are registered before the statistics are requested at the end, so that the
    // answer finds a receiver. The flags are cleared before that request for the same reason.
    s_statCallbacks = new UserStatCallbacks();
    s_boards.clear();
    s_boards.reserve(64);
    g_bStatsReady = false;
    g_bStatsDirty = false;
    if (UserStats()) UserStats()->RequestCurrentStats();
}

// A store the library refuses is tried again on the next step.
void Steam_UserStats_Process()
{
    // Without a change nothing is sent, so this is cheap to call every step.
    if (!g_bStatsDirty || !g_bStatsReady || !UserStats()) return;
    dbg_csol->Output("StoreStats called\n");
    g_bStatsDirty = !UserStats()->StoreStats();
}

void Steam_UserStats_Shutdown()
{
    delete s_statCallbacks;
    s_statCallbacks = nullptr;
    // Pending handlers go before the boards and the queue, which their results would look into.
    CLeaderboardHandler::DeleteAll();
    // Swapping with an empty vector gives the memory back, whereas clear would keep the capacity.
    std::vector<SLeaderboardInfo>().swap(s_boards);
    // The requests' pending contexts stay in the request list, which frees them.
    while (SLBRequest* r = g_pLBRequests) {
        g_pLBRequests = r->next;
        delete r;
    }
}
