#pragma once
// Debian's utf8proc, opened the first time a script maps a string's case or reads a number past
// an ASCII space rather than when the runner starts: linked, it was mapped and relocated at every
// start and searched for every symbol the GL driver's load looks up, in games that never ask.
#include <utf8proc.h>

struct Utf8procLibrary {
    decltype(&utf8proc_category) category;
    decltype(&utf8proc_tolower) tolower;
    decltype(&utf8proc_toupper) toupper;
};

// The library, opened once on first call from any thread; null when it is not installed or lacks
// an entry (case maps then leave every code point as it is, and no code point past ASCII is a
// space).
const Utf8procLibrary* Utf8proc_Library();
