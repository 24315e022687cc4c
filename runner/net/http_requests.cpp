/*
 * Keeps the requests in one linked list under g_HttpMutex and numbers them from a shared counter.
 */
#include "runner/net/http_requests.h"

#include "runner/net/http_client.h"

Mutex g_HttpMutex("HttpMutex");
HTTP_REQ_CONTEXT* g_pHttpHead = nullptr;
int g_HTTP_ID = 0;

int HTTP_Add(HTTP_REQ_CONTEXT* req)
{
    MutexGuard lock(g_HttpMutex);
    req->m_id = g_HTTP_ID++;
    req->m_pNext = nullptr;
    // Walks the links themselves, so an empty list needs no case of its own.
    HTTP_REQ_CONTEXT** at = &g_pHttpHead;
    while (*at) at = &(*at)->m_pNext;
    *at = req;
    return req->m_id;
}

int HTTP_AddAtHead(HTTP_REQ_CONTEXT* req)
{
    MutexGuard lock(g_HttpMutex);
    req->m_id = g_HTTP_ID++;
    req->m_pNext = g_pHttpHead;
    g_pHttpHead = req;
    return req->m_id;
}

// Takes no lock, so the caller must hold g_HttpMutex. The request is not deleted, and one that is
// not listed is left unchanged.
void HTTP_Unlink(HTTP_REQ_CONTEXT* req)
{
    for (HTTP_REQ_CONTEXT** at = &g_pHttpHead; *at; at = &(*at)->m_pNext)
        if (*at == req) {
            *at = req->m_pNext;
            req->m_pNext = nullptr;
            return;
        }
}

void HTTP_FreeAll()
{
    // The workers report under the lock: they stop before it is taken.
    Http_StopClient();
    MutexGuard lock(g_HttpMutex);
    while (HTTP_REQ_CONTEXT* r = g_pHttpHead) {
        g_pHttpHead = r->m_pNext;
        // Runs before the delete because it reads the request.
        if (r->m_pCleanup) r->m_pCleanup(r);
        delete r;
    }
}
