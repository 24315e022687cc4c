// Workshop items. Everything runs on the main thread: the handlers and the persistent callbacks
// inside the library's callback pump. The maps and lists go through the data-structure
// functions, which take their own lock.
#include "runner/net/steam_ugc.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "runner/core/console.h"
#include "runner/data/ds_native.h"
#include "runner/data/sandbox.h"
#include "runner/net/async_events.h"
#include "runner/net/steam.h"
#include "runner/net/steam_cloud.h"
#include "runner/net/steam_userstats.h"

namespace {

// Looked up afresh on each call and never stored, so it follows g_SteamContext when that is set or
// cleared.
ISteamUGC* Ugc() { return g_SteamContext ? g_SteamContext->m_pSteamUGC : nullptr; }
ISteamRemoteStorage* UgcStorage() { return g_SteamContext ? g_SteamContext->m_pSteamRemoteStorage : nullptr; }
// The running game's app id, or 0 without the utils interface. The persistent callbacks compare
// against it to drop news about other games' items.
AppId_t AppId()
{
    ISteamUtils* utils = g_SteamContext ? g_SteamContext->m_pSteamUtils : nullptr;
    return utils ? utils->GetAppID() : 0;
}
// The signed-in account's full 64-bit id, 0 without a user interface. Its low 32 bits are the
// account number that the user query wants.
uint64_t SelfId()
{
    ISteamUser* user = g_SteamContext ? g_SteamContext->m_pSteamUser : nullptr;
    return user ? user->GetSteamID().ConvertToUint64() : 0;
}

// A script's number as a 32-bit value: truncated toward zero and held inside the range.
int32_t I32(double v)
{
    // NaN and the infinities become 0, and the clamp comes before the cast because converting an
    // out-of-range double is undefined. So 2.9 gives 2, -2.9 gives -2 and 5000000000 gives
    // 2147483647.
    if (!std::isfinite(v)) return 0;
    return int32_t(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}
// Goes through the signed range first, so -1 wraps to 4294967295 and the largest result from a
// positive number is 2147483647.
uint32_t U32(double v) { return uint32_t(I32(v)); }

// A fixed text field of a result, which the library need not have terminated.
template <size_t N>
std::string Field(const char (&text)[N])
{
    // strnlen stops at the array's end, so a field filled to its last byte without a terminator
    // yields N characters and no read beyond them.
    return std::string(text, strnlen(text, N));
}

bool IsDirectory(const std::string& path)
{
    // stat follows links, so a link to a directory counts as one; an empty path or a failed stat
    // counts as none.
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An installed item's folder, as the library reports it: a whole absolute path of its own.
// The root, a relative path or one that climbs would open far more than the item to scripts.
bool SafeItemFolder(const std::string& path)
{
    // Turns away the empty string, "/" alone and anything not starting at the root.
    if (path.size() < 2 || path[0] != '/') return false;
    // The leading slash is skipped because the name check refuses absolute names; what remains is
    // tested for climbing. The last test refuses a path made of slashes alone.
    return Steam_NameStaysInside(path.c_str() + 1) && path.find_first_not_of('/') != std::string::npos;
}

// Opens an item's folder to script reads, once. The path is taken by value because it is cut or
// extended here before it is compared and stored.
void AddFolderToWhitelistIfRequired(std::string path, uint32_t state)
{
    if (state & kSteamItemStateLegacy) {
        // A legacy item is reported as a file, so its parent folder is admitted: "/ws/55/item.bin"
        // gives "/ws/55". A path without a separator becomes empty and is refused below.
        const size_t cut = path.find_last_of("/\\");
        path = cut == std::string::npos ? std::string() : path.substr(0, cut);
    }
    if (!SafeItemFolder(path)) {
        dbg_csol->Output("Not adding Workshop Item folder to whitelist: \"%s\"\n", path.c_str());
        return;
    }
    // A directory entry admits every path it starts: with its separator it admits only itself.
    if (path.back() != '/') path += '/';
    // The comparison uses the form with the trailing slash, the same form that is stored. Without
    // that slash an entry "/ws/55" would also admit "/ws/551/". The check keeps repeated install
    // queries from adding the folder again.
    if (IsDirectoryInWhitelist(g_pLoadWhitelist, path.c_str())) return;
    dbg_csol->Output("Adding Workshop Item to whitelist: %s\n", path.c_str());
    AddToWhiteList(&g_pLoadWhitelist, path.c_str(), true);
}

// Its callers test Ugc() first. An item with no install information, such as one subscribed but
// not yet downloaded, is passed over silently; the install callback comes back to it later.
void AddWorkshopItemToWhitelist(PublishedFileId_t item)
{
    ISteamUGC* ugc = Ugc();
    const uint32_t state = ugc->GetItemState(item);
    uint64_t size = 0;
    uint32_t stamp = 0;
    char folder[1024] = {};
    if (!ugc->GetItemInstallInfo(item, &size, folder, sizeof folder, &stamp)) return;
    AddFolderToWhitelistIfRequired(Field(folder), state);
}

// Flattens one item's record into a map that already exists. Both the details event and each entry
// of a query's result list are filled here, so a key added here shows up in both.
void AddUGCDetailsToMap(const SteamUGCDetails_t& d, int map)
{
    // Item, owner and file handles are 64-bit and go in as integers, since a double is exact only
    // up to 2^53. The narrower fields go in as doubles.
    dsMapAddInt64(map, "published_file_id", int64_t(d.publishedFileId));
    dsMapAddDouble(map, "result", d.result);
    dsMapAddDouble(map, "file_type", d.fileType);
    dsMapAddDouble(map, "creator_app_id", d.creatorAppId);
    dsMapAddDouble(map, "consumer_app_id", d.consumerAppId);
    dsMapAddString(map, "title", Field(d.title).c_str());
    dsMapAddString(map, "description", Field(d.description).c_str());
    dsMapAddInt64(map, "steam_id_owner", int64_t(d.steamIdOwner));
    dsMapAddDouble(map, "time_created", d.timeCreated);
    dsMapAddDouble(map, "time_updated", d.timeUpdated);
    dsMapAddDouble(map, "time_added_to_user_list", d.timeAddedToUserList);
    dsMapAddDouble(map, "visibility", d.visibility);
    dsMapAddDouble(map, "banned", d.banned ? 1 : 0);
    dsMapAddDouble(map, "accepted_for_use", d.acceptedForUse ? 1 : 0);
    dsMapAddDouble(map, "tags_truncated", d.tagsTruncated ? 1 : 0);
    dsMapAddString(map, "tags", Field(d.tags).c_str());
    dsMapAddInt64(map, "handle_file", int64_t(d.file));
    dsMapAddInt64(map, "handle_preview_file", int64_t(d.previewFile));
    dsMapAddString(map, "filename", Field(d.fileName).c_str());
    dsMapAddDouble(map, "file_size", d.fileSize);
    dsMapAddDouble(map, "preview_file_size", d.previewFileSize);
    dsMapAddString(map, "url", Field(d.url).c_str());
    dsMapAddDouble(map, "votes_up", d.votesUp);
    dsMapAddDouble(map, "votes_down", d.votesDown);
    dsMapAddDouble(map, "score", double(d.score));
    dsMapAddDouble(map, "num_children", d.numChildren);
    // The low half of the owner's id, in the form that Steam_Ugc_CreateQueryUserEx accepts as an
    // account id.
    dsMapAddDouble(map, "account_id_owner", double(uint32_t(d.steamIdOwner)));
}

// The first three keys of every result's map.
int ResultMap(int id, const char* type, double result)
{
    // The caller adds its own keys to the returned map and then passes it to Raise, so everything
    // must be in place before that.
    const int map = dsMapCreate();
    dsMapAddDouble(map, "id", id);
    dsMapAddString(map, "event_type", type);
    dsMapAddDouble(map, "result", result);
    return map;
}
// A call that failed in transport reports 0 in place of the result field.
double Code(SteamResult result, bool ioFailure) { return ioFailure ? 0 : double(result); }
// Hands the map to the asynchronous event queue under the Steam event number; the builders do not
// touch it afterwards.
void Raise(int map) { CreateAsynEventWithDSMap(map, kSteamAsyncEvent); }

// This and the next functions each turn one kind of result into an event. They share a signature
// so that CUgcResultHandler can take them as template arguments; the last parameter is used by the
// download alone.
void OnUgcDownloadResult(RemoteStorageDownloadUGCResult_t* r, bool io, int id, const std::string& dest)
{
    const int map = ResultMap(id, "ugc_download", Code(r->result, io));
    dsMapAddString(map, "original_filename", Field(r->fileName).c_str());
    // The name as the script gave it, without the save area's prefix, so the script can open the
    // file with the same name it asked for.
    dsMapAddString(map, "dest_filename", dest.c_str());
    dsMapAddInt64(map, "ugc_handle", int64_t(r->file));
    Raise(map);
}
void OnUgcCreateItemResult(CreateItemResult_t* r, bool io, int id, const std::string&)
{
    const int map = ResultMap(id, "ugc_create_item", Code(r->result, io));
    dsMapAddDouble(map, "legal_agreement_required", r->legalAgreementRequired ? 1 : 0);
    dsMapAddInt64(map, "published_file_id", int64_t(r->publishedFileId));
    Raise(map);
}
void OnUgcSubmitItemUpdateResult(SubmitItemUpdateResult_t* r, bool io, int id, const std::string&)
{
    const int map = ResultMap(id, "ugc_update_item", Code(r->result, io));
    dsMapAddDouble(map, "legal_agreement_required", r->legalAgreementRequired ? 1 : 0);
    Raise(map);
}
void OnUgcSubscribeItemResult(RemoteStorageSubscribePublishedFileResult_t* r, bool io, int id, const std::string&)
{
    const int map = ResultMap(id, "ugc_subscribe_item", Code(r->result, io));
    dsMapAddInt64(map, "published_file_id", int64_t(r->publishedFileId));
    Raise(map);
}
void OnUgcUnsubscribeItemResult(RemoteStorageUnsubscribePublishedFileResult_t* r, bool io, int id, const std::string&)
{
    const int map = ResultMap(id, "ugc_unsubscribe_item", Code(r->result, io));
    dsMapAddInt64(map, "published_file_id", int64_t(r->publishedFileId));
    Raise(map);
}
void OnUgcRequestDetailsResult(SteamUGCRequestUGCDetailsResult_t* r, bool io, int id, const std::string&)
{
    // The outcome sits inside the details record here, not beside it as in the other results.
    const double result = Code(r->details.result, io);
    const int map = ResultMap(id, "ugc_item_details", result);
    dsMapAddDouble(map, "cached_data", !io && r->cachedData ? 1 : 0);
    // The item's fields are added on success alone; otherwise the map holds just id, event_type,
    // result and cached_data. On success the shared filler also writes "result", from the same
    // field.
    if (result == double(kSteamResultOK)) AddUGCDetailsToMap(r->details, map);
    Raise(map);
}
void OnUgcQueryResult(SteamUGCQueryCompleted_t* r, bool io, int id, const std::string&)
{
    const double result = Code(r->result, io);
    // After a transport failure the counts are taken as 0, so the loop below cannot run on fields
    // that were not filled in.
    const uint32_t count = io ? 0 : r->numResultsReturned;
    const int map = ResultMap(id, "ugc_query", result);
    dsMapAddDouble(map, "num_results", count);
    dsMapAddDouble(map, "total_matching", io ? 0 : r->totalMatchingResults);
    dsMapAddInt64(map, "ugc_query_handle", int64_t(r->handle));
    dsMapAddDouble(map, "cached_data", !io && r->cachedData ? 1 : 0);
    if (result == double(kSteamResultOK) && count > 0) {
        // "results_list" exists only when the query succeeded and returned something, so a script
        // must look at num_results or the key before using it.
        const int list = dsListCreate();
        dsMapAddList(map, "results_list", list);
        for (uint32_t i = 0; i < count; ++i) {
            SteamUGCDetails_t details{};
            // An entry the library cannot deliver is skipped, so the list can be shorter than
            // num_results.
            if (!Ugc()->GetQueryUGCResult(r->handle, i, &details)) continue;
            const int item = dsMapCreate();
            AddUGCDetailsToMap(details, item);
            dsListAddMap(list, item);
        }
    }
    // The library holds the results until the handle is released, so this follows the last
    // GetQueryUGCResult. The event still carries the handle's number, but the query behind it is
    // finished.
    Ugc()->ReleaseQueryUGCRequest(r->handle);
    Raise(map);
}

// The head of the list of handlers still waiting. Each handler gets it through its base's
// constructor, and Steam_UGC_Shutdown passes it to DeleteAll.
CSteamPendingHandler* s_liveHandlers = nullptr;

// One request's handler: it keeps the request id (and the download's destination name), raises
// the request's event once the result is in, and deletes itself.
template <class T, void (*Build)(T*, bool, int, const std::string&)>
class CUgcResultHandler final : public CSteamPendingHandler {
public:
    // The handler must live on the heap, because both ways out, a call that did not start and a
    // delivered result, end in delete this.
    explicit CUgcResultHandler(int id, std::string extra = {})
        : CSteamPendingHandler(s_liveHandlers), m_id(id), m_extra(std::move(extra))
    {
    }
    // A call that did not start is never bound: the request has no event.
    void Bind(SteamAPICall_t call)
    {
        // The script still receives the request id, so the console line is the only sign that no
        // event will follow. The object is gone after this branch, and callers therefore keep the
        // id in their own variable.
        if (call == 0) {
            dbg_csol->Output("Steam UGC - request %d did not start\n", m_id);
            delete this;
            return;
        }
        // From here the library owns the moment of completion: OnResult runs from the callback
        // pump, not from inside this call.
        m_call.Set(call, this, &CUgcResultHandler::OnResult);
    }

private:
    void OnResult(T* result, bool ioFailure)
    {
        // Build must finish first because it reads m_id and m_extra; no member may be touched once
        // the object is deleted.
        Build(result, ioFailure, m_id, m_extra);
        delete this;
    }
    int m_id;
    std::string m_extra;
    // Being a member, the call result is destroyed with the handler, which in the client library
    // cancels a call still pending, so no result reaches a deleted object.
    CCallResult<CUgcResultHandler, T> m_call;
};

using CUGCDownloadResultHandler = CUgcResultHandler<RemoteStorageDownloadUGCResult_t, OnUgcDownloadResult>;
using CCreateItemResultHandler = CUgcResultHandler<CreateItemResult_t, OnUgcCreateItemResult>;
using CSubmitItemUpdateResultHandler = CUgcResultHandler<SubmitItemUpdateResult_t, OnUgcSubmitItemUpdateResult>;
using CSubscribeItemResultHandler =
    CUgcResultHandler<RemoteStorageSubscribePublishedFileResult_t, OnUgcSubscribeItemResult>;
using CUnsubscribeItemResultHandler =
    CUgcResultHandler<RemoteStorageUnsubscribePublishedFileResult_t, OnUgcUnsubscribeItemResult>;
using CRequestUGCDetailsResultHandler = CUgcResultHandler<SteamUGCRequestUGCDetailsResult_t, OnUgcRequestDetailsResult>;
using CQueryUGCResultHandler = CUgcResultHandler<SteamUGCQueryCompleted_t, OnUgcQueryResult>;

// Events that no request asked for: they carry no "id" and no "result", only the type and the
// item.
void ItemEvent(const char* type, PublishedFileId_t item)
{
    const int map = dsMapCreate();
    dsMapAddString(map, "event_type", type);
    dsMapAddInt64(map, "published_file_id", int64_t(item));
    Raise(map);
}

// Listens for subscription and installation news for as long as the object lives, including
// changes made outside the game, for instance in the Steam client.
class CUGCCallbacks {
public:
    CUGCCallbacks()
    {
        // Registered in the body, when all three members are already constructed and bound to this
        // object.
        m_subscribed.Register();
        m_unsubscribed.Register();
        m_installed.Register();
    }
    ~CUGCCallbacks()
    {
        // Unregistered in reverse order while the members still exist, so the library holds no
        // pointer to the object once it is gone.
        m_installed.Unregister();
        m_unsubscribed.Unregister();
        m_subscribed.Unregister();
    }

private:
    void OnUgcFileSubscribed(RemoteStoragePublishedFileSubscribed_t* d)
    {
        // The library announces items of other apps too; the same test opens the two handlers
        // below.
        if (d->appId != AppId()) return;
        dbg_csol->Output("Steam UGC - an item was subscribed (%ld)\n", long(d->publishedFileId));
        ItemEvent("ugc_item_subscribed", d->publishedFileId);
    }
    void OnUgcFileUnsubscribed(RemoteStoragePublishedFileUnsubscribed_t* d)
    {
        if (d->appId != AppId()) return;
        dbg_csol->Output("Steam UGC - an item was unsubscribed (%ld)\n", long(d->publishedFileId));
        ItemEvent("ugc_item_unsubscribed", d->publishedFileId);
    }
    void OnUgcItemInstalled(ItemInstalled_t* d)
    {
        if (d->appId != AppId()) return;
        dbg_csol->Output("SteamUGC - an item was installed (%lx)\n", long(d->publishedFileId));
        // The folder is admitted before the event is raised, so a script reacting to the event can
        // already read the item's files.
        if (Ugc()) AddWorkshopItemToWhitelist(d->publishedFileId);
        ItemEvent("ugc_item_installed", d->publishedFileId);
    }

    CCallback<CUGCCallbacks, RemoteStoragePublishedFileSubscribed_t> m_subscribed{this,
                                                                                  &CUGCCallbacks::OnUgcFileSubscribed};
    CCallback<CUGCCallbacks, RemoteStoragePublishedFileUnsubscribed_t> m_unsubscribed{
        this, &CUGCCallbacks::OnUgcFileUnsubscribed};
    CCallback<CUGCCallbacks, ItemInstalled_t> m_installed{this, &CUGCCallbacks::OnUgcItemInstalled};
};

CUGCCallbacks* s_callbacks = nullptr;

// The ids of the subscribed items as a snapshot. It asks for the count first and then for the ids,
// two separate calls whose answers may differ.
std::vector<PublishedFileId_t> SubscribedItems()
{
    const uint32_t n = Ugc()->GetNumSubscribedItems();
    std::vector<PublishedFileId_t> items(n);
    if (n == 0) return items;
    // Trims to what was really written and never grows past the buffer: with room for 5, an answer
    // of 3 leaves 3 ids and an answer of 7 leaves 5.
    items.resize(std::min(Ugc()->GetSubscribedItems(items.data(), n), n));
    return items;
}

// Names for the update status codes 0 to 5, found by position. The numeric code goes to the script
// as well, so a value outside the table is still visible there.
const char* StatusName(int32_t status)
{
    static const char* const names[] = {"Invalid",          "PreparingConfig",      "PreparingContent",
                                        "UploadingContent", "UploadingPreviewFile", "CommittingChanges"};
    return status >= 0 && status < 6 ? names[status] : "unknown";
}

}  // namespace

void Steam_UGC_Init()
{
    // Made before the interface is tested, so the callbacks are registered even when Init stops
    // early; Shutdown deletes them in either case.
    s_callbacks = new CUGCCallbacks();
    ISteamUser* user = g_SteamContext ? g_SteamContext->m_pSteamUser : nullptr;
    if (user && user->BLoggedOn()) dbg_csol->Output("Logged in steam user id %ld\n", long(SelfId()));
    if (!Ugc()) {
        dbg_csol->Output("SteamUGC is NULL, stopping init\n");
        return;
    }
    // Items installed in earlier sessions raise no install callback now, so their folders are
    // admitted here at the start.
    const uint32_t n = Ugc()->GetNumSubscribedItems();
    dbg_csol->Output("Found %d subscribed items\n", int(n));
    if (n > 0)
        for (PublishedFileId_t item : SubscribedItems()) AddWorkshopItemToWhitelist(item);
}

void Steam_UGC_Shutdown()
{
    // Requests still waiting are dropped without an event. Folders already admitted stay in the
    // whitelist, as nothing here removes them.
    CSteamPendingHandler::DeleteAll(s_liveHandlers);
    delete s_callbacks;
    s_callbacks = nullptr;
}

double Steam_Ugc_Download(UGCHandle_t file, const char* fileName)
{
    // The name lands in the save area: it may not leave it, by its own words or through a link.
    const std::string dest = g_pSavePrePend + (fileName ? fileName : "");
    // The limits are on bytes: 2047 for the whole path and 1023 for the script's name. With an
    // empty save prefix there is no folder to resolve against, so the link check is left out. A
    // refusal gives -1, takes no request id and raises no event.
    if (!Steam_NameStaysInside(fileName) || dest.size() > 2047 || std::strlen(fileName) > 1023 ||
        (!g_pSavePrePend.empty() && !Files_ResolvesInside(dest, g_pSavePrePend))) {
        dbg_csol->Output("steam_ugc_download: refusing file name \"%s\"\n", fileName ? fileName : "");
        return -1;
    }
    // The id is taken before the call so the handler can carry it; the event "ugc_download" later
    // repeats it. The handler keeps the script's name while the library gets the full destination
    // path.
    const int id = Steam_TakeRequestId();
    (new CUGCDownloadResultHandler(id, fileName))->Bind(UgcStorage()->UGCDownloadToLocation(file, dest.c_str(), 0));
    return id;
}

// Starts an empty item. Its id arrives as "published_file_id" in the "ugc_create_item" event and
// is what Steam_Ugc_StartItemUpdate needs next.
double Steam_Ugc_CreateItem(double appId, double fileType)
{
    const int id = Steam_TakeRequestId();
    (new CCreateItemResultHandler(id))->Bind(Ugc()->CreateItem(U32(appId), I32(fileType)));
    return id;
}

// Opens an edit of an existing item. The setters below record changes under the returned handle,
// and nothing is uploaded until Steam_Ugc_SubmitItemUpdate. The 1 or 0 a setter returns says
// whether the change was accepted into the edit, not whether it was published.
UGCUpdateHandle_t Steam_Ugc_StartItemUpdate(double appId, PublishedFileId_t item)
{
    return Ugc()->StartItemUpdate(U32(appId), item);
}

double Steam_Ugc_SetItemTitle(UGCUpdateHandle_t update, const char* text)
{
    return Ugc()->SetItemTitle(update, text ? text : "") ? 1 : 0;
}
double Steam_Ugc_SetItemDesc(UGCUpdateHandle_t update, const char* text)
{
    return Ugc()->SetItemDescription(update, text ? text : "") ? 1 : 0;
}
double Steam_Ugc_SetItemVis(UGCUpdateHandle_t update, double visibility)
{
    return Ugc()->SetItemVisibility(update, I32(visibility)) ? 1 : 0;
}

double Steam_Ugc_SetItemTags(UGCUpdateHandle_t update, const std::vector<const char*>& tags)
{
    // The copy gives an array of pointers that is not const, as the library's structure wants.
    // Only the pointers are copied, so the caller's strings must stay alive during the call.
    std::vector<const char*> texts(tags);
    SteamParamStringArray_t array{texts.data(), int32_t(texts.size())};
    return Ugc()->SetItemTags(update, &array) ? 1 : 0;
}

double Steam_Ugc_SetItemContent(UGCUpdateHandle_t update, const char* folderName)
{
    // The save area is tried first, so a folder there hides one of the same name among the game's
    // files. If neither is a directory, nothing is set and the answer is 0.
    std::string path = LoadSave::SaveFileName(folderName);
    if (!IsDirectory(path)) path = LoadSave::BundleFileName(folderName);
    if (!IsDirectory(path)) {
        dbg_csol->Output("ERROR:failed to find content directory %s\n", folderName ? folderName : "");
        return 0;
    }
    dbg_csol->Output("Found content directory: %s\n", path.c_str());
    const bool ok = Ugc()->SetItemContent(update, path.c_str());
    dbg_csol->Output("SetItemContent result=%d\n", int(ok));
    return ok ? 1 : 0;
}

double Steam_Ugc_SetItemPreview(UGCUpdateHandle_t update, const char* fileName)
{
    // Same order of search as for the content folder, but for a file; an empty path means it was
    // found in neither place.
    const std::string path = Steam_FindLocalFile(fileName);
    if (path.empty()) {
        dbg_csol->Output("ERROR:failed to find preview file %s\n", fileName ? fileName : "");
        return 0;
    }
    dbg_csol->Output("found preview file: %s\n", path.c_str());
    const bool ok = Ugc()->SetItemPreview(update, path.c_str());
    dbg_csol->Output("SetItemPreview result=%d\n", int(ok));
    return ok ? 1 : 0;
}

// Ends the edit: the upload runs in the background and its outcome comes as "ugc_update_item".
// Until then the handle can be passed to Steam_Ugc_GetItemUpdateProgress.
double Steam_Ugc_SubmitItemUpdate(UGCUpdateHandle_t update, const char* changeNote)
{
    const int id = Steam_TakeRequestId();
    (new CSubmitItemUpdateResultHandler(id))->Bind(Ugc()->SubmitItemUpdate(update, changeNote ? changeNote : ""));
    return id;
}

double Steam_Ugc_GetItemUpdateProgress(UGCUpdateHandle_t update, int mapIndex)
{
    uint64_t processed = 0, total = 0;
    const int32_t status = Ugc()->GetItemUpdateProgress(update, &processed, &total);
    // A negative index means the script wants no map. Otherwise the map is emptied first, so
    // nothing from an earlier poll survives. The function answers 1 whatever the status is.
    if (mapIndex >= 0) {
        dsMapClear(mapIndex);
        dsMapAddDouble(mapIndex, "status_code", status);
        dsMapAddString(mapIndex, "status_string", StatusName(status));
        dsMapAddDouble(mapIndex, "bytes_processed", double(processed));
        dsMapAddDouble(mapIndex, "bytes_total", double(total));
    }
    return 1;
}

double Steam_Ugc_SubscribeItem(PublishedFileId_t item)
{
    const int id = Steam_TakeRequestId();
    (new CSubscribeItemResultHandler(id))->Bind(Ugc()->SubscribeItem(item));
    return id;
}

double Steam_Ugc_UnsubscribeItem(PublishedFileId_t item)
{
    const int id = Steam_TakeRequestId();
    (new CUnsubscribeItemResultHandler(id))->Bind(Ugc()->UnsubscribeItem(item));
    return id;
}

double Steam_Ugc_NumSubscribedItems() { return Ugc()->GetNumSubscribedItems(); }

double Steam_Ugc_GetSubscribedItems(int listIndex)
{
    // A negative index answers 0 even when there are subscriptions, because the result is the
    // number of ids written to the list.
    if (listIndex < 0) return 0;
    dsListClear(listIndex);
    const std::vector<PublishedFileId_t> items = SubscribedItems();
    // Stored as 64-bit integers so that an item id comes back exactly and can be passed on to the
    // other item functions.
    for (PublishedFileId_t item : items) dsListAddInt64(listIndex, int64_t(item));
    return double(items.size());
}

// Also admits the folder for reading, so a script that asks where an item lies can open its files
// straight away, even without having seen the install event.
double Steam_Ugc_GetItemInstallInfo(PublishedFileId_t item, int mapIndex)
{
    const uint32_t state = Ugc()->GetItemState(item);
    uint64_t size = 0;
    uint32_t stamp = 0;
    char folder[512] = {};
    const bool ok = Ugc()->GetItemInstallInfo(item, &size, folder, sizeof folder, &stamp);
    const std::string path = Field(folder);
    if (mapIndex >= 0) {
        // Cleared even when the item has no install information, so a failed query leaves an empty
        // map and not the previous item's values.
        dsMapClear(mapIndex);
        if (ok) {
            dsMapAddDouble(mapIndex, "size_on_disk", double(size));
            dsMapAddDouble(mapIndex, "legacy_item", (state & kSteamItemStateLegacy) ? 1 : 0);
            dsMapAddString(mapIndex, "folder", path.c_str());
        }
    }
    // Done whether or not a map was given. For a legacy item "folder" in the map is the path as
    // reported, while the whitelist receives its parent.
    if (ok) AddFolderToWhitelistIfRequired(path, state);
    return ok ? 1 : 0;
}

// Download progress and state flags of one item. The answer follows the progress query alone: if
// that fails the map stays empty, although the state was read too.
double Steam_Ugc_GetItemUpdateInfo(PublishedFileId_t item, int mapIndex)
{
    uint64_t downloaded = 0, total = 0;
    const bool ok = Ugc()->GetItemDownloadInfo(item, &downloaded, &total);
    const uint32_t state = Ugc()->GetItemState(item);
    if (mapIndex >= 0) {
        dsMapClear(mapIndex);
        if (ok) {
            // Tests one flag of the state mask. Several can be set together, for example installed
            // and needing an update, so each gets its own key.
            auto bit = [&](uint32_t b) { return (state & b) ? 1.0 : 0.0; };
            dsMapAddDouble(mapIndex, "needs_update", bit(kSteamItemStateNeedsUpdate));
            dsMapAddDouble(mapIndex, "is_downloading", bit(kSteamItemStateDownloading));
            dsMapAddDouble(mapIndex, "bytes_downloaded", double(downloaded));
            dsMapAddDouble(mapIndex, "bytes_total", double(total));
            dsMapAddDouble(mapIndex, "is_legacy", bit(kSteamItemStateLegacy));
            dsMapAddDouble(mapIndex, "is_download_pending", bit(kSteamItemStateDownloadPending));
            dsMapAddDouble(mapIndex, "is_installed", bit(kSteamItemStateInstalled));
        }
    }
    return ok ? 1 : 0;
}

// maxAgeSeconds is how old a locally cached answer may be; the event's "cached_data" tells whether
// one was used.
double Steam_Ugc_RequestItemDetails(PublishedFileId_t item, double maxAgeSeconds)
{
    const int id = Steam_TakeRequestId();
    (new CRequestUGCDetailsResultHandler(id))->Bind(Ugc()->RequestUGCDetails(item, U32(maxAgeSeconds)));
    return id;
}

// Queries the signed-in user's lists for the running game. The cast keeps the account number, the
// creator app is left at 0 and the consumer app is this one. The library counts pages from 1, and
// the script's number is passed on without a shift.
UGCQueryHandle_t Steam_Ugc_CreateQueryUser(double listType, double matchingType, double sortOrder, double page)
{
    return Ugc()->CreateQueryUserUGCRequest(uint32_t(SelfId()), I32(listType), I32(matchingType), I32(sortOrder), 0,
                                            AppId(), U32(page));
}

// The same query with the account and both app ids chosen by the script.
UGCQueryHandle_t Steam_Ugc_CreateQueryUserEx(double listType, double matchingType, double sortOrder, double page,
                                             double accountId, double creatorAppId, double consumerAppId)
{
    return Ugc()->CreateQueryUserUGCRequest(U32(accountId), I32(listType), I32(matchingType), I32(sortOrder),
                                            U32(creatorAppId), U32(consumerAppId), U32(page));
}

// Searches the items of all users for the running game. Like the user queries it only prepares a
// handle; nothing is sent before Steam_Ugc_SendQuery.
UGCQueryHandle_t Steam_Ugc_CreateQueryAll(double queryType, double matchingType, double page)
{
    return Ugc()->CreateQueryAllUGCRequest(I32(queryType), I32(matchingType), 0, AppId(), U32(page));
}

UGCQueryHandle_t Steam_Ugc_CreateQueryAllEx(double queryType, double matchingType, double page, double creatorAppId,
                                            double consumerAppId)
{
    return Ugc()->CreateQueryAllUGCRequest(I32(queryType), I32(matchingType), U32(creatorAppId), U32(consumerAppId),
                                           U32(page));
}

// This and the following functions narrow or shape a prepared query, so they belong between its
// creation and Steam_Ugc_SendQuery. Each answers 1 when the library accepted the setting.
double Steam_Ugc_QuerySetCloudFileFilter(UGCQueryHandle_t query, const char* text)
{
    return Ugc()->SetCloudFileNameFilter(query, text ? text : "") ? 1 : 0;
}
double Steam_Ugc_QuerySetMatchAnyTag(UGCQueryHandle_t query, double flag)
{
    // Any number other than 0 switches the option on, including negative ones and fractions such
    // as 0.5, which I32 would have cut to 0.
    return Ugc()->SetMatchAnyTag(query, flag != 0) ? 1 : 0;
}
double Steam_Ugc_QuerySetSearchText(UGCQueryHandle_t query, const char* text)
{
    return Ugc()->SetSearchText(query, text ? text : "") ? 1 : 0;
}
double Steam_Ugc_QuerySetRankedByTrendDays(UGCQueryHandle_t query, double days)
{
    return Ugc()->SetRankedByTrendDays(query, U32(days)) ? 1 : 0;
}
double Steam_Ugc_QueryAddRequiredTag(UGCQueryHandle_t query, const char* text)
{
    return Ugc()->AddRequiredTag(query, text ? text : "") ? 1 : 0;
}
double Steam_Ugc_QueryAddExcludedTag(UGCQueryHandle_t query, const char* text)
{
    return Ugc()->AddExcludedTag(query, text ? text : "") ? 1 : 0;
}
double Steam_Ugc_QuerySetReturnLongDesc(UGCQueryHandle_t query, double flag)
{
    return Ugc()->SetReturnLongDescription(query, flag != 0) ? 1 : 0;
}
double Steam_Ugc_QuerySetReturnTotalOnly(UGCQueryHandle_t query, double flag)
{
    return Ugc()->SetReturnTotalOnly(query, flag != 0) ? 1 : 0;
}
double Steam_Ugc_QuerySetAllowCachedResponse(UGCQueryHandle_t query, double maxAgeSeconds)
{
    return Ugc()->SetAllowCachedResponse(query, U32(maxAgeSeconds)) ? 1 : 0;
}

// Sends the query; the results come as "ugc_query". The result handler releases the handle, so
// each further search or page needs a newly created query.
double Steam_Ugc_SendQuery(UGCQueryHandle_t query)
{
    const int id = Steam_TakeRequestId();
    (new CQueryUGCResultHandler(id))->Bind(Ugc()->SendQueryUGCRequest(query));
    return id;
}
