#include "runner/audio/vorbis_library.h"

#include <dlfcn.h>

#include <mutex>

#include "runner/core/console.h"
#include "runner/core/library_symbol.h"

namespace {

// The library's own name on Debian, the one its package installs for programs.
constexpr const char* kVorbisLibrary = "libvorbisfile.so.3";

const VorbisLibrary* Open()
{
    // Kept open for the process: a sound may be decoded on any thread until the end.
    void* lib = dlopen(kVorbisLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        rel_csol->Output("Ogg Vorbis sounds cannot be decoded: %s\n", dlerror());
        return nullptr;
    }
    static VorbisLibrary ov;
    const bool found =
        Library_Find(lib, "ov_open", &ov.open) && Library_Find(lib, "ov_open_callbacks", &ov.open_callbacks) &&
        Library_Find(lib, "ov_info", &ov.info) && Library_Find(lib, "ov_read", &ov.read) &&
        Library_Find(lib, "ov_time_seek", &ov.time_seek) && Library_Find(lib, "ov_pcm_seek", &ov.pcm_seek) &&
        Library_Find(lib, "ov_raw_seek", &ov.raw_seek) && Library_Find(lib, "ov_pcm_tell", &ov.pcm_tell) &&
        Library_Find(lib, "ov_pcm_total", &ov.pcm_total) && Library_Find(lib, "ov_streams", &ov.streams) &&
        Library_Find(lib, "ov_clear", &ov.clear);
    if (!found) rel_csol->Output("Ogg Vorbis sounds cannot be decoded: %s lacks an entry\n", kVorbisLibrary);
    return found ? &ov : nullptr;
}

}  // namespace

const VorbisLibrary* Vorbis_Library()
{
    static std::once_flag s_opened;
    static const VorbisLibrary* s_ov = nullptr;
    std::call_once(s_opened, [] { s_ov = Open(); });
    return s_ov;
}
