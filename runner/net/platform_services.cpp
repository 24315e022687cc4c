#include "runner/net/platform_services.h"

#include <utility>
#include <vector>

#include "runner/core/mutex.h"

namespace {

Mutex g_servicesMutex("KVLCallbacks");

std::vector<std::pair<PFN_KVLCallback, void*>>& Queue()
{
    static auto* q = new std::vector<std::pair<PFN_KVLCallback, void*>>();
    return *q;
}

}  // namespace

void QueueKVLCallback(PFN_KVLCallback fn, void* data)
{
    MutexGuard lock(g_servicesMutex);
    Queue().emplace_back(fn, data);
}

void ProcessKVLCallbacks()
{
    std::vector<std::pair<PFN_KVLCallback, void*>> run;
    {
        MutexGuard lock(g_servicesMutex);
        run.swap(Queue());
    }
    // Run outside the lock so a callback may queue the next one.
    for (auto& [fn, data] : run)
        if (fn) fn(data);
}

void ProcessPushNotifications() {}
