// The client library's start, per-step pump and shut-down. Everything runs on the main thread;
// the library delivers its results only inside SteamAPI_RunCallbacks, called from Steam_Process.
#include "runner/net/steam.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/core/console.h"
#include "runner/core/timing.h"
#include "runner/data/sandbox.h"
#include "runner/net/http_requests.h"
#include "runner/net/steam_cloud.h"
#include "runner/net/steam_friends.h"
#include "runner/net/steam_ugc.h"
#include "runner/net/steam_userstats.h"
#include "runner/platform/paths.h"

int32_t g_SteamAppId = 0;
bool g_bUseSteam = false;
bool g_bSteamInitialised = false;
bool g_bSteamInitTried = false;
const char* g_pSteamErrorMsg = nullptr;
void* g_pSteamLib = nullptr;
CSteamAPIContext* g_SteamContext = nullptr;

PFN_SteamAPI_Init g_pSteamAPI_Init = nullptr;
PFN_SteamAPI_InitSafe g_pSteamAPI_InitSafe = nullptr;
PFN_SteamClient g_pSteamClient = nullptr;
PFN_SteamAPI_RunCallbacks g_pSteamAPI_RunCallbacks = nullptr;
PFN_SteamAPI_Shutdown g_pSteamAPI_Shutdown = nullptr;
PFN_SteamAPI_GetHSteamUser g_pSteamAPI_GetHSteamUser = nullptr;
PFN_SteamAPI_GetHSteamPipe g_pSteamAPI_GetHSteamPipe = nullptr;
PFN_SteamAPI_RegisterCallback g_pSteamAPI_RegisterCallback = nullptr;
PFN_SteamAPI_UnregisterCallback g_pSteamAPI_UnregisterCallback = nullptr;
PFN_SteamAPI_RegisterCallResult g_pSteamAPI_RegisterCallResult = nullptr;
PFN_SteamAPI_UnregisterCallResult g_pSteamAPI_UnregisterCallResult = nullptr;

namespace {

constexpr const char* kLoadError = "Error loading libsteam_api.so";
constexpr const char* kMissingEntryError = "libsteam_api.so lacks entry points the runner calls";
constexpr const char* kInitSafeError = "SteamAPI_InitSafe() failed: the client is not running or refused this app";
constexpr const char* kInterfaceError = "the client does not offer every interface version the runner uses";

// The context lives as long as the process, as the library's interfaces do.
CSteamAPIContext s_context;

struct SEntryPoint {
    const char* name;
    void** slot;
    bool called;  // SteamAPI_Init is looked up only: a library without it is still usable
};

const SEntryPoint s_entryPoints[] = {
    {"SteamAPI_Init", reinterpret_cast<void**>(&g_pSteamAPI_Init), false},
    {"SteamAPI_InitSafe", reinterpret_cast<void**>(&g_pSteamAPI_InitSafe), true},
    {"SteamClient", reinterpret_cast<void**>(&g_pSteamClient), true},
    {"SteamAPI_RunCallbacks", reinterpret_cast<void**>(&g_pSteamAPI_RunCallbacks), true},
    {"SteamAPI_Shutdown", reinterpret_cast<void**>(&g_pSteamAPI_Shutdown), true},
    {"SteamAPI_GetHSteamUser", reinterpret_cast<void**>(&g_pSteamAPI_GetHSteamUser), true},
    {"SteamAPI_GetHSteamPipe", reinterpret_cast<void**>(&g_pSteamAPI_GetHSteamPipe), true},
    {"SteamAPI_RegisterCallback", reinterpret_cast<void**>(&g_pSteamAPI_RegisterCallback), true},
    {"SteamAPI_UnregisterCallback", reinterpret_cast<void**>(&g_pSteamAPI_UnregisterCallback), true},
    {"SteamAPI_RegisterCallResult", reinterpret_cast<void**>(&g_pSteamAPI_RegisterCallResult), true},
    {"SteamAPI_UnregisterCallResult", reinterpret_cast<void**>(&g_pSteamAPI_UnregisterCallResult), true},
};

void ClearEntryPoints()
{
    for (const SEntryPoint& e : s_entryPoints) *e.slot = nullptr;
}

// Every entry point by name. One the wrapper calls that the library lacks refuses the library
// as a whole: a null entry point would be called later.
bool InitFunctions()
{
    bool complete = true;
    for (const SEntryPoint& e : s_entryPoints) {
        dlerror();
        *e.slot = dlsym(g_pSteamLib, e.name);
        const char* error = dlerror();
        if (error || !*e.slot) {
            dbg_csol->Output("ERROR: Failed to find function %s :error %s\n", e.name, error ? error : "null address");
            if (e.called) complete = false;
        }
    }
    return complete;
}

// The library file in the folder of a path (the path's last part replaced).
std::string BesidePath(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + kSteamLibraryName;
}

// Why the last candidate did not open, as the dynamic loader words it.
std::string s_openError;

// Opens one candidate; on success the entry points are taken, and a library without all of them
// is closed again. A file that is not there is not handed to the loader at all: the loader takes
// its lock even to fail, and at start-up that lock is held throughout the GL driver's load on
// another thread.
bool OpenLibrary(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        s_openError = path + ": cannot open shared object file: " + std::strerror(errno);
        return false;
    }
    g_pSteamLib = dlopen(path.c_str(), RTLD_LAZY);
    if (!g_pSteamLib) {
        const char* error = dlerror();
        s_openError = error ? error : "";
        return false;
    }
    if (!InitFunctions()) {
        dbg_csol->Output("Refusing %s: it lacks entry points the runner calls\n", path.c_str());
        dlclose(g_pSteamLib);
        g_pSteamLib = nullptr;
        ClearEntryPoints();
        g_pSteamErrorMsg = kMissingEntryError;
    }
    return true;
}

