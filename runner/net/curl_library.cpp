#include "runner/net/curl_library.h"

#include <dlfcn.h>

#include <mutex>

#include "runner/core/library_symbol.h"

namespace {

// The library's own name on Debian, the one its package installs for programs.
constexpr const char* kCurlLibrary = "libcurl.so.4";

const CurlLibrary* Open()
{
    // Kept open for the process: the transfers' threads may use it until the end.
    void* lib = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    static CurlLibrary curl;
    decltype(&curl_global_init) globalInit = nullptr;
    const bool found = Library_Find(lib, "curl_global_init", &globalInit) &&
                       Library_Find(lib, "curl_easy_init", &curl.easy_init) &&
                       Library_Find(lib, "curl_easy_setopt", &curl.easy_setopt) &&
                       Library_Find(lib, "curl_easy_perform", &curl.easy_perform) &&
                       Library_Find(lib, "curl_easy_getinfo", &curl.easy_getinfo) &&
                       Library_Find(lib, "curl_easy_strerror", &curl.easy_strerror) &&
                       Library_Find(lib, "curl_easy_cleanup", &curl.easy_cleanup) &&
                       Library_Find(lib, "curl_slist_append", &curl.slist_append) &&
                       Library_Find(lib, "curl_slist_free_all", &curl.slist_free_all);
    if (!found || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &curl;
}

}  // namespace

const CurlLibrary* Curl_Library()
{
    static std::once_flag s_opened;
    static const CurlLibrary* s_curl = nullptr;
    std::call_once(s_opened, [] { s_curl = Open(); });
    return s_curl;
}
