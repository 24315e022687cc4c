#pragma once
// The platform client library, loaded at run time when it lies beside the executable (or in the
// game's own read-only folder): its start with the interfaces fetched into one context, the
// callback pump of every game step and the shut-down at quit. Without the library every
// operation answers its "not running" value and the game goes on.
#include <cstdint>

#include "runner/net/steam_api.h"

constexpr const char* kSteamLibraryName = "libsteam_api.so";

// The application id: 0 none; positive from the game data's header (the wrapper writes it to
// "steam_appid.txt" beside the executable); negative when given by the shell (its magnitude).
extern int32_t g_SteamAppId;
extern bool g_bUseSteam;  // an app id was known when the start ran
extern bool g_bSteamInitialised;  // between a successful start and the shut-down
extern bool g_bSteamInitTried;  // a start failed: final for the process
extern const char* g_pSteamErrorMsg;  // why the last start failed, or null
extern void* g_pSteamLib;

extern PFN_SteamAPI_Init g_pSteamAPI_Init;
extern PFN_SteamAPI_InitSafe g_pSteamAPI_InitSafe;
extern PFN_SteamClient g_pSteamClient;
extern PFN_SteamAPI_RunCallbacks g_pSteamAPI_RunCallbacks;
extern PFN_SteamAPI_Shutdown g_pSteamAPI_Shutdown;
extern PFN_SteamAPI_GetHSteamUser g_pSteamAPI_GetHSteamUser;
extern PFN_SteamAPI_GetHSteamPipe g_pSteamAPI_GetHSteamPipe;
extern PFN_SteamAPI_RegisterCallback g_pSteamAPI_RegisterCallback;
extern PFN_SteamAPI_UnregisterCallback g_pSteamAPI_UnregisterCallback;
extern PFN_SteamAPI_RegisterCallResult g_pSteamAPI_RegisterCallResult;
extern PFN_SteamAPI_UnregisterCallResult g_pSteamAPI_UnregisterCallResult;

// Every interface the client hands out, in this field order.
struct CSteamAPIContext {
    ISteamUser* m_pSteamUser = nullptr;
    ISteamFriends* m_pSteamFriends = nullptr;
    ISteamUtils* m_pSteamUtils = nullptr;
    ISteamMatchmaking* m_pSteamMatchmaking = nullptr;
    ISteamUserStats* m_pSteamUserStats = nullptr;
    ISteamApps* m_pSteamApps = nullptr;
    ISteamMatchmakingServers* m_pSteamMatchmakingServers = nullptr;
    ISteamNetworking* m_pSteamNetworking = nullptr;
    ISteamRemoteStorage* m_pSteamRemoteStorage = nullptr;
    ISteamScreenshots* m_pSteamScreenshots = nullptr;
    ISteamHTTP* m_pSteamHTTP = nullptr;
    ISteamUnifiedMessages* m_pSteamUnifiedMessages = nullptr;
    ISteamController* m_pSteamController = nullptr;
    ISteamUGC* m_pSteamUGC = nullptr;
    ISteamAppList* m_pSteamAppList = nullptr;
    ISteamMusic* m_pSteamMusic = nullptr;
    ISteamMusicRemote* m_pSteamMusicRemote = nullptr;
    ISteamHTMLSurface* m_pSteamHTMLSurface = nullptr;
    ISteamInventory* m_pSteamInventory = nullptr;
    ISteamVideo* m_pSteamVideo = nullptr;

    // Fetches the twenty interfaces; false at the first one the client does not offer (its
    // version string then in *missing), or when there is no client.
    bool Init(const char** missing = nullptr);
};
// Set by a successful API start, for the life of the process.
extern CSteamAPIContext* g_SteamContext;

// Starts the wrapper once: the first call decides, later ones only report.
void Steam_Init();
bool Steam_IsInitialised();
// Once per game step, at the networking stage: the library's callbacks and call results, then
// the statistics' store.
void Steam_Process();
// Once at quit.
void Steam_Shutdown();

