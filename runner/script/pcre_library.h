#pragma once
// Debian's PCRE, opened the first time a script compiles a regular expression rather than when
// the runner starts: linked, it was mapped and relocated at every start and searched for every
// symbol the GL driver's load looks up, in games that never use one.
#include <pcre.h>

#include <string>

struct PcreLibrary {
    decltype(&pcre_compile) compile;
    decltype(&pcre_study) study;
    decltype(&pcre_exec) exec;
    decltype(&pcre_fullinfo) fullinfo;
    decltype(&pcre_get_substring) get_substring;
    decltype(&pcre_free_substring) free_substring;
    // The library's own variables: the release it was built with, and the callout it calls.
    decltype(pcre_free)* free;
    decltype(pcre_callout)* callout;
};

// The library, opened once on first call from any thread; null when it is not installed or lacks
// an entry (no pattern can then be compiled).
const PcreLibrary* Pcre_Library();

// Capture j of the last match of `subject` (vector and pairs as the search answered them) into
// `out`; false when the capture took no part in the match.
bool Pcre_Capture(const char* subject, const int* vector, int pairs, int j, std::string* out);
