#include "runner/audio/vorbis_library.h"

#include "runner/core/console.h"
#include "runner/core/library_symbol.h"

namespace {

// The library's own name on Debian, the one its package installs for programs.
constexpr const char* kVorbisLibrary = "libvorbisfile.so.3";

// The table's entries, found in the library.
bool FindVorbis(void* lib, VorbisLibrary* ov)
{
    return Library_Find(lib, "ov_open", &ov->open) && Library_Find(lib, "ov_open_callbacks", &ov->open_callbacks) &&
           Library_Find(lib, "ov_info", &ov->info) && Library_Find(lib, "ov_read", &ov->read) &&
           Library_Find(lib, "ov_time_seek", &ov->time_seek) && Library_Find(lib, "ov_pcm_seek", &ov->pcm_seek) &&
           Library_Find(lib, "ov_raw_seek", &ov->raw_seek) && Library_Find(lib, "ov_pcm_tell", &ov->pcm_tell) &&
           Library_Find(lib, "ov_pcm_total", &ov->pcm_total) && Library_Find(lib, "ov_streams", &ov->streams) &&
           Library_Find(lib, "ov_clear", &ov->clear);
}

}  // namespace

// The library stays open for the process: a sound may be decoded on any thread until the end.
const VorbisLibrary* Vorbis_Library()
{
    return Library_Load(kVorbisLibrary, &rel_csol, "Ogg Vorbis sounds cannot be decoded", FindVorbis);
}
