#include "runner/audio/audio_ogg_least.h"

#include "runner/core/console.h"

int32_t COggAudio::DecompressOgg(const uint8_t*, uint32_t)
{
    dbg_csol->Output("Ogg Vorbis data cannot be decoded yet\n");
    return 0;
}
