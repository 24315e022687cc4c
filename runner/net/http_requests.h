// The process-wide list of pending asynchronous operations whose results come back as
// asynchronous events. The least form the asynchronous pass walks until the HTTP client and the
// other producers exist: a producer links a request in under "HttpMutex" and marks it completed;
// the pass runs its callbacks on the game thread.
#pragma once

#include <cstdint>

#include "runner/core/mutex.h"

enum : int { HTTP_STATE_QUEUED = 1, HTTP_STATE_RECEIVING = 3, HTTP_STATE_COMPLETED = 7 };

struct HTTP_REQ_CONTEXT;
// Leaves the result map in g_HTTP_AsyncLoad and answers the event subtype (60 or more to raise).
using PFN_HttpProcess = int (*)(HTTP_REQ_CONTEXT* req, void* userData, int* mapIndex);
using PFN_HttpStep = void (*)(HTTP_REQ_CONTEXT* req);
using PFN_HttpCleanup = void (*)(HTTP_REQ_CONTEXT* req);

struct HTTP_REQ_CONTEXT {
    // Producers may derive their own requests: the list deletes them through this.
    virtual ~HTTP_REQ_CONTEXT() = default;
    HTTP_REQ_CONTEXT* m_pNext = nullptr;
    int m_id = 0;
    int m_state = HTTP_STATE_QUEUED;
    bool m_active = true;
    PFN_HttpStep m_pStep = nullptr;
    PFN_HttpProcess m_pProcess = nullptr;
    PFN_HttpCleanup m_pCleanup = nullptr;
    void* m_pUserData = nullptr;
    const char* m_pUrl = nullptr;  // owned by the producer
    int m_status = 200;  // the HTTP status; 0 when no server answered
    const uint8_t* m_pData = nullptr;  // the bytes received, owned by the producer
    int m_length = 0;  // bytes received so far
    int m_contentLength = -1;  // announced length, -1 unknown
};

extern Mutex g_HttpMutex;  // "HttpMutex"; taken before the structure lock
extern HTTP_REQ_CONTEXT* g_pHttpHead;
extern int g_HTTP_ID;

// Links the request at the end of the list under the lock and gives it the next id.
int HTTP_Add(HTTP_REQ_CONTEXT* req);
// The same at the head of the list.
int HTTP_AddAtHead(HTTP_REQ_CONTEXT* req);
// Takes it out of the list (the caller holds the lock).
void HTTP_Unlink(HTTP_REQ_CONTEXT* req);
// Deletes every request (process end, tests).
void HTTP_FreeAll();
