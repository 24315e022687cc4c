#pragma once
// The platform's HTTP client: transfers run on a few worker threads over libcurl and end in the
// request list, where the asynchronous pass hands them to their process callbacks on the game
// thread. Only http and https are spoken, redirects included; certificates are checked; a
// response larger than g_InputLimits.maxHttpResponseBytes fails instead of filling memory.
#include <memory>
#include <string>

#include "runner/net/http_requests.h"

// A transfer in the request list. The final address, the status, the response headers (as
// "Name: value\r\n" lines) and the body are filled when it completes; a transfer that failed
// completes with no bytes received, its reason as the body and status 0 when no server answered.
struct SHttpTransfer : HTTP_REQ_CONTEXT {
    ~SHttpTransfer() override;
    std::string url;
    std::string headerText;
    std::string body;
    std::shared_ptr<struct SHttpJob> job;  // shared with the worker until the transfer ends
    bool failed = false;  // no answer came: the body holds the reason
    int headerMap = -1;  // the map the process callback made of headerText, freed with the request
};

// Each queues a transfer and answers its request id. process and cleanup run as for every
// request of the list. The least of the header lines: "Name: value" pairs split at "\r\n"; a
// line that does not split at ": " into two parts is left out. bodyLength below 0 means the
// body's text length.
int LoadSave_HTTP_Get(const char* url, int kind, PFN_HttpProcess process, PFN_HttpCleanup cleanup, void* userData);
int LoadSave_HTTP_Post(const char* url, const char* body, PFN_HttpProcess process, PFN_HttpCleanup cleanup,
                       void* userData);
int LoadSave_HTTP_Request(const char* url, const char* method, const char* headerText, const void* body, int bodyLength,
                          PFN_HttpProcess process, PFN_HttpCleanup cleanup, void* userData);

// Stops the workers: running transfers are abandoned and the threads joined (process end).
void Http_StopClient();
