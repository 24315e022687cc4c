#include "runner/script/pcre_library.h"

#include "runner/core/console.h"
#include "runner/core/library_symbol.h"

namespace {

// The library's own name on Debian, the one its package installs for programs.
constexpr const char* kPcreLibrary = "libpcre.so.3";

// The table's entries, found in the library.
bool FindPcre(void* lib, PcreLibrary* p)
{
    return Library_Find(lib, "pcre_compile", &p->compile) && Library_Find(lib, "pcre_study", &p->study) &&
           Library_Find(lib, "pcre_exec", &p->exec) && Library_Find(lib, "pcre_fullinfo", &p->fullinfo) &&
           Library_Find(lib, "pcre_get_substring", &p->get_substring) &&
           Library_Find(lib, "pcre_free_substring", &p->free_substring) && Library_Find(lib, "pcre_free", &p->free) &&
           Library_Find(lib, "pcre_callout", &p->callout);
}

}  // namespace

// The library stays open for the process: compiled patterns live until the collector frees them.
const PcreLibrary* Pcre_Library()
{
    return Library_Load(kPcreLibrary, &rel_csol, "Regular expressions are not available", FindPcre);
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
