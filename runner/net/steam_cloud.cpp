// Cloud files, shares, the Workshop publication chain and screenshots. Everything runs on the
// main thread; the handlers inside the library's callback pump.
#include "runner/net/steam_cloud.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runner/core/console.h"
#include "runner/data/sandbox.h"
#include "runner/net/steam.h"

namespace {

// Looked up on each use, since the context may be absent; nullptr means there is no storage to
// work with.
ISteamRemoteStorage* Storage() { return g_SteamContext ? g_SteamContext->m_pSteamRemoteStorage : nullptr; }
ISteamScreenshots* Screenshots() { return g_SteamContext ? g_SteamContext->m_pSteamScreenshots : nullptr; }

bool LoggedOn()
{
    ISteamUser* user = g_SteamContext ? g_SteamContext->m_pSteamUser : nullptr;
    return user && user->BLoggedOn();
}

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a file counts, while a directory or a missing path
    // does not.
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The cloud name checked first; a refused one is reported and treated as missing.
bool CloudName(const char* name)
{
    // True also promises that Storage() is not null, and callers rely on that when they
    // dereference it untested. Without storage the refusal is silent; the message is kept for a
    // bad name.
    if (Storage() && Steam_NameStaysInside(name)) return true;
    if (Storage()) dbg_csol->Output("Steam cloud: refusing file name \"%s\"\n", name ? name : "");
    return false;
}

bool WriteSynced(const char* name, const void* data, int32_t size)
{
    // Call only after CloudName has accepted the name, because storage is not tested here.
    ISteamRemoteStorage* storage = Storage();
    // The result is ignored, so a name that is not stored yet does not stop the write. The sync
    // platforms follow a successful write only.
    storage->FileForget(name);
    if (!storage->FileWrite(name, data, size)) return false;
    storage->SetSyncPlatforms(name, kSteamRemoteStoragePlatformAll);
    return true;
}

// ---- shares and the publication under way ----

CSteamPendingHandler* s_liveShares = nullptr;

struct SPublishState;
SPublishState* s_publish = nullptr;
void OnPublishShareResult(bool failed);

// One object per upload, made with new in Share and owned by itself. It deletes itself in Bind if
// the upload did not start, or at the end of OnFileShare; s_liveShares lets the shutdown reach
// those still waiting.
class CFileShareResultHandler final : public CSteamPendingHandler {
public:
    explicit CFileShareResultHandler(bool forWorkshop) : CSteamPendingHandler(s_liveShares), m_forWorkshop(forWorkshop)
    {
    }

    void Bind(SteamAPICall_t call)
    {
        m_call.Set(call, this, &CFileShareResultHandler::OnFileShare);
        // A share that did not start never answers: its publication ends as failed.
        if (call == 0) {
            dbg_csol->Output("File share failed: the upload did not start\n");
            // This reports back while Share is still running, so the publication's state must be
            // complete before its first Share.
            if (m_forWorkshop) OnPublishShareResult(true);
            delete this;
        }
    }

private:
    void OnFileShare(RemoteStorageFileShareResult_t* result, bool ioFailure)
    {
        if (m_forWorkshop) {
            OnFileShareWorkshop(result, ioFailure);
        } else if (ioFailure) {
            dbg_csol->Output("File share failed : IO Failure\n");
        } else if (result->result == kSteamResultOK) {
            dbg_csol->Output("File share success\n");
        } else {
            dbg_csol->Output("File share failed with error: %d\n", int(result->result));
        }
        delete this;
    }
    void OnFileShareWorkshop(RemoteStorageFileShareResult_t* result, bool ioFailure)
    {
        // Failure is assumed until the one good path clears it, and each outcome makes exactly one
        // report. A missing report would leave pendingShares above 0 and the publication in
        // progress.
        bool failed = true;
        if (ioFailure) dbg_csol->Output("File share failed: IO Failure\n");
        else if (result->result != kSteamResultOK)
            dbg_csol->Output("File share failed with error: %d\n", int(result->result));
        else {
            dbg_csol->Output("File share success\n");
            failed = false;
        }
        OnPublishShareResult(failed);
    }

