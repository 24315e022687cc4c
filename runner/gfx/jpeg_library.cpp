#include "runner/gfx/jpeg_library.h"

#include "runner/core/console.h"
#include "runner/core/library_symbol.h"

namespace {

// The library's own name on Debian, the one its package installs for programs.
constexpr const char* kJpegLibrary = "libjpeg.so.62";

// The table's entries, found in the library.
bool FindJpeg(void* lib, JpegLibrary* j)
{
    return Library_Find(lib, "jpeg_std_error", &j->std_error) &&
           Library_Find(lib, "jpeg_CreateDecompress", &j->CreateDecompress) &&
           Library_Find(lib, "jpeg_mem_src", &j->mem_src) && Library_Find(lib, "jpeg_read_header", &j->read_header) &&
           Library_Find(lib, "jpeg_start_decompress", &j->start_decompress) &&
           Library_Find(lib, "jpeg_read_scanlines", &j->read_scanlines) &&
           Library_Find(lib, "jpeg_finish_decompress", &j->finish_decompress) &&
           Library_Find(lib, "jpeg_destroy_decompress", &j->destroy_decompress);
}

}  // namespace

// The library stays open for the process: images may be decoded on any thread until the end.
const JpegLibrary* Jpeg_Library()
{
    return Library_Load(kJpegLibrary, &rel_csol, "JPEG images cannot be decoded", FindJpeg);
}
