/*
 * Makes the Steam wrapper callable from scripts. InitSteamFunctions starts the wrapper and then
 * enters a table of script names, functions and argument counts. A called function normally tests
 * Steam_IsInitialised through one of the Stopped helpers, converts its script arguments to C++
 * values, calls a Steam_ function and stores the answer in result as a real, an int64 or a text.
 * Where several built-ins share one argument shape, a template takes the Steam_ function as its
 * parameter, so the table line alone selects the operation. No state is kept here between calls.
 */
#include "runner/net/steam_builtins.h"

#include <optional>
#include <string>
#include <vector>

#include "runner/core/array_object.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/strings.h"
#include "runner/core/function_table.h"
#include "runner/core/value.h"
#include "runner/net/steam.h"
#include "runner/net/steam_cloud.h"
#include "runner/net/steam_friends.h"
#include "runner/net/steam_ugc.h"
#include "runner/net/steam_userstats.h"

namespace {

// Gives a built-in the signature Function_Add is handed, and can follow a template line as well as
// stand alone. The two instance parameters are unnamed because no built-in here uses them; argc is
// read only in F_Steam_UgcSetItemTags.
#define STEAM_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

// The value of a built-in while the wrapper is not running.
bool Stopped(RValue& result, double value)
{
    // True means that result already holds the final answer and the caller must return without
    // calling into the wrapper. The value belongs to the built-in: the templates that answer a
    // real pass -1, while the browser, user and store overlays and steam_get_user_persona_name
    // pass 0.
    if (Steam_IsInitialised()) return false;
    result = MakeReal(value);
    return true;
}

// For built-ins that answer a text, so that a script gets a string and not a number while the
// wrapper is stopped.
bool StoppedText(RValue& result)
{
    if (Steam_IsInitialised()) return false;
    VXCreateString(&result, "");
    return true;
}

// For built-ins that answer a 64-bit handle. The -1 is an int64, so it has the same script type as
// a real handle; GetSteamHandle would turn it into 0xFFFFFFFFFFFFFFFF if a script passed it on.
bool StoppedHandle(RValue& result)
{
    if (Steam_IsInitialised()) return false;
    result = MakeInt64(-1);
    return true;
}

// 64-bit values of the library (account ids, item ids, file, update and query handles) travel in
// int64 script values.
uint64_t GetSteamHandle(RValue* args, int index) { return uint64_t(VXGetInt64(args, index)); }
// The cast keeps all 64 bits: a value with the top bit set looks negative in script and comes back
// unchanged through GetSteamHandle. A real would lose digits above 2^53, where 9007199254740993
// becomes 9007199254740992.
void SetSteamHandle(RValue& result, uint64_t value) { result = MakeInt64(int64_t(value)); }
// Text crosses as a C string, so the script value ends at the first zero byte.
void SetText(RValue& result, const std::string& text) { VXCreateString(&result, text.c_str()); }

// Does not go through Stopped, since being stopped is an ordinary answer here and gives 0.
STEAM_BUILTIN(F_Steam_Initialised) { result = MakeReal(Steam_IsInitialised() ? 1 : 0); }

// ---- overlay, friends, account and apps ----

STEAM_BUILTIN(F_Steam_ActivateOverlay)
{
    // Converted ahead of the running test, so whatever VXGetInt32 does with an unsuitable argument
    // also happens while the wrapper is stopped.
    const int dialog = VXGetInt32(args, 0);
    if (Stopped(result, -1)) return;
    result = MakeReal(Steam_Friends_ActivateGameOverlay(dialog));
}

// The queries without arguments.
template <double (*Op)()>
STEAM_BUILTIN(F_Steam_Query)
{
    // Op is fixed at compile time, so F_Steam_Query<Steam_Utils_GetAppId> is a plain function of
    // its own that the table can point to. Another double function without parameters needs only a
    // table line, not a new wrapper.
    if (Stopped(result, -1)) return;
    result = MakeReal(Op());
}

STEAM_BUILTIN(F_Steam_GetPersonaName)
{
    if (StoppedText(result)) return;
    SetText(result, Steam_Friends_GetPersonaName());
}

STEAM_BUILTIN(F_Steam_GetUserSteamId)
{
    if (StoppedHandle(result)) return;
    SetSteamHandle(result, Steam_User_GetSteamID());
}

// The language built-ins take one argument, which they do not read.
template <std::string (*Op)()>
STEAM_BUILTIN(F_Steam_Language)
{
    if (StoppedText(result)) return;
    SetText(result, Op());
}

STEAM_BUILTIN(F_Steam_ActivateOverlayBrowser)
{
    if (Stopped(result, 0)) return;
    result = MakeReal(Steam_Friends_ActivateOverlayBrowser(VXGetString(args, 0)));
}

STEAM_BUILTIN(F_Steam_ActivateOverlayUser)
{
    if (Stopped(result, 0)) return;
    // Fetched into a local because C++ leaves the evaluation order of call arguments open. This
    // way argument 0 is converted before argument 1; the other built-ins with several arguments
    // use locals to the same effect.
    const char* dialog = VXGetString(args, 0);
    result = MakeReal(Steam_Friends_ActivateOverlayUser(dialog, GetSteamHandle(args, 1)));
}

STEAM_BUILTIN(F_Steam_ActivateOverlayStore)
{
    if (Stopped(result, 0)) return;
    result = MakeReal(Steam_Friends_ActivateOverlayStore(VXGetInt32(args, 0)));
}

// ---- cloud files and screenshots ----

template <double (*Op)(const char*)>
STEAM_BUILTIN(F_Steam_FileByName)
{
    // The name is checked further down, by CloudName inside the Steam_RemoteStorage_ function. A
    // refused name gives 0, so a script can tell it from the -1 of a stopped wrapper.
    if (Stopped(result, -1)) return;
    result = MakeReal(Op(VXGetString(args, 0)));
}

STEAM_BUILTIN(F_Steam_FileWrite)
{
    if (Stopped(result, -1)) return;
    // The length in argument 2 is only a request: Steam_RemoteStorage_FileWrite limits it to the
    // length of the text.
    const char* name = VXGetString(args, 0);
    const char* text = VXGetString(args, 1);
    result = MakeReal(Steam_RemoteStorage_FileWrite(name, text, VXGetInt32(args, 2)));
}

STEAM_BUILTIN(F_Steam_FileWriteFile)
{
    if (Stopped(result, -1)) return;
    // Argument 0 is the name in the cloud and argument 1 the local file that is copied there.
    const char* name = VXGetString(args, 0);
    result = MakeReal(Steam_RemoteStorage_FileWriteFile(name, VXGetString(args, 1)));
}

STEAM_BUILTIN(F_Steam_FileRead)
{
    if (StoppedText(result)) return;
    // A refused name, an absent file, a size of 0 and a short read all arrive as nullopt and
    // become an empty std::string, so the script cannot tell them apart.
    const std::optional<std::string> bytes = Steam_RemoteStorage_FileRead(VXGetString(args, 0));
    SetText(result, bytes ? *bytes : std::string());
}

STEAM_BUILTIN(F_Steam_SendScreenshot)
{
    if (Stopped(result, -1)) return;
    const char* name = VXGetString(args, 0);
    const int width = VXGetInt32(args, 1);
    // The wrapper function also answers -1 when it cannot find the file, the same value as for a
    // stopped wrapper; its console message tells the two cases apart.
    result = MakeReal(Steam_Screenshots_SendScreenshotToSteam(name, width, VXGetInt32(args, 2)));
}

// ---- Workshop ----

STEAM_BUILTIN(F_Steam_UgcDownload)
{
    if (Stopped(result, -1)) return;
    const uint64_t file = GetSteamHandle(args, 0);
    result = MakeReal(Steam_Ugc_Download(file, VXGetString(args, 1)));
}

STEAM_BUILTIN(F_Steam_UgcCreateItem)
{
    if (Stopped(result, -1)) return;
    const int app = VXGetInt32(args, 0);
    result = MakeReal(Steam_Ugc_CreateItem(app, VXGetInt32(args, 1)));
}

// Leaves the result as the caller prepared it while the wrapper is not running.
STEAM_BUILTIN(F_Steam_UgcStartItemUpdate)
{
    if (!Steam_IsInitialised()) return;
    // The item id needs the full 64 bits, while argument 0 is read as a 32-bit integer. Argument 1
    // is converted first here.
    const uint64_t item = GetSteamHandle(args, 1);
    SetSteamHandle(result, Steam_Ugc_StartItemUpdate(VXGetInt32(args, 0), item));
}

// A handle, then a text.
template <double (*Op)(uint64_t, const char*)>
STEAM_BUILTIN(F_Steam_HandleText)
{
    // Serves item updates and queries alike, since both are named by a 64-bit handle. Nothing at
    // this level tells the two kinds apart, so the handle reaches Op just as the script gave it.
    if (Stopped(result, -1)) return;
    const uint64_t handle = GetSteamHandle(args, 0);
    result = MakeReal(Op(handle, VXGetString(args, 1)));
}

// A handle, then a number read as a 32-bit integer.
template <double (*Op)(uint64_t, double)>
STEAM_BUILTIN(F_Steam_HandleNumber)
{
    // Separate from F_Steam_HandleIndex because a function used as a template argument must match
    // the parameter types exactly: one taking an int cannot stand in for one taking a double. The
    // value is whole all the same, as it widens to double only after VXGetInt32.
    if (Stopped(result, -1)) return;
    const uint64_t handle = GetSteamHandle(args, 0);
    result = MakeReal(Op(handle, VXGetInt32(args, 1)));
}

// The same steps as F_Steam_HandleNumber, for functions declared with an int. If the second
// parameter of such a function becomes a double, its table line must move to the other template.
template <double (*Op)(uint64_t, int)>
STEAM_BUILTIN(F_Steam_HandleIndex)
{
    if (Stopped(result, -1)) return;
    const uint64_t handle = GetSteamHandle(args, 0);
    result = MakeReal(Op(handle, VXGetInt32(args, 1)));
}

template <double (*Op)(uint64_t)>
STEAM_BUILTIN(F_Steam_Handle)
{
    if (Stopped(result, -1)) return;
    result = MakeReal(Op(GetSteamHandle(args, 0)));
}

// Only the array's texts become tags, in array order; an array without one sends nothing.
STEAM_BUILTIN(F_Steam_UgcSetItemTags)
{
    if (Stopped(result, -1)) return;
    std::vector<const char*> tags;
    // argc is tested before args[1] is touched, so a call with one argument yields nullptr and
    // takes the message path instead of reading past the arguments.
    const RValue* array = argc > 1 ? &args[1] : nullptr;
    // The kind is tested before pRefArray, because that member is meaningful only when the value
    // is an array. A null array pointer is treated like a wrong kind.
    if (!array || KIND_RValue(array) != VALUE_ARRAY || !array->pRefArray) {
        // Only a message: control goes on with tags still empty and ends in the 0 answer below.
        dbg_csol->Output("steam_ugc_set_item_tags: argument 1 is not an array\n");
    } else {
        const RefDynamicArrayOfRValue* a = array->pRefArray;
        // Elements of another kind are skipped, not converted: an array of "map", 3 and "easy"
        // gives the tags map and easy. The vector holds the pointers VXStringText returned, not
        // copies, so the array must stay unchanged until Steam_Ugc_SetItemTags has returned.
        for (int i = 0; i < a->m_length; ++i)
            if (KIND_RValue(&a->m_pArray[i]) == VALUE_STRING)
                if (const char* text = VXStringText(&a->m_pArray[i])) tags.push_back(text);
    }
    // Reached with no tags both for a wrong argument and for an array without texts. The handle in
    // argument 0 has not been converted by then.
    if (tags.empty()) {
        result = MakeReal(0);
        return;
    }
    result = MakeReal(Steam_Ugc_SetItemTags(GetSteamHandle(args, 0), tags));
}

STEAM_BUILTIN(F_Steam_UgcGetSubscribedItems)
{
    if (Stopped(result, -1)) return;
    result = MakeReal(Steam_Ugc_GetSubscribedItems(VXGetInt32(args, 0)));
}

STEAM_BUILTIN(F_Steam_UgcRequestItemDetails)
{
    if (Stopped(result, -1)) return;
    const uint64_t item = GetSteamHandle(args, 0);
    result = MakeReal(Steam_Ugc_RequestItemDetails(item, VXGetInt32(args, 1)));
}

// The query constructors read all their arguments as 32-bit integers, in order.
template <int N>
bool ReadInts(RValue& result, RValue* args, double (&values)[N])
{
    // N is deduced from the caller's array, so its size alone sets how many arguments are read:
    // double v[4] reads args 0 to 3. On false, result already holds the int64 -1 and values is
    // left unset, so the caller must not use it. A double holds every 32-bit integer exactly, so
    // nothing is lost on the way.
    if (StoppedHandle(result)) return false;
    for (int i = 0; i < N; ++i) values[i] = VXGetInt32(args, i);
    return true;
}

STEAM_BUILTIN(F_Steam_UgcCreateQueryUser)
{
    double v[4];
    if (ReadInts(result, args, v)) SetSteamHandle(result, Steam_Ugc_CreateQueryUser(v[0], v[1], v[2], v[3]));
}

STEAM_BUILTIN(F_Steam_UgcCreateQueryUserEx)
{
    double v[7];
    if (ReadInts(result, args, v))
        SetSteamHandle(result, Steam_Ugc_CreateQueryUserEx(v[0], v[1], v[2], v[3], v[4], v[5], v[6]));
}

STEAM_BUILTIN(F_Steam_UgcCreateQueryAll)
{
    double v[3];
    if (ReadInts(result, args, v)) SetSteamHandle(result, Steam_Ugc_CreateQueryAll(v[0], v[1], v[2]));
}

STEAM_BUILTIN(F_Steam_UgcCreateQueryAllEx)
{
    double v[5];
    if (ReadInts(result, args, v)) SetSteamHandle(result, Steam_Ugc_CreateQueryAllEx(v[0], v[1], v[2], v[3], v[4]));
}

STEAM_BUILTIN(F_Steam_GetUserPersonaName)
{
    // The wrapper function returns a number although a name is asked for, so this built-in answers
    // a real and uses neither StoppedText nor SetText.
    if (Stopped(result, 0)) return;
    result = MakeReal(Steam_Friends_GetUserPersonaName(uint64_t(VXGetInt64(args, 0))));
}

// The statistics and achievements taking a name.
template <double (*Op)(const char*)>
STEAM_BUILTIN(F_Steam_ByName)
{
    // Setting, getting and clearing fit one template because the getters return a double too.
    if (Stopped(result, -1)) return;
    result = MakeReal(Op(VXGetString(args, 0)));
}

STEAM_BUILTIN(F_Steam_SetStatInt)
{
    if (Stopped(result, -1)) return;
    const char* name = VXGetString(args, 0);
    // Passes a whole number, whereas F_Steam_SetStatFloat reads with VXGetReal and so keeps the
    // fraction.
    result = MakeReal(Steam_UserStats_SetStatInt(name, VXGetInt32(args, 1)));
}

STEAM_BUILTIN(F_Steam_SetStatFloat)
{
    if (Stopped(result, -1)) return;
    const char* name = VXGetString(args, 0);
    result = MakeReal(Steam_UserStats_SetStatFloat(name, VXGetReal(args, 1)));
}

STEAM_BUILTIN(F_Steam_SetStatAvgRate)
{
    if (Stopped(result, -1)) return;
    const char* name = VXGetString(args, 0);
    const double count = VXGetReal(args, 1);
    result = MakeReal(Steam_UserStats_SetStatAvgRate(name, count, VXGetReal(args, 2)));
}

// The resets leave the result as the caller prepared it.
STEAM_BUILTIN(F_Steam_ResetAllStats)
{
    if (Steam_IsInitialised()) result = MakeReal(Steam_UserStats_ResetAllStats());
}

STEAM_BUILTIN(F_Steam_ResetAllStatsAchievements)
{
    if (Steam_IsInitialised()) result = MakeReal(Steam_UserStats_ResetAllStatsAndAchievements());
}

STEAM_BUILTIN(F_Steam_StatsReady)
{
    if (Stopped(result, -1)) return;
    result = MakeReal(Steam_UserStats_StatsReady());
}

STEAM_BUILTIN(F_Steam_CreateLeaderboard)
{
    if (Stopped(result, -1)) return;
    const char* name = VXGetString(args, 0);
    const int sort = VXGetInt32(args, 1);
    result = MakeReal(Steam_UserStats_CreateLeaderboard(name, sort, VXGetInt32(args, 2)));
}

// The four uploads: a board and a score, then a buffer and a forced update where they take them.
template <bool kBuffer, bool kForce>
STEAM_BUILTIN(F_Steam_UploadScore)
{
    if (Stopped(result, -1)) return;
    const char* name = VXGetString(args, 0);
    const int score = VXGetInt32(args, 1);
    // The indexes shift with the flags: <false, true> passes -1 as buffer and reads the forced
    // update at index 2, while <true, true> reads the buffer at 2 and the forced update at 3. An
    // argument that a variant lacks is never touched, so the two-argument form stays within its
    // arguments.
    const int buffer = kBuffer ? VXGetInt32(args, 2) : -1;
    const bool force = kForce ? VXGetBool(args, kBuffer ? 3 : 2) : false;
    result = MakeReal(Steam_UserStats_UploadScore(name, score, buffer, force));
}

template <double (*Op)(const char*, double, double)>
STEAM_BUILTIN(F_Steam_DownloadRange)
{
    if (Stopped(result, -1)) return;
    const char* name = VXGetString(args, 0);
    // Both ends of the range are whole numbers, although Op takes doubles.
    const int start = VXGetInt32(args, 1);
    result = MakeReal(Op(name, start, VXGetInt32(args, 2)));
}

STEAM_BUILTIN(F_Steam_DownloadFriendsScores)
{
    if (Stopped(result, -1)) return;
    result = MakeReal(Steam_UserStats_DownloadFriendsScores(VXGetString(args, 0)));
}

}  // namespace