    bool m_forWorkshop;
    CCallResult<CFileShareResultHandler, RemoteStorageFileShareResult_t> m_call;
};

class RemoteStorageCallbacks {
public:
    void Bind(SteamAPICall_t call)
    {
        m_call.Set(call, this, &RemoteStorageCallbacks::OnWorkshopPublish);
        // No answer will come for call 0, so inProgress is cleared here; otherwise later
        // publications would be refused.
        if (call == 0) {
            dbg_csol->Output("Error publishing to workshop - error code %d\n", 0);
            inProgress = false;
        }
    }
    bool inProgress = false;

private:
    void OnWorkshopPublish(RemoteStoragePublishFileResult_t* result, bool ioFailure)
    {
        if (!ioFailure && result->result == kSteamResultOK) dbg_csol->Output("workshop publish success\n");
        else dbg_csol->Output("Error publishing to workshop - error code %d\n", ioFailure ? 0 : int(result->result));
        inProgress = false;
    }
    CCallResult<RemoteStorageCallbacks, RemoteStoragePublishFileResult_t> m_call;
};

// Names and texts are copied because the publish call is normally made from a later callback, when
// the caller's pointers may be gone. shareFailed remembers one failure until the last share has
// answered.
struct SPublishState {
    RemoteStorageCallbacks callbacks;
    int32_t pendingShares = 0;
    bool shareFailed = false;
    std::string fileName, previewName, title, description;
};

void OnPublishShareResult(bool failed)
{
    SPublishState* p = s_publish;
    if (!p) return;
    if (failed) p->shareFailed = true;
    // Only the last answer decides. With a preview the count goes from 2 to 1 and returns here,
    // then from 1 to 0 and goes on; if either share failed, nothing is published.
    if (--p->pendingShares > 0) return;
    if (p->shareFailed) {
        p->callbacks.inProgress = false;
        return;
    }
    ISteamUtils* utils = g_SteamContext ? g_SteamContext->m_pSteamUtils : nullptr;
    SteamAPICall_t call =
        Storage()->PublishWorkshopFile(p->fileName.c_str(), p->previewName.c_str(), utils ? utils->GetAppID() : 0,
                                       p->title.c_str(), p->description.c_str(), 0, nullptr, 0);
    p->callbacks.Bind(call);
}

bool Share(const char* name, bool forWorkshop)
{
    SteamAPICall_t call = Storage()->FileShare(name);
    (new CFileShareResultHandler(forWorkshop))->Bind(call);
    // Uses the local and not the handler, which may already have deleted itself inside Bind.
    return call != 0;
}

// ---- screenshots ----

class ScreenshotCallbacks {
public:
    ScreenshotCallbacks() { m_request.Register(); }
    bool requested = false;

private:
    void OnScreenshotRequest(ScreenshotRequested_t*) { requested = true; }
    CCallback<ScreenshotCallbacks, ScreenshotRequested_t> m_request{this, &ScreenshotCallbacks::OnScreenshotRequest};
};

ScreenshotCallbacks* s_screenshots = nullptr;

}  // namespace

bool Steam_NameStaysInside(const char* name)
{
    if (!name || !*name) return false;
    // Refuses absolute paths and, through the colon, drive prefixes such as "C:".
    if (name[0] == '/' || name[0] == '\\' || std::strchr(name, ':')) return false;
    // Splits at both kinds of slash and refuses a part of exactly two dots: "a/../b" is refused,
    // "a..b" and "..." pass. An empty part, as in "a//b", gives n = 0 and is stepped over.
    for (const char* part = name; *part;) {
        const size_t n = std::strcspn(part, "/\\");
        if (n == 2 && part[0] == '.' && part[1] == '.') return false;
        part += n;
        if (*part) ++part;
    }
    return true;
}