// The game's folder is searched only while scripts cannot write there: code a game could have
// saved is never loaded.
bool GameFolderWritable(const std::string& folder)
{
    if (!g_pSavePrePend.empty() && Files_ResolvesInside(folder, g_pSavePrePend)) return true;
    return IsDirectoryInWhitelist(g_pSaveWhitelist, folder.c_str());
}

// "steam_appid.txt" beside the executable tells the library which game runs.
void WriteAppIdFile(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        dbg_csol->Output("Failed to open %s\n", path.c_str());
        return;
    }
    std::fprintf(f, "%d", int(g_SteamAppId));
    std::fclose(f);
}

void FailureTail()
{
    g_bSteamInitTried = true;
    if (g_pSteamErrorMsg) dbg_csol->Output("SteamInit failed: %s\n", g_pSteamErrorMsg);
    else dbg_csol->Output("SteamInit failed with no msg\n");
    UnloadSteamLib();
}

}  // namespace

bool CSteamAPIContext::Init(const char** missing)
{
    ISteamClient* client = g_pSteamClient();
    if (!client) {
        if (missing) *missing = "SteamClient()";
        return false;
    }
    const HSteamUser user = g_pSteamAPI_GetHSteamUser();
    const HSteamPipe pipe = g_pSteamAPI_GetHSteamPipe();
    auto got = [&](void* p, const char* version) {
        if (!p && missing) *missing = version;
        return p != nullptr;
    };
    return got(m_pSteamUser = client->GetISteamUser(user, pipe, kSteamUserVersion), kSteamUserVersion) &&
           got(m_pSteamFriends = client->GetISteamFriends(user, pipe, kSteamFriendsVersion), kSteamFriendsVersion) &&
           got(m_pSteamUtils = client->GetISteamUtils(pipe, kSteamUtilsVersion), kSteamUtilsVersion) &&
           got(m_pSteamMatchmaking = client->GetISteamMatchmaking(user, pipe, kSteamMatchmakingVersion),
               kSteamMatchmakingVersion) &&
           got(m_pSteamMatchmakingServers =
                   client->GetISteamMatchmakingServers(user, pipe, kSteamMatchmakingServersVersion),
               kSteamMatchmakingServersVersion) &&
           got(m_pSteamUserStats = client->GetISteamUserStats(user, pipe, kSteamUserStatsVersion),
               kSteamUserStatsVersion) &&
           got(m_pSteamApps = client->GetISteamApps(user, pipe, kSteamAppsVersion), kSteamAppsVersion) &&
           got(m_pSteamNetworking = client->GetISteamNetworking(user, pipe, kSteamNetworkingVersion),
               kSteamNetworkingVersion) &&
           got(m_pSteamRemoteStorage = client->GetISteamRemoteStorage(user, pipe, kSteamRemoteStorageVersion),
               kSteamRemoteStorageVersion) &&
           got(m_pSteamScreenshots = client->GetISteamScreenshots(user, pipe, kSteamScreenshotsVersion),
               kSteamScreenshotsVersion) &&
           got(m_pSteamHTTP = client->GetISteamHTTP(user, pipe, kSteamHttpVersion), kSteamHttpVersion) &&
           got(m_pSteamUnifiedMessages = client->GetISteamUnifiedMessages(user, pipe, kSteamUnifiedMessagesVersion),
               kSteamUnifiedMessagesVersion) &&
           got(m_pSteamController = client->GetISteamController(user, pipe, kSteamControllerVersion),
               kSteamControllerVersion) &&
           got(m_pSteamUGC = client->GetISteamUGC(user, pipe, kSteamUgcVersion), kSteamUgcVersion) &&
           got(m_pSteamAppList = client->GetISteamAppList(user, pipe, kSteamAppListVersion), kSteamAppListVersion) &&
           got(m_pSteamMusic = client->GetISteamMusic(user, pipe, kSteamMusicVersion), kSteamMusicVersion) &&
           got(m_pSteamMusicRemote = client->GetISteamMusicRemote(user, pipe, kSteamMusicRemoteVersion),
               kSteamMusicRemoteVersion) &&
           got(m_pSteamHTMLSurface = client->GetISteamHTMLSurface(user, pipe, kSteamHtmlSurfaceVersion),
               kSteamHtmlSurfaceVersion) &&
           got(m_pSteamInventory = client->GetISteamInventory(user, pipe, kSteamInventoryVersion),
               kSteamInventoryVersion) &&
           got(m_pSteamVideo = client->GetISteamVideo(user, pipe, kSteamVideoVersion), kSteamVideoVersion);
}

