// Online achievements, dashboards and cloud saves. This platform has no such service: the posts
// check their arguments and stop, the pass-through calls reach operations that do nothing, and
// the cloud calls answer the id their request would have had.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/builtins/platform_builtins_internal.h"
#include "runner/builtins/platform_cloud.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/data/ds_native.h"
#include "runner/data/sandbox.h"
#include "runner/data/whole_file.h"
#include "runner/net/achievement_cache.h"
#include "runner/net/http_requests.h"
#include "runner/platform/service_hooks.h"

namespace {

// Turns a null string into an empty one, so callers may pass the result on or build a std::string
// from it without a check of their own.
const char* Text(RValue* args, int i)
{
    const char* t = VXGetString(args, i);
    return t ? t : "";
}

// Exactly a name and a number, of those very kinds: a numeric string is no number here.
bool PostArguments(int argc, RValue* args)
{
    if (argc != 2) {
        VXError("Illegal argument count");
        return false;
    }
    // Both kinds must match exactly, so the name "a" with the string "100" is refused although the
    // text looks like a number.
    if (KIND_RValue(&args[0]) != VALUE_STRING || KIND_RValue(&args[1]) != VALUE_REAL) {
        VXError("Illegal argument type");
        return false;
    }
    return true;
}

// Two arguments, at least one of them a string; both are then taken as text.
bool CloudArguments(int argc, RValue* args)
{
    if (argc != 2) {
        VXError("Illegal argument count");
        return false;
    }
    if (KIND_RValue(&args[0]) != VALUE_STRING && KIND_RValue(&args[1]) != VALUE_STRING) {
        VXError("Illegal argument type");
        return false;
    }
    return true;
}

// The cloud operations take a function to call on completion; there is nothing to do at that
// point, so this one is empty.
void CloudRequestFinished() {}

// A file of the save area, else of the game's own files, read whole; empty when neither has it.
bool ReadCloudFile(const char* name, std::string* text)
{
    // The save area is asked first, so a saved file hides a bundled one of the same name. Text is
    // written only on success; both failures log a line and leave it as it was.
    char path[1024];
    if (LoadSave::SaveFileExists(name)) LoadSave::_GetSaveFileName(path, sizeof path, name);
    else if (LoadSave::BundleFileExists(name)) LoadSave::_GetBundleFileName(path, sizeof path, name);
    else {
        dbg_csol->Output("ERROR!!! :: Failed to open file: %s\n", name);
        return false;
    }
    int length = 0;
    uint8_t* data = LoadSave::_ReadFile(path, &length);
    if (!data) {
        dbg_csol->Output("ERROR!!! :: Failed to open file: %s\n", path);
        return false;
    }
    // A length below zero becomes 0 here, since converted to size_t it would ask for an enormous
    // string.
    text->assign(reinterpret_cast<const char*>(data), size_t(length > 0 ? length : 0));
    // The buffer belongs to this function once it is returned, and its contents have been copied
    // by now.
    std::free(data);
    return true;
}

}  // namespace

// The three posts share their checks; a service takes a progress as a float, a score as an int.
static void Post(RValue& result, int argc, RValue* args, bool score, void (*post)(const char*, const void*))
{
    // The zero is stored before the checks, so each early return already has its answer. A post
    // that passes them answers 0 too.
    Platform_SetReal(result, 0);
    // The arguments are checked before the service, so a wrong call raises its error even where no
    // service exists.
    if (!PostArguments(argc, args) || !Get_AchievementSystem()) return;
    // Both forms are read, and the post receives the address of one as an untyped pointer. The
    // score flag must therefore agree with what the post function expects: a mismatch would
    // compile and have float bits read as an integer. The pointer is good only during the call,
    // because it leads to a local.
    float progress = VXGetFloat(args, 1);
    int32_t points = VXGetInt32(args, 1);
    post(VXGetString(args, 0), score ? static_cast<const void*>(&points) : &progress);
}

PLATFORM_BUILTIN(F_Vexo_PostAchievement) { Post(result, argc, args, false, Vexo_CacheAchievement); }
PLATFORM_BUILTIN(F_Vexo_IncrementAchievement) { Post(result, argc, args, false, Vexo_IncrementAchievement); }
// The only post that passes true, and so the only one whose function is handed an int32_t.
PLATFORM_BUILTIN(F_Vexo_PostScore) { Post(result, argc, args, true, Vexo_ScoreAchievement); }

