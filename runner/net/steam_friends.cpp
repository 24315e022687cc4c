/*
 * Serves script calls about the Steam overlay, persona names, languages and the signed-in account
 * by forwarding them to client library interfaces looked up in g_SteamContext at the moment of the
 * call. When the context or the interface is null, a call gives a fixed fallback answer instead.
 * The one state kept here is whether the overlay is open: the callback object made by
 * Steam_Friends_Init updates it, and it can be read until Steam_Friends_Shutdown deletes that
 * object.
 */
#include "runner/net/steam_friends.h"

#include <cmath>

#include "runner/core/console.h"
#include "runner/data/ds_native.h"
#include "runner/net/async_events.h"
#include "runner/net/http_requests.h"
#include "runner/net/steam.h"
#include "runner/net/steam_userstats.h"

namespace {

ISteamFriends* Friends() { return g_SteamContext ? g_SteamContext->m_pSteamFriends : nullptr; }
ISteamUtils* Utils() { return g_SteamContext ? g_SteamContext->m_pSteamUtils : nullptr; }
ISteamUser* User() { return g_SteamContext ? g_SteamContext->m_pSteamUser : nullptr; }
ISteamApps* Apps() { return g_SteamContext ? g_SteamContext->m_pSteamApps : nullptr; }

// The position is the dialog number a script passes, so the order is fixed and the bound of 5 in
// Steam_Friends_ActivateGameOverlay must follow the length.
const char* const kOverlayDialogs[] = {"Friends",  "Community",         "Players",
                                       "Settings", "OfficialGameGroup", "Achievements"};

class CSteamFriendsCallbacks {
public:
    CSteamFriendsCallbacks() { m_overlay.Register(); }
    bool overlayActive = false;

private:
    void OnGameOverlayActivated(GameOverlayActivated_t* data)
    {
        overlayActive = data->active != 0;
        dbg_csol->Output(overlayActive ? "Steam overlay now active\n" : "Steam overlay now inactive\n");
    }
    CCallback<CSteamFriendsCallbacks, GameOverlayActivated_t> m_overlay{
        this, &CSteamFriendsCallbacks::OnGameOverlayActivated};
};

// Null before Init and after Shutdown; Steam_Friends_IsOverlayActive then answers 0.
CSteamFriendsCallbacks* s_friends = nullptr;

std::string Text(const char* text) { return text ? text : ""; }

}  // namespace

void Steam_Friends_Init() { s_friends = new CSteamFriendsCallbacks(); }

void Steam_Friends_Shutdown()
{
    delete s_friends;
    s_friends = nullptr;
}

std::string Steam_Friends_GetPersonaName()
{
    ISteamFriends* friends = Friends();
    return friends ? Text(friends->GetPersonaName()) : "Unknown";
}

double Steam_Friends_GetUserPersonaName(uint64_t steamId)
{
    ISteamFriends* friends = Friends();
    if (!friends) return -1;
    const CSteamID user(steamId);
    // True means the library has started fetching the name (the second argument asks for the name
    // alone). The id then comes from the counter shared with the HTTP requests, hence the lock.
    if (friends->RequestUserInformation(user, true)) {
        MutexGuard lock(g_HttpMutex);
        return g_HTTP_ID++;
    }
    const char* name = friends->GetFriendPersonaName(user);
    int map = CreateDsMap(2, "event_type", 0.0, "user_persona_name", "persona_name", 0.0, name ? name : "");
    // Kept as a 64-bit integer: account ids such as 76561197960265729 lie above 2^53, where a
    // double no longer holds every integer.
    F_DsMapAdd_Internal(map, "steamid", int64_t(steamId), false);
    // The event takes its id from the one counter; the map says that same id. The map is read
    // only when the asynchronous pass hands the event out, on this thread, after this call.
    const int id = CreateAsynEventWithDSMap(map, kSteamAsyncEvent);
    AddToDsMap(map, "id", double(id));
    return id;
}

double Steam_Friends_ActivateGameOverlay(int dialog)
{
    ISteamFriends* friends = Friends();
    if (dialog < 0 || dialog > 5 || !friends) return 0;
    friends->ActivateGameOverlay(kOverlayDialogs[dialog]);
    return 1;
}

// Answers 1 whether or not the overlay could be asked; the same holds for the user and store
// variants below.
double Steam_Friends_ActivateOverlayBrowser(const char* url)
{
    if (ISteamFriends* friends = Friends()) friends->ActivateGameOverlayToWebPage(url ? url : "");
    return 1;
}

double Steam_Friends_ActivateOverlayUser(const char* dialog, uint64_t steamId)
{
    if (ISteamFriends* friends = Friends()) friends->ActivateGameOverlayToUser(dialog ? dialog : "", CSteamID(steamId));
    return 1;
}

double Steam_Friends_ActivateOverlayStore(double appId)
{
    // 480.9 becomes app 480, while NaN, an infinity, -1 or 5000000000 becomes 0 before the cast,
    // which is undefined for values outside the type.
    const double app = std::isfinite(appId) ? std::trunc(appId) : 0;
    if (ISteamFriends* friends = Friends())
        friends->ActivateGameOverlayToStore(app >= 0 && app <= 4294967295.0 ? AppId_t(app) : 0, 0);
    return 1;
}

double Steam_Friends_IsOverlayActive() { return s_friends && s_friends->overlayActive ? 1 : 0; }

double Steam_Utils_IsOverlayEnabled() { return Utils() && Utils()->IsOverlayEnabled() ? 1 : 0; }

std::string Steam_Apps_CurrentGameLanguage() { return Apps() ? Text(Apps()->GetCurrentGameLanguage()) : ""; }

std::string Steam_Apps_AvailableGameLanguages() { return Apps() ? Text(Apps()->GetAvailableGameLanguages()) : ""; }

double Steam_User_IsLoggedOn() { return User() && User()->BLoggedOn() ? 1 : 0; }

uint64_t Steam_User_GetSteamID() { return User() ? User()->GetSteamID().ConvertToUint64() : 0; }

// The low 32 bits of the id are the account number: 76561197960265729 gives 1.
double Steam_User_GetAccountID() { return double(uint32_t(Steam_User_GetSteamID())); }

double Steam_Utils_GetAppId() { return Utils() ? double(Utils()->GetAppID()) : 0; }
