#pragma once
// Debian's vorbisfile, opened the first time an Ogg Vorbis sound is decoded rather than when the
// runner starts: it and the two libraries it brings would otherwise be mapped and relocated at
// every start, and searched for every symbol the GL driver's load looks up, in games without one.
#include <vorbis/vorbisfile.h>

struct VorbisLibrary {
    decltype(&ov_open) open;
    decltype(&ov_open_callbacks) open_callbacks;
    decltype(&ov_info) info;
    decltype(&ov_read) read;
    decltype(&ov_time_seek) time_seek;
    decltype(&ov_pcm_seek) pcm_seek;
    decltype(&ov_raw_seek) raw_seek;
    decltype(&ov_pcm_tell) pcm_tell;
    decltype(&ov_pcm_total) pcm_total;
    decltype(&ov_streams) streams;
    decltype(&ov_clear) clear;
};

// The library, opened once on first call from any thread (the decoders' threads among them);
// null when it is not installed or lacks an entry (no Ogg sound can then be opened).
const VorbisLibrary* Vorbis_Library();