PLATFORM_BUILTIN(F_Vexo_AchievementsAvailable) { Platform_SetReal(result, Get_AchievementSystem() ? 1 : 0); }
// Entries like this one do not write result, which keeps what the caller put there; others store 0
// first. Scripts can see the difference, so keep it when editing an entry.
PLATFORM_BUILTIN(F_Vexo_LoginAchievements) { Achievement_Login(); }
PLATFORM_BUILTIN(F_Vexo_LogoutAchievements) { Achievement_Logout(); }
PLATFORM_BUILTIN(F_Vexo_AchievementEvent)
{
    Platform_SetReal(result, 0);
    rel_csol->Output("Calling F_Vexo_AchievementEvent\n");
    Achievement_Event(Text(args, 0));
}
PLATFORM_BUILTIN(F_Vexo_AchievementReset) { Achievement_Reset(); }
PLATFORM_BUILTIN(F_Vexo_AchievementsShowAchievements) { Achievement_Show_Achievement(); }
PLATFORM_BUILTIN(F_Vexo_AchievementsShow)
{
    // Registered for two arguments; the operation's third integer is read when a call gives one.
    Achievement_Show(VXGetInt32(args, 0), Text(args, 1), argc > 2 ? VXGetInt32(args, 2) : 0);
}
PLATFORM_BUILTIN(F_Vexo_AchievementsShowLeaderboards) { Achievement_Show_Leaderboard(); }
PLATFORM_BUILTIN(F_Vexo_AchievementsLoadFriends) { Achievement_Load_Friends(); }
PLATFORM_BUILTIN(F_Vexo_AchievementLoadLeaderboard)
{
    Platform_SetReal(result, 0);
    Achievement_Load_Leaderboard(Text(args, 0), VXGetInt32(args, 1), VXGetInt32(args, 2), VXGetInt32(args, 3));
}
PLATFORM_BUILTIN(F_Vexo_Achievement_GetPic) { Achievement_Load_Pic(Text(args, 0)); }
PLATFORM_BUILTIN(F_Vexo_Achievement_GetInfo)
{
    Platform_SetReal(result, 0);
    Achievement_Get_Info(Text(args, 0));
}
PLATFORM_BUILTIN(F_Vexo_AchievementLoadProgress)
{
    Platform_SetReal(result, 0);
    Achievement_Load_Progress();
}
PLATFORM_BUILTIN(F_Vexo_AchievementSendChallenge)
{
    Platform_SetReal(result, 0);
    Achievement_Send_Challenge(Text(args, 0), Text(args, 1), VXGetInt32(args, 2), VXGetInt32(args, 3), Text(args, 4));
}
PLATFORM_BUILTIN(F_Vexo_AchievementGetChallenges) { Achievement_Get_Challenges(); }
PLATFORM_BUILTIN(F_Vexo_AchievementShowChallengeNotifications)
{
    Achievement_Show_Challenge_Notifications(VXGetInt32(args, 0), VXGetInt32(args, 1), VXGetInt32(args, 2));
}
PLATFORM_BUILTIN(F_Vexo_Achievement_IsOnline) { Platform_SetReal(result, Achievement_LoginStatus()); }
PLATFORM_BUILTIN(F_Vexo_OF_StartDashboard) { Vexo_OF_StartDashboard(); }
PLATFORM_BUILTIN(F_Vexo_OF_AddAchievement) { Vexo_OF_AddAchievement(Text(args, 0), Text(args, 1)); }
// The third argument counts only when exactly three are passed; otherwise the operation gets 1.
PLATFORM_BUILTIN(F_Vexo_OF_AddLeaderboard)
{
    Vexo_OF_AddLeaderboard(Text(args, 0), Text(args, 1), argc == 3 ? VXGetInt32(args, 2) : 1);
}
PLATFORM_BUILTIN(F_Vexo_OF_SendChallenge) { Vexo_OF_SendChallenge(Text(args, 0), Text(args, 1), Text(args, 2)); }
PLATFORM_BUILTIN(F_Vexo_OF_SendInvite) { Vexo_OF_SendInvite(Text(args, 0)); }
PLATFORM_BUILTIN(F_Vexo_OF_SendSocial) { Vexo_OF_SendSocial(Text(args, 0), Text(args, 1), Text(args, 2)); }
PLATFORM_BUILTIN(F_Vexo_OF_SetURL) { Vexo_OF_SetURL(Text(args, 0)); }
// Answers with text, where the other entries that write a result store a number.
PLATFORM_BUILTIN(F_Vexo_OF_AcceptChallenge) { Platform_SetText(result, Vexo_OF_AcceptChallenge()); }
PLATFORM_BUILTIN(F_Vexo_OF_SendChallengeResult) { Vexo_OF_SendChallengeResult(VXGetInt32(args, 0), Text(args, 1)); }

