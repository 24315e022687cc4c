#pragma once
// Starting a transfer on the platform's HTTP client. The least form has no client: it queues
// nothing and answers -1, so a script hears of the failure at once instead of waiting for an
// event that cannot come.
int LoadSave_HTTP_Start(const char* method, const char* url);
