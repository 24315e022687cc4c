#include "runner/script/utf8proc_library.h"

#include <dlfcn.h>

#include <mutex>

#include "runner/core/console.h"
#include "runner/core/library_symbol.h"

namespace {

// The library's own name on Debian, the one its package installs for programs.
constexpr const char* kUtf8procLibrary = "libutf8proc.so.2";

const Utf8procLibrary* OpenUtf8proc()
{
    // Kept open for the process: scripts may map case on any thread until the end.
    void* lib = dlopen(kUtf8procLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        rel_csol->Output("Unicode case maps and spaces are not available: %s\n", dlerror());
        return nullptr;
    }
    static Utf8procLibrary u;
    const bool found = Library_Find(lib, "utf8proc_category", &u.category) &&
                       Library_Find(lib, "utf8proc_tolower", &u.tolower) &&
                       Library_Find(lib, "utf8proc_toupper", &u.toupper);
    if (!found)
        rel_csol->Output("Unicode case maps and spaces are not available: %s lacks an entry\n", kUtf8procLibrary);
    return found ? &u : nullptr;
}

}  // namespace

const Utf8procLibrary* Utf8proc_Library()
{
    static std::once_flag s_opened;
    static const Utf8procLibrary* s_u = nullptr;
    std::call_once(s_opened, [] { s_u = OpenUtf8proc(); });
    return s_u;
}
