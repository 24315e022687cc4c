#include "runner/net/http_builtins.h"

#include <cstring>

#include "runner/core/console.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/net/http_client_least.h"

namespace {

#define HTTP_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

const char* UrlOf(int argc, RValue* args)
{
    if (argc < 1 || KIND_RValue(&args[0]) != VALUE_STRING) return nullptr;
    const char* url = VXStringText(&args[0]);
    return Http_IsFetchableUrl(url) ? url : nullptr;
}

void Start(RValue& result, int argc, RValue* args, const char* method)
{
    result = MakeReal(-1);
    const char* url = UrlOf(argc, args);
    if (url != nullptr) result = MakeReal(LoadSave_HTTP_Start(method, url));
}

HTTP_BUILTIN(F_HttpGet) { Start(result, argc, args, "GET"); }
HTTP_BUILTIN(F_HttpPostString) { Start(result, argc, args, "POST"); }
HTTP_BUILTIN(F_HttpGetFile) { Start(result, argc, args, "GET"); }
HTTP_BUILTIN(F_HttpRequest)
{
    const char* method = argc > 1 && KIND_RValue(&args[1]) == VALUE_STRING ? VXStringText(&args[1]) : nullptr;
    Start(result, argc, args, method ? method : "");
}

HTTP_BUILTIN(F_HttpGetRequestCrossorigin) { VXCreateString(&result, ""); }

// Cross-origin settings mean nothing outside a browser.
HTTP_BUILTIN(F_HttpSetRequestCrossorigin) {}

}  // namespace

bool Http_IsFetchableUrl(const char* url)
{
    return url != nullptr && (std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0);
}

void InitHttpFunctions()
{
    Function_Add("http_post_string", F_HttpPostString, 2, false);
    Function_Add("http_get", F_HttpGet, 1, false);
    Function_Add("http_get_file", F_HttpGetFile, 2, false);
    Function_Add("http_request", F_HttpRequest, 4, false);
    Function_Add("http_get_request_crossorigin", F_HttpGetRequestCrossorigin, 0, false);
    Function_Add("http_set_request_crossorigin", F_HttpSetRequestCrossorigin, 1, false);
}
