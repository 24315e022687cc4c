#pragma once
// Debian's libcurl, opened the first time a transfer is made rather than when the runner starts:
// it and the two dozen libraries it brings (TLS, Kerberos, LDAP, SSH) would otherwise be mapped and
// relocated at every start, most of a game's start before its own code runs, for the few games
// that make HTTP requests.
#include <curl/curl.h>

struct CurlLibrary {
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
};

// The library, opened and initialised once on first call from any thread; null when it is not
// installed or lacks an entry (the transfer then fails with "no HTTP client available").
const CurlLibrary* Curl_Library();
