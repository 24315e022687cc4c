#include "runner/data/zip_library.h"

#include "runner/core/library_symbol.h"

namespace {

// The library's own name on Debian, the one its package installs for programs.
constexpr const char* kZipLibrary = "libzip.so.4";

// The table's entries, found in the library.
bool FindZip(void* lib, ZipLibrary* zip)
{
    return Library_Find(lib, "zip_open", &zip->open) && Library_Find(lib, "zip_discard", &zip->discard) &&
           Library_Find(lib, "zip_get_num_entries", &zip->get_num_entries) &&
           Library_Find(lib, "zip_get_name", &zip->get_name) && Library_Find(lib, "zip_stat_init", &zip->stat_init) &&
           Library_Find(lib, "zip_stat_index", &zip->stat_index) &&
           Library_Find(lib, "zip_fopen_index", &zip->fopen_index) && Library_Find(lib, "zip_fread", &zip->fread) &&
           Library_Find(lib, "zip_fclose", &zip->fclose) &&
           Library_Find(lib, "zip_file_get_external_attributes", &zip->file_get_external_attributes);
}

}  // namespace

// The library stays open for the process: an unpacking may run on any thread until the end.
const ZipLibrary* Zip_Library() { return Library_Load(kZipLibrary, nullptr, nullptr, FindZip); }
