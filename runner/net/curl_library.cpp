#include "runner/net/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace {

// The library's own name on Debian, the one its package installs for programs.
constexpr const char* kCurlLibrary = "libcurl.so.4";

template <typename Fn>
bool Find(void* lib, const char* name, Fn* out)
{
    *out = reinterpret_cast<Fn>(dlsym(lib, name));
    return *out != nullptr;
}

const CurlLibrary* Open()
{
    // Kept open for the process: the transfers' threads may use it until the end.
    void* lib = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    static CurlLibrary curl;
    decltype(&curl_global_init) globalInit = nullptr;
    const bool found = Find(lib, "curl_global_init", &globalInit) && Find(lib, "curl_easy_init", &curl.easy_init) &&
                       Find(lib, "curl_easy_setopt", &curl.easy_setopt) &&
                       Find(lib, "curl_easy_perform", &curl.easy_perform) &&
                       Find(lib, "curl_easy_getinfo", &curl.easy_getinfo) &&
                       Find(lib, "curl_easy_strerror", &curl.easy_strerror) &&
                       Find(lib, "curl_easy_cleanup", &curl.easy_cleanup) &&
                       Find(lib, "curl_slist_append", &curl.slist_append) &&
                       Find(lib, "curl_slist_free_all", &curl.slist_free_all);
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
