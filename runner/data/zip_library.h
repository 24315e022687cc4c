#pragma once
// Debian's libzip, opened the first time an archive is unpacked rather than when the runner
// starts: it and what it brings (the crypto library above all, thousands of relocations bound at
// load) would otherwise be mapped and relocated at every start, for the few games that unpack.
#include <zip.h>

struct ZipLibrary {
    decltype(&zip_open) open;
    decltype(&zip_discard) discard;
    decltype(&zip_get_num_entries) get_num_entries;
    decltype(&zip_get_name) get_name;
    decltype(&zip_stat_init) stat_init;
    decltype(&zip_stat_index) stat_index;
    decltype(&zip_fopen_index) fopen_index;
    decltype(&zip_fread) fread;
    decltype(&zip_fclose) fclose;
    decltype(&zip_file_get_external_attributes) file_get_external_attributes;
};

// The library, opened once on first call from any thread; null when it is not installed or lacks
// an entry (an archive then cannot be opened).
const ZipLibrary* Zip_Library();
