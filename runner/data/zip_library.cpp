#include "runner/data/zip_library.h"

#include <dlfcn.h>

#include <mutex>

namespace {

// The library's own name on Debian, the one its package installs for programs.
constexpr const char* kZipLibrary = "libzip.so.4";

template <typename Fn>
bool Find(void* lib, const char* name, Fn* out)
{
    *out = reinterpret_cast<Fn>(dlsym(lib, name));
    return *out != nullptr;
}

const ZipLibrary* Open()
{
    // Kept open for the process: an unpacking may run on any thread until the end.
    void* lib = dlopen(kZipLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    static ZipLibrary zip;
    const bool found = Find(lib, "zip_open", &zip.open) && Find(lib, "zip_discard", &zip.discard) &&
                       Find(lib, "zip_get_num_entries", &zip.get_num_entries) &&
                       Find(lib, "zip_get_name", &zip.get_name) && Find(lib, "zip_stat_init", &zip.stat_init) &&
                       Find(lib, "zip_stat_index", &zip.stat_index) && Find(lib, "zip_fopen_index", &zip.fopen_index) &&
                       Find(lib, "zip_fread", &zip.fread) && Find(lib, "zip_fclose", &zip.fclose) &&
                       Find(lib, "zip_file_get_external_attributes", &zip.file_get_external_attributes);
    return found ? &zip : nullptr;
}

}  // namespace

const ZipLibrary* Zip_Library()
{
    static std::once_flag s_opened;
    static const ZipLibrary* s_zip = nullptr;
    std::call_once(s_opened, [] { s_zip = Open(); });
    return s_zip;
}
