#include "runner/gfx/jpeg_library.h"

#include <dlfcn.h>

#include <mutex>

#include "runner/core/console.h"
#include "runner/core/library_symbol.h"

namespace {

// The library's own name on Debian, the one its package installs for programs.
constexpr const char* kJpegLibrary = "libjpeg.so.62";

const JpegLibrary* OpenJpeg()
{
    // Kept open for the process: images may be decoded on any thread until the end.
    void* lib = dlopen(kJpegLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        rel_csol->Output("JPEG images cannot be decoded: %s\n", dlerror());
        return nullptr;
    }
    static JpegLibrary j;
    const bool found = Library_Find(lib, "jpeg_std_error", &j.std_error) &&
                       Library_Find(lib, "jpeg_CreateDecompress", &j.CreateDecompress) &&
                       Library_Find(lib, "jpeg_mem_src", &j.mem_src) &&
                       Library_Find(lib, "jpeg_read_header", &j.read_header) &&
                       Library_Find(lib, "jpeg_start_decompress", &j.start_decompress) &&
                       Library_Find(lib, "jpeg_read_scanlines", &j.read_scanlines) &&
                       Library_Find(lib, "jpeg_finish_decompress", &j.finish_decompress) &&
                       Library_Find(lib, "jpeg_destroy_decompress", &j.destroy_decompress);
    if (!found) rel_csol->Output("JPEG images cannot be decoded: %s lacks an entry\n", kJpegLibrary);
    return found ? &j : nullptr;
}

}  // namespace

const JpegLibrary* Jpeg_Library()
{
    static std::once_flag s_opened;
    static const JpegLibrary* s_j = nullptr;
    std::call_once(s_opened, [] { s_j = OpenJpeg(); });
    return s_j;
}