std::string Steam_FindLocalFile(const char* name)
{
    std::string path = LoadSave::SaveFileName(name);
    // The save area wins over the bundle. A save file that exists but has a path over 1023
    // characters makes the search fail without trying the bundle.
    if (!IsRegularFile(path)) path = LoadSave::BundleFileName(name);
    if (!IsRegularFile(path) || path.size() > 1023) return "";
    return path;
}

void Steam_RemoteStorage_Init() { s_publish = new SPublishState(); }

void Steam_RemoteStorage_Shutdown()
{
    // Waiting shares go before the publication they report to. With s_publish null, a new
    // publication answers 0.
    CSteamPendingHandler::DeleteAll(s_liveShares);
    delete s_publish;
    s_publish = nullptr;
}

double Steam_RemoteStorage_IsCloudEnabledForApp() { return Storage() && Storage()->IsCloudEnabledForApp() ? 1 : 0; }

double Steam_RemoteStorage_IsCloudEnabledForAccount()
{
    return Storage() && Storage()->IsCloudEnabledForAccount() ? 1 : 0;
}

double Steam_RemoteStorage_FilePersisted(const char* name)
{
    return CloudName(name) && Storage()->FilePersisted(name) ? 1 : 0;
}

double Steam_RemoteStorage_GetQuotaTotal()
{
    int32_t total = 0, available = 0;
    // Without storage both numbers stay 0, so the quota reads as 0.
    if (Storage()) Storage()->GetQuota(&total, &available);
    return total;
}

double Steam_RemoteStorage_GetQuotaFree()
{
    int32_t total = 0, available = 0;
    if (Storage()) Storage()->GetQuota(&total, &available);
    return available;
}

double Steam_RemoteStorage_FileWrite(const char* name, const char* text, double length)
{
    if (!CloudName(name)) return 0;
    const size_t own = text ? std::strlen(text) : 0;
    const double asked = std::isnan(length) ? 0 : std::trunc(length);
    // Clamped while still a double, because converting an out-of-range double to int32_t is
    // undefined. For the text "hello", a length of 3.9 writes 3 bytes, 10 writes 5, and -2 or NaN
    // writes 0.
    const int32_t size = int32_t(std::clamp(asked, 0.0, double(std::min<size_t>(own, INT32_MAX))));
    return WriteSynced(name, text ? text : "", size) ? 1 : 0;
}

double Steam_RemoteStorage_FileWriteFile(const char* name, const char* localName)
{
    if (!CloudName(name)) return 0;
    const std::string path = Steam_FindLocalFile(localName);
    if (path.empty()) {
        dbg_csol->Output("Failed to find local file %s\n", localName ? localName : "");
        return 0;
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        dbg_csol->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        return 0;
    }
    std::vector<char> bytes;
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    // The size travels as int32_t, so a larger file is refused, without a message, instead of
    // wrapping.
    if (bytes.size() > size_t(INT32_MAX)) return 0;
    return WriteSynced(name, bytes.data(), int32_t(bytes.size())) ? 1 : 0;
}

std::optional<std::string> Steam_RemoteStorage_FileRead(const char* name)
{
    if (!CloudName(name)) return std::nullopt;
    ISteamRemoteStorage* storage = Storage();
    if (!storage->FileExists(name)) {
        dbg_csol->Output("File read failed: file does not exist\n");
        return std::nullopt;
    }
    const int32_t size = storage->GetFileSize(name);
    if (size <= 0) return std::nullopt;
    std::string bytes(size_t(size), '\0');
    // A short read is dropped whole, since the rest of bytes would still be the zero bytes it was
    // filled with.
    if (storage->FileRead(name, bytes.data(), size) < size) return std::nullopt;
    return bytes;
}

double Steam_RemoteStorage_FileDelete(const char* name)
{
    return CloudName(name) && Storage()->FileDelete(name) ? 1 : 0;
}