void SteamAPIDebugTextHook(int, const char* text) { dbg_csol->Output("%s", text ? text : ""); }

bool LoadSteamLib()
{
    const std::string exePath = BesidePath(GetExeName());
    if (OpenLibrary(exePath)) return g_pSteamLib != nullptr;
    dbg_csol->Output("Error: Failed to load libsteam_api.so from  %s\n", exePath.c_str());
    if (!s_openError.empty()) dbg_csol->Output("dlerror:%s\n", s_openError.c_str());

    if (g_pFilePrePend.empty()) {
        dbg_csol->Output("GameName not set at this point\n");
        g_pSteamErrorMsg = kLoadError;
        return false;
    }
    const std::string gamePath = BesidePath(g_pFilePrePend);
    if (gamePath == exePath) {
        g_pSteamErrorMsg = kLoadError;
        return false;
    }
    if (GameFolderWritable(g_pFilePrePend)) {
        dbg_csol->Output("Not loading libsteam_api.so from %s: the game can write there\n", g_pFilePrePend.c_str());
        g_pSteamErrorMsg = kLoadError;
        return false;
    }
    if (OpenLibrary(gamePath)) return g_pSteamLib != nullptr;
    dbg_csol->Output("Error: Failed to load libsteam_api.so: %s\n",
                     s_openError.empty() ? gamePath.c_str() : s_openError.c_str());
    g_pSteamErrorMsg = kLoadError;
    return false;
}

// The library stays loaded for the life of the process.
void UnloadSteamLib() {}

