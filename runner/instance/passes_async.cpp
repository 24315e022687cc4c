// The asynchronous pass: results of pending operations reach the instances as events.
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/data/ds_handles.h"
#include "runner/data/map.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"
#include "runner/instance/object.h"
#include "runner/instance/object_lists.h"
#include "runner/instance/passes.h"
#include "runner/net/http_requests.h"
#include "runner/net/platform_services.h"

// Turns pending HTTP requests into events on the instances. HandleAsyncEvents walks the request
// list: each active request is stepped, then a completed one is processed, reported and deleted,
// while one still receiving is reported as progress. The map describing the result travels through
// g_HTTP_AsyncLoad, which holds its table index while the event runs and is set back to -1
// afterwards. HandleWebEvent does the raising, and gives the sequence hook, when one is set, the
// event before any instance.
void (*g_pfnSequenceInstanceEvents)(int type, int subtype) = nullptr;

namespace {

constexpr int kHttpProgress = 62;

// An index of -1, left when no map was made, turns this into a plain reset. It takes no lock of
// its own and relies on the one HandleAsyncEvents holds.
void DestroyAsyncMap()
{
    if (g_HTTP_AsyncLoad >= 0) {
        DS_DestroyMap(static_cast<CDS_Map*>(DS_TableTake(themaps, g_HTTP_AsyncLoad)));
    }
    g_HTTP_AsyncLoad = -1;
}

// The progress of a request still receiving: its id, status 1, address and sizes.
void BuildProgressMap(HTTP_REQ_CONTEXT* req)
{
    auto* map = new CDS_Map();
    // Releases both key and value after storing them, so a caller must not free val again.
    auto set = [&](const char* key, RValue* val) {
        RValue k{};
        VXCreateString(&k, key);
        map->Set(&k, val);
        FREE_RValue(&k);
        FREE_RValue(val);
    };
    auto put = [&](const char* key, double v) {
        RValue val{};
        val.kind = VALUE_REAL;
        val.val = v;
        set(key, &val);
    };
    put("id", req->m_id);
    put("status", 1);
    RValue url{};
    VXCreateString(&url, req->m_pUrl ? req->m_pUrl : "");
    set("url", &url);
    put("contentLength", req->m_contentLength);
    put("sizeDownloaded", req->m_length);
    g_HTTP_AsyncLoad = DS_TableAdd(themaps, map);
}

}  // namespace

void HandleWebEvent(int subtype)
{
    if (subtype < 60 || subtype > 75 || subtype == 65) return;
    if (g_pfnSequenceInstanceEvents) g_pfnSequenceInstanceEvents(ev_other, subtype);
    uint64_t pass = Pass_TakeValue();
    for (int n = 0; n < obj_numb_event[ev_other][subtype]; ++n) {
        int index = obj_has_event[ev_other][subtype].items[n];
        CObjectKV* obj = Object_Lookup(index);
        if (!obj) continue;
        for (SInstanceNode* node = obj->m_Instances.head; node;) {
            SInstanceNode* next = node->next;
            CInstance* inst = node->inst;
            if (inst && inst->IsActive() && inst->i_createcounter <= pass)
                Perform_Event_Object_ASync(inst, inst, inst->i_objindex, ev_other, subtype);
            node = next;
        }
    }
}

void HandleAsyncEvents()
{
    ProcessPushNotifications();
    ProcessKVLCallbacks();
    MutexGuard http(g_HttpMutex);
    // Both locks stay held while the events run, HTTP first, then data structures.
    DS_AutoMutex ds;
    for (HTTP_REQ_CONTEXT* req = g_pHttpHead; req;) {
        HTTP_REQ_CONTEXT* next = req->m_pNext;
        if (!req->m_active) {
            req = next;
            continue;
        }
        if (req->m_pStep) req->m_pStep(req);
        if (req->m_state == HTTP_STATE_COMPLETED) {
            // Unlinked before its callback and events run. Once it is deleted the walk restarts at
            // the head, because next may be stale by then, so requests ahead of it are stepped
            // again.
            HTTP_Unlink(req);
            g_HTTP_AsyncLoad = -1;
            if (req->m_pProcess) {
                // A result below 60 raises no event, but the map and the request are still freed.
                int subtype = req->m_pProcess(req, req->m_pUserData, &g_HTTP_AsyncLoad);
                if (subtype >= 60) HandleWebEvent(subtype);
            }
            DestroyAsyncMap();
            if (req->m_pCleanup) req->m_pCleanup(req);
            delete req;
            // The events may have added or finished other requests.
            req = g_pHttpHead;
            continue;
        }
        if (req->m_state == HTTP_STATE_RECEIVING && req->m_pProcess) {
            BuildProgressMap(req);
            HandleWebEvent(kHttpProgress);
            DestroyAsyncMap();
        }
        req = next;
    }
}
