#include "runner/platform/sdl_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

// The library's own name on Debian, the one its package installs for programs.
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

std::string s_error;

const SdlLibrary* Open()
{
    // Kept open for the process: the GL driver SDL loads, its threads and the devices' callbacks
    // live as long, and the leak checker can still place what they keep.
    // Bound lazily, as the loader binds a linked library: bound now, the calls of SDL's four dozen
    // libraries that the runner never reaches would be bound at every start.
    void* lib = dlopen(kSdlLibrary, RTLD_LAZY | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        s_error = why ? why : kSdlLibrary;
        return nullptr;
    }
    static SdlLibrary sdl;
    const char* missing = nullptr;
#define VX_SDL_FIND(name)                                                      \
    sdl.name = reinterpret_cast<decltype(sdl.name)>(dlsym(lib, "SDL_" #name)); \
    if (!sdl.name && !missing) missing = "SDL_" #name;
    VX_SDL_FUNCTIONS(VX_SDL_FIND)
#undef VX_SDL_FIND
    if (missing) {
        s_error = std::string(kSdlLibrary) + " has no " + missing + ", which the runner calls";
        return nullptr;
    }
    return &sdl;
}

}  // namespace

const SdlLibrary* Sdl_Library()
{
    static std::once_flag s_opened;
    static const SdlLibrary* s_sdl = nullptr;
    std::call_once(s_opened, [] { s_sdl = Open(); });
    return s_sdl;
}

const char* Sdl_LoadError()
{
    Sdl_Library();
    return s_error.c_str();
}

const SdlLibrary& Sdl()
{
    const SdlLibrary* sdl = Sdl_Library();
    if (!sdl) {
        std::fprintf(stderr, "Error: SDL2 could not be loaded: %s\n", s_error.c_str());
        std::exit(EXIT_FAILURE);
    }
    return *sdl;
}
