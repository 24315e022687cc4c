// Ogg Vorbis files of rendered PCM, every frame kept: the stream's last granule position is the
// exact frame count, so a loop decodes to its musical length to the sample.
#pragma once

#include <string>

#include "tools/songrender/synth.h"

namespace songrender {

bool WriteOggVorbis(const std::string& path, const Stereo& pcm, float quality, std::string* error);

}  // namespace songrender
