#include "runner/script/pcre_library.h"

#include <dlfcn.h>

#include <mutex>

#include "runner/core/console.h"
#include "runner/core/library_symbol.h"

namespace {

// The library's own name on Debian, the one its package installs for programs.
constexpr const char* kPcreLibrary = "libpcre.so.3";

const PcreLibrary* OpenPcre()
{
    // Kept open for the process: compiled patterns live until the collector frees them.
    void* lib = dlopen(kPcreLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        rel_csol->Output("Regular expressions are not available: %s\n", dlerror());
        return nullptr;
    }
    static PcreLibrary p;
    const bool found = Library_Find(lib, "pcre_compile", &p.compile) && Library_Find(lib, "pcre_study", &p.study) &&
                       Library_Find(lib, "pcre_exec", &p.exec) && Library_Find(lib, "pcre_fullinfo", &p.fullinfo) &&
                       Library_Find(lib, "pcre_get_substring", &p.get_substring) &&
                       Library_Find(lib, "pcre_free_substring", &p.free_substring) &&
                       Library_Find(lib, "pcre_free", &p.free) && Library_Find(lib, "pcre_callout", &p.callout);
    if (!found) rel_csol->Output("Regular expressions are not available: %s lacks an entry\n", kPcreLibrary);
    return found ? &p : nullptr;
}

}  // namespace

const PcreLibrary* Pcre_Library()
{
    static std::once_flag s_opened;
    static const PcreLibrary* s_p = nullptr;
    std::call_once(s_opened, [] { s_p = OpenPcre(); });
    return s_p;
}

bool Pcre_Capture(const char* subject, const int* vector, int pairs, int j, std::string* out)
{
    const PcreLibrary* p = Pcre_Library();
    const char* sub = nullptr;
    if (!p || p->get_substring(subject, const_cast<int*>(vector), pairs, j, &sub) < 0) return false;
    *out = sub;
    p->free_substring(sub);
    return true;
}