void Steam_Init()
{
    if (g_bSteamInitialised || g_bSteamInitTried) {
        dbg_csol->Output("Steam already initialised\n");
        return;
    }
    if (g_SteamAppId != 0) {
        std::string exe = GetExeName();
        size_t slash = exe.find_last_of("/\\");
        std::string path = (slash == std::string::npos ? std::string() : exe.substr(0, slash)) + "/steam_appid.txt";
        if (path.size() >= 1024) path.resize(1023);
        dbg_csol->Output("steamfile:%s\n", path.c_str());
        g_bUseSteam = true;
        if (g_SteamAppId < 0) dbg_csol->Output("Steam being initialised with appId %d\n", -int(g_SteamAppId));
        else WriteAppIdFile(path);
    }
    if (!g_bUseSteam) return;

    dbg_csol->Output("Steam_Init\n");
    if (!LoadSteamLib()) {
        dbg_csol->Output("Failed LoadSteamLib() call: %s\n", g_pSteamErrorMsg ? g_pSteamErrorMsg : "");
        FailureTail();
        return;
    }
    dbg_csol->Output("Steam - SteamAPI_InitSafe\n");
    if (!g_pSteamAPI_InitSafe()) {
        dbg_csol->Output("SteamAPI_InitSafe() failed\n");
        g_pSteamErrorMsg = kInitSafeError;
        dbg_csol->Output("Steam_Init\n");
        FailureTail();
        return;
    }
    s_context = CSteamAPIContext();
    g_SteamContext = &s_context;
    const char* missing = nullptr;
    if (!g_SteamContext->Init(&missing)) {
        // The sub-modules call every interface they hold: a client without one is not used.
        dbg_csol->Output("Steam - interface %s is not available\n", missing ? missing : "?");
        g_pSteamErrorMsg = kInterfaceError;
        g_pSteamAPI_Shutdown();
        FailureTail();
        return;
    }
    dbg_csol->Output("Steam - SteamClient()->SetWarningMessageHook()\n");
    g_pSteamClient()->SetWarningMessageHook(SteamAPIDebugTextHook);

    dbg_csol->Output("Steam - Steam_UserStats_Init()\n");
    Steam_UserStats_Init();
    dbg_csol->Output("Steam - Steam_RemoteStorage_Init()\n");
    Steam_RemoteStorage_Init();
    dbg_csol->Output("Steam - Steam_Screenshots_Init()\n");
    Steam_Screenshots_Init();
    dbg_csol->Output("Steam - Steam_Friends_Init()\n");
    Steam_Friends_Init();
    dbg_csol->Output("Steam - Steam_UGC_Init()\n");
    Steam_UGC_Init();

    g_bSteamInitialised = true;
    dbg_csol->Output("g_bSteamInitialised being set to true");
    dbg_csol->Output("Steam_Init\n");
    dbg_csol->Output("LoadSteamLib and _steamInit both ok\n");
}

bool Steam_IsInitialised() { return g_bSteamInitialised; }

int Steam_TakeRequestId()
{
    MutexGuard lock(g_HttpMutex);
    return g_HTTP_ID++;
}

void Steam_Process()
{
    if (!g_bSteamInitialised) return;
    g_pSteamAPI_RunCallbacks();
    Steam_UserStats_Process();
}

void Steam_Shutdown()
{
    if (!g_bSteamInitialised) {
        rel_csol->Output("Not shutting down steam as it is not initialised\n");
        return;
    }
    rel_csol->Output("Steam_Shutdown1\n");
    Steam_UserStats_Shutdown();
    rel_csol->Output("Steam_Shutdown2\n");
    Steam_RemoteStorage_Shutdown();
    rel_csol->Output("Steam_Shutdown3\n");
    Steam_Screenshots_Shutdown();
    rel_csol->Output("Steam_Shutdown4\n");
    Steam_Friends_Shutdown();
    rel_csol->Output("Steam_Shutdown5\n");
    Steam_UGC_Shutdown();
    rel_csol->Output("Steam_Shutdown6\n");
    g_pSteamAPI_Shutdown();
    rel_csol->Output("Steam_Shutdown7\n");
    g_bSteamInitialised = false;
    rel_csol->Output("Steam_Shutdown8\n");
    UnloadSteamLib();
    rel_csol->Output("Steam_Shutdown9\n");
    // The client finishes what the shut-down sent before the process ends.
    Timing_Sleep(1000000, false);
}