PLATFORM_BUILTIN(F_Vexo_CloudStringSave)
{
    Platform_SetReal(result, 0);
    if (!CloudArguments(argc, args)) return;
    // Both texts are copied before result is written, so the save below does not depend on what
    // happens to the argument values.
    std::string text = Text(args, 0), description = Text(args, 1);
    // The id is read before the request is made, so the answer is the counter's value at that
    // moment even if the request moves it on.
    Platform_SetReal(result, g_HTTP_ID);
    Cloud_String_Save(text.c_str(), description.c_str(), CloudRequestFinished);
}

// Works like the string save, except that the first argument names a file whose contents are sent
// in its place.
PLATFORM_BUILTIN(F_Vexo_CloudFileSave)
{
    Platform_SetReal(result, 0);
    if (!CloudArguments(argc, args)) return;
    std::string name = Text(args, 0), description = Text(args, 1), text;
    // An unreadable file leaves the answer at 0 and no request is made, so a script can tell this
    // case from a request id other than 0.
    if (!ReadCloudFile(name.c_str(), &text)) return;
    Platform_SetReal(result, g_HTTP_ID);
    Cloud_String_Save(text.c_str(), description.c_str(), CloudRequestFinished);
}

// Takes no arguments and checks none; like the saves, it answers with the id read before the
// request.
PLATFORM_BUILTIN(F_Vexo_CloudSynchronise)
{
    Platform_SetReal(result, g_HTTP_ID);
    Cloud_Synchronise(CloudRequestFinished);
}

// Turns a finished cloud request into a map for the async event and returns the event's number.
// The buffer is split at the offset: the head is the description, the tail the result or the
// error. With buffer "infoDATA", size 8, offset 4 and status 0, description is "info" and
// resultString "DATA"; with status -1, errorString is "DATA" and the description is null. A
// positive status gives the description alone. mapOut is written without a test, so it must not be
// null.
int CloudFuncAsync(const SCloudResult& request, int* mapOut)
{
    int size = request.size > 0 ? request.size : 0;
    // The offset is forced into 0 to size: with size 8, an offset of 12 becomes 8 and leaves no
    // tail.
    int offset = request.offset < 0 ? 0 : (request.offset > size ? size : request.offset);
    // The size decides how much is copied, not a terminator, so the buffer must really hold that
    // many bytes. A null buffer gives an empty string.
    std::string buffer(request.buffer ? request.buffer : "", request.buffer ? size_t(size) : 0);
    // The log shows size and offset as they arrived, before clamping.
    rel_csol->Output("CloudFuncAsync. nDownloadBufferSize: %d. nDownloadOffset: %d. Buffer: %s.\n", request.size,
                     request.offset, buffer.c_str());
    std::string head = buffer.substr(0, size_t(offset));
    // Compared with the real buffer and not with size: for a null buffer with size 8 and offset 4,
    // substr(4) on the empty string would throw.
    bool hasTail = offset < int(buffer.size());
    std::string tail = hasTail ? buffer.substr(size_t(offset)) : "";
    bool failed = request.status < 0;
    // These pointers lead into tail and head, so both strings must stay alive and unchanged until
    // CreateDsMap has returned.
    const char* errorText = failed && hasTail ? tail.c_str() : nullptr;
    const char* resultText = request.status == 0 && hasTail ? tail.c_str() : nullptr;
    const char* description = failed ? nullptr : head.c_str();
    *mapOut = CreateDsMap(5, "id", double(request.id), nullptr, "errorString", 0.0, errorText, "resultString", 0.0,
                          resultText, "status", double(request.status), nullptr, "description", 0.0, description);
    return kCloudEvent;
}