void InitSteamFunctions()
{
    // The table is filled whatever comes of this call. If the wrapper did not start, scripts can
    // still call the built-ins and get the stopped answers.
    Steam_Init();
    // The number is the argument count and must cover the highest index the function reads, since
    // steam_ugc_set_item_tags alone tests argc itself.
    Function_Add("steam_activate_overlay", F_Steam_ActivateOverlay, 1, false);
    Function_Add("steam_is_overlay_enabled", F_Steam_Query<Steam_Utils_IsOverlayEnabled>, 0, false);
    Function_Add("steam_is_overlay_activated", F_Steam_Query<Steam_Friends_IsOverlayActive>, 0, false);
    Function_Add("steam_get_persona_name", F_Steam_GetPersonaName, 0, false);
    Function_Add("steam_initialised", F_Steam_Initialised, 0, false);
    Function_Add("steam_is_cloud_enabled_for_app", F_Steam_Query<Steam_RemoteStorage_IsCloudEnabledForApp>, 0, false);
    Function_Add("steam_is_cloud_enabled_for_account", F_Steam_Query<Steam_RemoteStorage_IsCloudEnabledForAccount>, 0,
                 false);
    Function_Add("steam_file_persisted", F_Steam_FileByName<Steam_RemoteStorage_FilePersisted>, 1, false);
    Function_Add("steam_get_quota_total", F_Steam_Query<Steam_RemoteStorage_GetQuotaTotal>, 0, false);
    Function_Add("steam_get_quota_free", F_Steam_Query<Steam_RemoteStorage_GetQuotaFree>, 0, false);
    Function_Add("steam_file_write", F_Steam_FileWrite, 3, false);
    Function_Add("steam_file_write_file", F_Steam_FileWriteFile, 2, false);
    Function_Add("steam_file_read", F_Steam_FileRead, 1, false);
    Function_Add("steam_file_delete", F_Steam_FileByName<Steam_RemoteStorage_FileDelete>, 1, false);
    Function_Add("steam_file_exists", F_Steam_FileByName<Steam_RemoteStorage_FileExists>, 1, false);
    Function_Add("steam_file_size", F_Steam_FileByName<Steam_RemoteStorage_FileSize>, 1, false);
    Function_Add("steam_file_share", F_Steam_FileByName<Steam_RemoteStorage_FileShare>, 1, false);
    Function_Add("steam_is_screenshot_requested", F_Steam_Query<Steam_Screenshots_IsScreenshotRequested>, 0, false);
    Function_Add("steam_send_screenshot", F_Steam_SendScreenshot, 3, false);
    Function_Add("steam_is_user_logged_on", F_Steam_Query<Steam_User_IsLoggedOn>, 0, false);
    Function_Add("steam_get_user_steam_id", F_Steam_GetUserSteamId, 0, false);
    Function_Add("steam_current_game_language", F_Steam_Language<Steam_Apps_CurrentGameLanguage>, 1, false);
    Function_Add("steam_available_languages", F_Steam_Language<Steam_Apps_AvailableGameLanguages>, 1, false);
    Function_Add("steam_activate_overlay_browser", F_Steam_ActivateOverlayBrowser, 1, false);
    Function_Add("steam_activate_overlay_user", F_Steam_ActivateOverlayUser, 2, false);
    Function_Add("steam_activate_overlay_store", F_Steam_ActivateOverlayStore, 1, false);
    Function_Add("steam_get_user_persona_name", F_Steam_GetUserPersonaName, 1, false);
    Function_Add("steam_set_achievement", F_Steam_ByName<Steam_UserStats_SetAchievement>, 1, false);
    Function_Add("steam_get_achievement", F_Steam_ByName<Steam_UserStats_GetAchievement>, 1, false);
    Function_Add("steam_clear_achievement", F_Steam_ByName<Steam_UserStats_ClearAchievement>, 1, false);
    Function_Add("steam_set_stat_int", F_Steam_SetStatInt, 2, false);
    Function_Add("steam_set_stat_float", F_Steam_SetStatFloat, 2, false);
    Function_Add("steam_set_stat_avg_rate", F_Steam_SetStatAvgRate, 3, false);
    Function_Add("steam_get_stat_int", F_Steam_ByName<Steam_UserStats_GetStatInt>, 1, false);
    Function_Add("steam_get_stat_float", F_Steam_ByName<Steam_UserStats_GetStatFloat>, 1, false);
    Function_Add("steam_get_stat_avg_rate", F_Steam_ByName<Steam_UserStats_GetStatAvgRate>, 1, false);
    Function_Add("steam_reset_all_stats", F_Steam_ResetAllStats, 0, false);
    Function_Add("steam_reset_all_stats_achievements", F_Steam_ResetAllStatsAchievements, 0, false);
    Function_Add("steam_stats_ready", F_Steam_StatsReady, 0, false);
    Function_Add("steam_create_leaderboard", F_Steam_CreateLeaderboard, 3, false);
    // Flags and count move together, one argument more for each true flag: 2 for <false, false>, 3
    // for either flag alone and 4 for <true, true>.
    Function_Add("steam_upload_score", F_Steam_UploadScore<false, false>, 2, false);
    Function_Add("steam_download_scores_around_user", F_Steam_DownloadRange<Steam_UserStats_DownloadScoresAroundUser>,
                 3, false);
    Function_Add("steam_download_scores", F_Steam_DownloadRange<Steam_UserStats_DownloadScores>, 3, false);
    Function_Add("steam_download_friends_scores", F_Steam_DownloadFriendsScores, 1, false);
    Function_Add("steam_upload_score_buffer", F_Steam_UploadScore<true, false>, 3, false);
    Function_Add("steam_upload_score_ext", F_Steam_UploadScore<false, true>, 3, false);
    Function_Add("steam_upload_score_buffer_ext", F_Steam_UploadScore<true, true>, 4, false);
    Function_Add("steam_get_app_id", F_Steam_Query<Steam_Utils_GetAppId>, 0, false);
    Function_Add("steam_get_user_account_id", F_Steam_Query<Steam_User_GetAccountID>, 0, false);
    Function_Add("steam_ugc_download", F_Steam_UgcDownload, 2, false);
    Function_Add("steam_ugc_create_item", F_Steam_UgcCreateItem, 2, false);
    Function_Add("steam_ugc_start_item_update", F_Steam_UgcStartItemUpdate, 2, false);
    Function_Add("steam_ugc_set_item_title", F_Steam_HandleText<Steam_Ugc_SetItemTitle>, 2, false);
    Function_Add("steam_ugc_set_item_description", F_Steam_HandleText<Steam_Ugc_SetItemDesc>, 2, false);
    Function_Add("steam_ugc_set_item_visibility", F_Steam_HandleNumber<Steam_Ugc_SetItemVis>, 2, false);
    Function_Add("steam_ugc_set_item_tags", F_Steam_UgcSetItemTags, 2, false);
    Function_Add("steam_ugc_set_item_content", F_Steam_HandleText<Steam_Ugc_SetItemContent>, 2, false);
    Function_Add("steam_ugc_set_item_preview", F_Steam_HandleText<Steam_Ugc_SetItemPreview>, 2, false);
    Function_Add("steam_ugc_submit_item_update", F_Steam_HandleText<Steam_Ugc_SubmitItemUpdate>, 2, false);
    Function_Add("steam_ugc_get_item_update_progress", F_Steam_HandleIndex<Steam_Ugc_GetItemUpdateProgress>, 2, false);
    Function_Add("steam_ugc_subscribe_item", F_Steam_Handle<Steam_Ugc_SubscribeItem>, 1, false);
    Function_Add("steam_ugc_unsubscribe_item", F_Steam_Handle<Steam_Ugc_UnsubscribeItem>, 1, false);
    Function_Add("steam_ugc_num_subscribed_items", F_Steam_Query<Steam_Ugc_NumSubscribedItems>, 0, false);
    Function_Add("steam_ugc_get_subscribed_items", F_Steam_UgcGetSubscribedItems, 1, false);
    Function_Add("steam_ugc_get_item_install_info", F_Steam_HandleIndex<Steam_Ugc_GetItemInstallInfo>, 2, false);
    Function_Add("steam_ugc_get_item_update_info", F_Steam_HandleIndex<Steam_Ugc_GetItemUpdateInfo>, 2, false);
    Function_Add("steam_ugc_request_item_details", F_Steam_UgcRequestItemDetails, 2, false);
    // The counts 4, 7, 3 and 5 of the query constructors equal the sizes of their v arrays, which
    // decide how many arguments ReadInts takes. Change both together.
    Function_Add("steam_ugc_create_query_user", F_Steam_UgcCreateQueryUser, 4, false);
    Function_Add("steam_ugc_create_query_user_ex", F_Steam_UgcCreateQueryUserEx, 7, false);
    Function_Add("steam_ugc_create_query_all", F_Steam_UgcCreateQueryAll, 3, false);
    Function_Add("steam_ugc_create_query_all_ex", F_Steam_UgcCreateQueryAllEx, 5, false);
    Function_Add("steam_ugc_query_set_cloud_filename_filter", F_Steam_HandleText<Steam_Ugc_QuerySetCloudFileFilter>, 2,
                 false);
    Function_Add("steam_ugc_query_set_match_any_tag", F_Steam_HandleNumber<Steam_Ugc_QuerySetMatchAnyTag>, 2, false);
    Function_Add("steam_ugc_query_set_search_text", F_Steam_HandleText<Steam_Ugc_QuerySetSearchText>, 2, false);
    Function_Add("steam_ugc_query_set_ranked_by_trend_days", F_Steam_HandleNumber<Steam_Ugc_QuerySetRankedByTrendDays>,
                 2, false);
    Function_Add("steam_ugc_query_add_required_tag", F_Steam_HandleText<Steam_Ugc_QueryAddRequiredTag>, 2, false);
    Function_Add("steam_ugc_query_add_excluded_tag", F_Steam_HandleText<Steam_Ugc_QueryAddExcludedTag>, 2, false);
    Function_Add("steam_ugc_query_set_return_long_description", F_Steam_HandleNumber<Steam_Ugc_QuerySetReturnLongDesc>,
                 2, false);
    Function_Add("steam_ugc_query_set_return_total_only", F_Steam_HandleNumber<Steam_Ugc_QuerySetReturnTotalOnly>, 2,
                 false);
    Function_Add("steam_ugc_query_set_allow_cached_response",
                 F_Steam_HandleNumber<Steam_Ugc_QuerySetAllowCachedResponse>, 2, false);
    Function_Add("steam_ugc_send_query", F_Steam_Handle<Steam_Ugc_SendQuery>, 1, false);
}