bool LoadSteamLib();
void UnloadSteamLib();
void SteamAPIDebugTextHook(int severity, const char* text);

// A call-result object: bound to one asynchronous call, it hands that call's result to a member
// function once, with the I/O-failure flag. A zero call leaves it unbound, never called.
template <class P, class T>
class CCallResult final : public CCallbackBase {
public:
    using Handler = void (P::*)(T* result, bool ioFailure);
    CCallResult() { m_callbackId = T::kId; }
    ~CCallResult() { Cancel(); }
    CCallResult(const CCallResult&) = delete;
    CCallResult& operator=(const CCallResult&) = delete;

    void Set(SteamAPICall_t call, P* object, Handler handler)
    {
        Cancel();
        m_call = call;
        m_object = object;
        m_handler = handler;
        if (call != 0 && g_pSteamAPI_RegisterCallResult) g_pSteamAPI_RegisterCallResult(this, call);
    }
    bool IsActive() const { return m_call != 0; }
    // Releases a binding still pending.
    void Cancel()
    {
        if (m_call != 0 && g_pSteamAPI_UnregisterCallResult) g_pSteamAPI_UnregisterCallResult(this, m_call);
        m_call = 0;
    }

    void Run(void* data) override
    {
        m_call = 0;
        (m_object->*m_handler)(static_cast<T*>(data), false);
    }
    void Run(void* data, bool ioFailure, SteamAPICall_t call) override
    {
        if (call != m_call) return;
        m_call = 0;
        (m_object->*m_handler)(static_cast<T*>(data), ioFailure);
    }
    int GetCallbackSizeBytes() override { return int(sizeof(T)); }

private:
    SteamAPICall_t m_call = 0;
    P* m_object = nullptr;
    Handler m_handler = nullptr;
};

// A persistent callback: every result of its kind goes to the member function while it is
// registered.
template <class P, class T>
class CCallback final : public CCallbackBase {
public:
    using Handler = void (P::*)(T* data);
    CCallback(P* object, Handler handler) : m_object(object), m_handler(handler) { m_callbackId = T::kId; }
    ~CCallback() { Unregister(); }
    CCallback(const CCallback&) = delete;
    CCallback& operator=(const CCallback&) = delete;

    void Register()
    {
        if (g_pSteamAPI_RegisterCallback) g_pSteamAPI_RegisterCallback(this, T::kId);
    }
    void Unregister()
    {
        if ((m_flags & kRegistered) && g_pSteamAPI_UnregisterCallback) g_pSteamAPI_UnregisterCallback(this);
    }

    void Run(void* data) override { (m_object->*m_handler)(static_cast<T*>(data)); }
    void Run(void* data, bool, SteamAPICall_t) override { Run(data); }
    int GetCallbackSizeBytes() override { return int(sizeof(T)); }

private:
    P* m_object;
    Handler m_handler;
};

// A handler object waiting for one call's result. It deletes itself once the result is in; each
// module keeps its waiting handlers in a list of its own and deletes the ones left at shut-down.
class CSteamPendingHandler {
public:
    explicit CSteamPendingHandler(CSteamPendingHandler*& head) : m_head(head)
    {
        m_next = head;
        if (head) head->m_prev = this;
        head = this;
    }
    virtual ~CSteamPendingHandler()
    {
        if (m_prev) m_prev->m_next = m_next;
        else m_head = m_next;
        if (m_next) m_next->m_prev = m_prev;
    }
    CSteamPendingHandler(const CSteamPendingHandler&) = delete;
    CSteamPendingHandler& operator=(const CSteamPendingHandler&) = delete;

    static void DeleteAll(CSteamPendingHandler*& head)
    {
        while (head) delete head;
    }

private:
    CSteamPendingHandler*& m_head;
    CSteamPendingHandler* m_prev = nullptr;
    CSteamPendingHandler* m_next = nullptr;
};

// The next request id, from the one counter requests and queued events share.
int Steam_TakeRequestId();
