#include "runner/script/utf8proc_library.h"

#include "runner/core/console.h"
#include "runner/core/library_symbol.h"

namespace {

// The library's own name on Debian, the one its package installs for programs.
constexpr const char* kUtf8procLibrary = "libutf8proc.so.2";

// The table's entries, found in the library.
bool FindUtf8proc(void* lib, Utf8procLibrary* u)
{
    return Library_Find(lib, "utf8proc_category", &u->category) && Library_Find(lib, "utf8proc_tolower", &u->tolower) &&
           Library_Find(lib, "utf8proc_toupper", &u->toupper);
}

}  // namespace

// The library stays open for the process: scripts may map case on any thread until the end.
const Utf8procLibrary* Utf8proc_Library()
{
    return Library_Load(kUtf8procLibrary, &rel_csol, "Unicode case maps and spaces are not available", FindUtf8proc);
}
