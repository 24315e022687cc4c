#pragma once
// Starting a transfer on the platform's HTTP client. The least form has no client: it queues
// nothing and answers -1, so a script hears of the failure at once instead of waiting for an
// event that cannot come.
int LoadSave_HTTP_Start(const char* method, const char* url);

struct HTTP_REQ_CONTEXT;
using PFN_HttpProcess = int (*)(HTTP_REQ_CONTEXT* req, void* userData, int* mapIndex);
using PFN_HttpCleanup = void (*)(HTTP_REQ_CONTEXT* req);
// A GET whose end runs process on the game thread (and cleanup when the request goes). Without a
// client the transfer fails at once: the request completes with status 0 and no bytes, so the
// caller's asynchronous event still comes. Answers the request's id.
int LoadSave_HTTP_Get(const char* url, int kind, PFN_HttpProcess process, PFN_HttpCleanup cleanup, void* userData);
