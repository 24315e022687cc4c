#include "runner/gfx/gif_library.h"

#include <dlfcn.h>

#include <mutex>

#include "runner/core/console.h"
#include "runner/core/library_symbol.h"

namespace {

// The library's own name on Debian, the one its package installs for programs.
constexpr const char* kGifLibrary = "libgif.so.7";

const GifLibrary* OpenGif()
{
    // Kept open for the process: a GIF being written lives across frames until it is saved.
    void* lib = dlopen(kGifLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        rel_csol->Output("GIF images cannot be read or written: %s\n", dlerror());
        return nullptr;
    }
    static GifLibrary g;
    const bool found = Library_Find(lib, "DGifOpen", &g.DOpen) && Library_Find(lib, "DGifSlurp", &g.DSlurp) &&
                       Library_Find(lib, "DGifCloseFile", &g.DCloseFile) && Library_Find(lib, "EGifOpen", &g.EOpen) &&
                       Library_Find(lib, "EGifSpew", &g.ESpew) &&
                       Library_Find(lib, "EGifGCBToSavedExtension", &g.EGCBToSavedExtension) &&
                       Library_Find(lib, "GifMakeMapObject", &g.MakeMapObject) &&
                       Library_Find(lib, "GifFreeMapObject", &g.FreeMapObject) &&
                       Library_Find(lib, "GifAddExtensionBlock", &g.AddExtensionBlock) &&
                       Library_Find(lib, "GifMakeSavedImage", &g.MakeSavedImage) &&
                       Library_Find(lib, "GifFreeSavedImages", &g.FreeSavedImages);
    if (!found) rel_csol->Output("GIF images cannot be read or written: %s lacks an entry\n", kGifLibrary);
    return found ? &g : nullptr;
}

}  // namespace

const GifLibrary* Gif_Library()
{
    static std::once_flag s_opened;
    static const GifLibrary* s_g = nullptr;
    std::call_once(s_opened, [] { s_g = OpenGif(); });
    return s_g;
}
