#include "runner/gfx/gif_library.h"

#include "runner/core/console.h"
#include "runner/core/library_symbol.h"

namespace {

// The library's own name on Debian, the one its package installs for programs.
constexpr const char* kGifLibrary = "libgif.so.7";

// The table's entries, found in the library.
bool FindGif(void* lib, GifLibrary* g)
{
    return Library_Find(lib, "DGifOpen", &g->DOpen) && Library_Find(lib, "DGifSlurp", &g->DSlurp) &&
           Library_Find(lib, "DGifCloseFile", &g->DCloseFile) && Library_Find(lib, "EGifOpen", &g->EOpen) &&
           Library_Find(lib, "EGifSpew", &g->ESpew) &&
           Library_Find(lib, "EGifGCBToSavedExtension", &g->EGCBToSavedExtension) &&
           Library_Find(lib, "GifMakeMapObject", &g->MakeMapObject) &&
           Library_Find(lib, "GifFreeMapObject", &g->FreeMapObject) &&
           Library_Find(lib, "GifAddExtensionBlock", &g->AddExtensionBlock) &&
           Library_Find(lib, "GifMakeSavedImage", &g->MakeSavedImage) &&
           Library_Find(lib, "GifFreeSavedImages", &g->FreeSavedImages);
}

}  // namespace

// The library stays open for the process: a GIF being written lives across frames until it is saved.
const GifLibrary* Gif_Library()
{
    return Library_Load(kGifLibrary, &rel_csol, "GIF images cannot be read or written", FindGif);
}