double Steam_RemoteStorage_FileExists(const char* name)
{
    return CloudName(name) && Storage()->FileExists(name) ? 1 : 0;
}

double Steam_RemoteStorage_FileSize(const char* name) { return CloudName(name) ? Storage()->GetFileSize(name) : 0; }

double Steam_RemoteStorage_FileShare(const char* name)
{
    if (!CloudName(name)) return 0;
    if (!LoggedOn()) {
        dbg_csol->Output("File share failed: must be logged on\n");
        return 0;
    }
    if (!Storage()->FileExists(name)) {
        dbg_csol->Output("File share failed: \"%s\" does not exist, must write first\n", name);
        return 0;
    }
    dbg_csol->Output("Uploading %s to cloud...\n", name);
    // 1 means only that the upload started; its outcome arrives later and goes to the console.
    return Share(name, false) ? 1 : 0;
}

double Steam_RemoteStorage_PublishWorkshopFile(const char* fileName, const char* previewName, const char* title,
                                               const char* description)
{
    SPublishState* p = s_publish;
    if (!p || !Storage()) return 0;
    if (p->callbacks.inProgress) {
        dbg_csol->Output("Workshop publish already in progress...\n");
        return 0;
    }
    const bool hasPreview = previewName && *previewName;
    for (const char* name : {fileName, hasPreview ? previewName : nullptr}) {
        // Skips an absent preview, but lets a null fileName through to CloudName, which refuses it
        // before it could be assigned to a std::string below.
        if (!name && name != fileName) continue;
        if (!CloudName(name) || !Storage()->FileExists(name)) {
            dbg_csol->Output("Write file \"%s\" to remote storage first\n", name ? name : "");
            return 0;
        }
    }
    if (!LoggedOn()) {
        dbg_csol->Output("Workshop publish error - user must be logged on\n");
        return 0;
    }
    dbg_csol->Output("workshop publish - uploading to cloud...\n");
    p->callbacks.inProgress = true;
    p->shareFailed = false;
    p->fileName = fileName;
    p->previewName = hasPreview ? previewName : "";
    p->title = title ? title : "";
    p->description = description ? description : "";
    // Set in full before the first Share. Counting up per share would let a first upload that
    // fails to start end the attempt before the second began.
    p->pendingShares = hasPreview ? 2 : 1;
    Share(fileName, true);
    if (hasPreview) Share(previewName, true);
    return 1;
}

void Steam_Screenshots_Init()
{
    s_screenshots = new ScreenshotCallbacks();
    // Hooking makes Steam send ScreenshotRequested_t instead of taking the picture itself, so the
    // handler is created first.
    if (Screenshots()) Screenshots()->HookScreenshots(true);
}

void Steam_Screenshots_Shutdown()
{
    delete s_screenshots;
    s_screenshots = nullptr;
}

double Steam_Screenshots_IsScreenshotRequested()
{
    if (!s_screenshots || !s_screenshots->requested) return 0;
    // Reading clears the flag: several requests between two polls are reported once.
    s_screenshots->requested = false;
    return 1;
}

double Steam_Screenshots_SendScreenshotToSteam(const char* fileName, double width, double height)
{
    const std::string path = Steam_FindLocalFile(fileName);
    if (path.empty() || !Screenshots()) {
        dbg_csol->Output("steam_send_screenshot: failed to find file %s\n", fileName ? fileName : "");
        return -1;
    }
    auto whole = [](double v) {
        // NaN and infinities become 0, 1279.9 becomes 1279 and 1e12 becomes 2147483647, so the
        // conversion stays in range.
        return int32_t(std::isfinite(v) ? std::clamp(std::trunc(v), -2147483648.0, 2147483647.0) : 0);
    };
    return double(Screenshots()->AddScreenshotToLibrary(path.c_str(), nullptr, whole(width), whole(height)));
}
