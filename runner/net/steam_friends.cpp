#include "runner/net/steam_friends.h"

#include "runner/data/ds_native.h"
#include "runner/net/async_events.h"
#include "runner/net/http_requests.h"
#include "runner/net/steam.h"
#include "runner/net/steam_userstats.h"

namespace {

ISteamFriends* Friends() { return g_SteamContext ? g_SteamContext->m_pSteamFriends : nullptr; }

}  // namespace

std::string Steam_Friends_GetPersonaName()
{
    ISteamFriends* friends = Friends();
    const char* name = friends ? friends->GetPersonaName() : nullptr;
    return friends ? (name ? name : "") : "Unknown";
}

double Steam_Friends_GetUserPersonaName(uint64_t steamId)
{
    ISteamFriends* friends = Friends();
    if (!friends) return -1;
    const CSteamID user(steamId);
    if (friends->RequestUserInformation(user, true)) {
        MutexGuard lock(g_HttpMutex);
        return g_HTTP_ID++;
    }
    const char* name = friends->GetFriendPersonaName(user);
    int map = CreateDsMap(2, "event_type", 0.0, "user_persona_name", "persona_name", 0.0, name ? name : "");
    F_DsMapAdd_Internal(map, "steamid", int64_t(steamId), false);
    // The event takes its id from the one counter; the map says that same id. The map is read
    // only when the asynchronous pass hands the event out, on this thread, after this call.
    const int id = CreateAsynEventWithDSMap(map, kSteamAsyncEvent);
    AddToDsMap(map, "id", double(id));
    return id;
}
