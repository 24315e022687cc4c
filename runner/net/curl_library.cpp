#include "runner/net/curl_library.h"

#include "runner/core/library_symbol.h"

namespace {

// The library's own name on Debian, the one its package installs for programs.
constexpr const char* kCurlLibrary = "libcurl.so.4";

// The table's entries, found in the library, and the library set up for transfers.
bool FindCurl(void* lib, CurlLibrary* curl)
{
    decltype(&curl_global_init) globalInit = nullptr;
    return Library_Find(lib, "curl_global_init", &globalInit) &&
           Library_Find(lib, "curl_easy_init", &curl->easy_init) &&
           Library_Find(lib, "curl_easy_setopt", &curl->easy_setopt) &&
           Library_Find(lib, "curl_easy_perform", &curl->easy_perform) &&
           Library_Find(lib, "curl_easy_getinfo", &curl->easy_getinfo) &&
           Library_Find(lib, "curl_easy_strerror", &curl->easy_strerror) &&
           Library_Find(lib, "curl_easy_cleanup", &curl->easy_cleanup) &&
           Library_Find(lib, "curl_slist_append", &curl->slist_append) &&
           Library_Find(lib, "curl_slist_free_all", &curl->slist_free_all) &&
           globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

}  // namespace

// The library stays open for the process: the transfers' threads may use it until the end.
const CurlLibrary* Curl_Library() { return Library_Load(kCurlLibrary, nullptr, nullptr, FindCurl); }
