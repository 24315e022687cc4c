/*
 * Wraps a map and an event number in a request that is complete from birth, so its place in the
 * request list decides when the event comes up.
 */
#include "runner/net/async_events.h"

#include "runner/net/http_requests.h"

namespace {

struct SQueuedEvent {
    int map;
    int eventNumber;
};

int Deliver(HTTP_REQ_CONTEXT*, void* userData, int* mapIndex)
{
    auto* e = static_cast<SQueuedEvent*>(userData);
    *mapIndex = e->map;
    return e->eventNumber;
}

// Frees the pair when the request goes, since Deliver only reads it.
void Forget(HTTP_REQ_CONTEXT* req) { delete static_cast<SQueuedEvent*>(req->m_pUserData); }

}  // namespace

int CreateAsynEventWithDSMap(int map, int eventNumber)
{
    auto* req = new HTTP_REQ_CONTEXT();
    req->m_state = HTTP_STATE_COMPLETED;
    req->m_pProcess = Deliver;
    req->m_pCleanup = Forget;
    req->m_pUserData = new SQueuedEvent{map, eventNumber};
    return HTTP_Add(req);
}
