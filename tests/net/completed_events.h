#pragma once
// Runs every finished asynchronous request as the asynchronous pass does, oldest first: `read`
// sees each event's number and map while they last (and may keep the map by setting its id to -1);
// then the map is destroyed and the request cleaned up (which frees a buffer the event carried).
// Pending requests stay.
#include "runner/core/mutex.h"
#include "runner/data/ds_native.h"
#include "runner/net/http_requests.h"

template <class Read>
void DispatchCompletedEvents(Read read)
{
    MutexGuard lock(g_HttpMutex);
    for (HTTP_REQ_CONTEXT* req = g_pHttpHead; req;) {
        HTTP_REQ_CONTEXT* next = req->m_pNext;
        if (req->m_state == HTTP_STATE_COMPLETED) {
            HTTP_Unlink(req);
            int map = -1;
            const int number = req->m_pProcess ? req->m_pProcess(req, req->m_pUserData, &map) : -1;
            read(number, map);
            if (map >= 0) DestroyDsMap(map);
            if (req->m_pCleanup) req->m_pCleanup(req);
            delete req;
        }
        req = next;
    }
}
