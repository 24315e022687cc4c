#include "runner/net/http_client_least.h"

#include "runner/core/console.h"

int LoadSave_HTTP_Start(const char* method, const char* url)
{
    rel_csol->Output("HTTP: no HTTP client on this platform; %s %s not requested\n", method, url);
    return -1;
}
