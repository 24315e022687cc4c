// Streams: Ogg files of the save folder, else of the game's files, played by the decoder threads.
// Names go through the runner's file sandbox (the hooks), so no name reaches outside those two.
#include <cstdlib>
#include <cstring>

#include "runner/audio/audio_buffer_sound.h"
#include "runner/audio/audio_group.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voices.h"
#include "runner/core/console.h"

namespace {

constexpr int kStreamPathSize = 2048;

bool FindStreamFile(const char* name, char* path)
{
    if (g_AudioHooks.savePath != nullptr && g_AudioHooks.savePath(name, path, kStreamPathSize)) return true;
    return g_AudioHooks.bundlePath != nullptr && g_AudioHooks.bundlePath(name, path, kStreamPathSize);
}

}  // namespace

int Audio_CreateStream(const char* name)
{
    if (!Audio_InUse() || name == nullptr) return -1;
    char path[kStreamPathSize] = {0};
    if (!FindStreamFile(name, path)) {
        dbg_csol->Output("audio_create_stream : could not file file '%s'\n", name);
        return -1;
    }
    auto* stream = new cAudio_Sound();
    stream->m_pFileName = strdup(path);
    stream->m_pResolvedPath = strdup(path);
    stream->m_streamed = true;
    stream->m_compressed = true;
    stream->m_mixerBuffer = 0;
    stream->m_channels = 1;
    stream->m_length = 0.0f;
    size_t slot = 0;
    while (slot < mStreamSounds.size() && mStreamSounds[slot] != nullptr) ++slot;
    if (slot == mStreamSounds.size()) mStreamSounds.push_back(stream);
    else mStreamSounds[slot] = stream;
    const int id = STREAM_SOUND_BASE + int(slot);
    dbg_csol->Output("create stream %d\n", id);
    return id;
}

int Audio_DestroyStream(int id)
{
    if (id < STREAM_SOUND_BASE || id >= BASE_SOUND_INDEX) {
        dbg_csol->Output("audio_destroy_stream : Invalid stream id: %d\n", id);
        return -1;
    }
    const size_t slot = size_t(id - STREAM_SOUND_BASE);
    if (slot >= mStreamSounds.size() || mStreamSounds[slot] == nullptr || mStreamSounds[slot]->m_destroyed) return -1;
    for (CNoise* v : playingsounds)
        if (v->m_active && v->m_soundId == id) Audio_StopSoundNoise(v, true);
    // The Ogg tick frees the record once no channel reads its file any more.
    mStreamSounds[slot]->m_destroyed = true;
    return 1;
}
