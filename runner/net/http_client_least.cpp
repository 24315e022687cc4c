/*
 * Serves a platform without an HTTP client: one call logs and refuses, while the GET lists a
 * request that has already failed, so its process callback can still report the outcome.
 */
#include "runner/net/http_client_least.h"

#include <string>

#include "runner/core/console.h"
#include "runner/net/http_requests.h"

namespace {

// The request keeps its own copy of the address it was asked for.
struct SFailedGet final : HTTP_REQ_CONTEXT {
    std::string url;
};

}  // namespace

int LoadSave_HTTP_Start(const char* method, const char* url)
{
    rel_csol->Output("HTTP: no HTTP client on this platform; %s %s not requested\n", method, url);
    return -1;
}

int LoadSave_HTTP_Get(const char* url, int, PFN_HttpProcess process, PFN_HttpCleanup cleanup, void* userData)
{
    rel_csol->Output("HTTP: no HTTP client on this platform; GET %s failed\n", url ? url : "");
    auto* req = new SFailedGet();
    req->url = url ? url : "";
    // Points into the request's copy, since the caller's text may be gone before process runs.
    req->m_pUrl = req->url.c_str();
    req->m_status = 0;
    req->m_state = HTTP_STATE_COMPLETED;
    req->m_pProcess = process;
    req->m_pCleanup = cleanup;
    req->m_pUserData = userData;
    return HTTP_Add(req);
}
