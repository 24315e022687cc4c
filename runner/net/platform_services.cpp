#include "runner/net/platform_services.h"

#include <deque>
#include <vector>

#include "runner/core/code_call_entry.h"
#include "runner/core/console.h"
#include "runner/core/error.h"
#include "runner/core/mutex.h"
#include "runner/core/ref_string.h"
#include "runner/core/strings.h"
#include "runner/net/achievement_cache.h"
#include "runner/platform/shell.h"

SPlatformServiceHooks g_PlatformServiceHooks;
bool g_OSPauseEvent = false;

namespace {

// Recursive, so a script run by the pass may queue the next callback.
Mutex s_callbackLock("comskvlcallbacks");
// One callback is 2 + n values in a row: the script index, the argument count, the arguments.
// The queue is the module's own, out of reach of the scripts' data-structure built-ins.
std::deque<RValue>& CallbackQueue()
{
    static auto* queue = new std::deque<RValue>();
    return *queue;
}

RValue Dequeue()
{
    RValue v = CallbackQueue().front();
    CallbackQueue().pop_front();
    return v;
}

}  // namespace

void KVLCallback(int script, int argc, const RValue* args)
{
    MutexGuard lock(s_callbackLock);
    std::deque<RValue>& q = CallbackQueue();
    q.push_back(MakeReal(script));
    q.push_back(MakeReal(argc));
    for (int i = 0; i < argc; ++i) {
        const RValue& a = args[i];
        RValue v = MakeReal(0);
        switch (KIND_RValue(&a)) {
        case VALUE_STRING:
            if (const char* text = VXStringText(&a)) VXCreateString(&v, text);
            break;
        case VALUE_REAL:
        case VALUE_BOOL:
            v.val = a.val;
            break;
        case VALUE_INT32:
            v.val = double(a.v32);
            break;
        case VALUE_INT64:
            v.val = double(a.v64);
            break;
        default:
            // References carry nothing a callback on another thread could safely keep.
            break;
        }
        q.push_back(v);
    }
}

void ProcessKVLCallbacks()
{
    MutexGuard lock(s_callbackLock);
    std::deque<RValue>& q = CallbackQueue();
    while (!q.empty()) {
        RValue head = Dequeue();
        bool isScript = KIND_RValue(&head) == VALUE_REAL && head.val >= 0;
        int script = isScript ? int(head.val) : -1;
        FREE_RValue(&head);
        if (!isScript) continue;
        int n = 0;
        if (!q.empty()) {
            RValue count = Dequeue();
            n = KIND_RValue(&count) == VALUE_REAL && count.val > 0 ? int(count.val) : 0;
            FREE_RValue(&count);
        }
        std::vector<RValue> args;
        for (int i = 0; i < n && !q.empty(); ++i) args.push_back(Dequeue());
        RValue result = MakeUndefined();
        if (g_PlatformServiceHooks.performScript)
            g_PlatformServiceHooks.performScript(script, int(args.size()), args.data(), &result);
        FREE_RValue(&result);
        for (RValue& a : args) FREE_RValue(&a);
        if (Code_Error_Occured) {
            const char* text = Code_Error_String && Code_Error_String->get() ? Code_Error_String->get() : "";
            VXError("%s", text);
        }
    }
}

void ProcessPushNotifications() {}

void RaiseOSPauseEvent() { g_OSPauseEventRaised = true; }

void RaiseOSPauseEvent_Metro(bool paused)
{
    if (paused) {
        g_OSPauseEventRaised = true;
        return;
    }
    g_OSPauseEventRaised = false;
    g_OSPauseEvent = false;
    bool held = g_PlatformServiceHooks.debuggerHoldsPause && g_PlatformServiceHooks.debuggerHoldsPause();
    if (!held && g_PlatformServiceHooks.clearRunPaused) g_PlatformServiceHooks.clearRunPaused();
}

void UpdateOSEvents()
{
    if (g_OSPauseEventRaised) {
        dbg_csol->Output("Pause event has been registered for this frame\n");
        g_OSPauseEvent = true;
        g_OSPauseEventRaised = false;
    } else if (g_OSPauseEvent) {
        dbg_csol->Output("Pause event has been unregistered\n");
        g_OSPauseEvent = false;
    }
}

void UpdateVexoFunctions()
{
    UpdateAchievementCache();
    UpdateOSEvents();
}

void QuitVexoFunctions() { FlushAchievementCache(); }

void PlatformServices_Start()
{
    AchievementCache_Reset();
    UpdateCache();
    // No online achievement system on this platform.
    Set_AchievementSystem(false);
}
