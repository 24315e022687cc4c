// The sync-group page of the performance overlay and the timing strip under it: what a group
// plays, its queue with the play position, and each stream's place in its own loop.
#include <cinttypes>
#include <cstdio>
#include <list>

#include "runner/audio/audio_ogg.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/mixer.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kOutline = 0xFF000000;

// One bar of the strip. Both times are on the clock of calls.now, and 2000 of its units make one
// of the 1000 steps that span the window.
struct TimingEvent {
    uint32_t colour;
    int64_t start, end;
};
// Shared by every group, guarded by the lock of the group passed in.
std::list<TimingEvent> g_head;

void Text(const SOggOverlayCalls& calls, float x, float y, uint32_t colour, const char* text)
{
    // An overlay that supplies no text callback gets no text and the page carries on; Rect treats
    // its own callback the same way.
    if (calls.text) calls.text(calls.user, x, y, text, colour, kOutline);
}

void Rect(const SOggOverlayCalls& calls, float x, float y, float w, float h, uint32_t colour)
{
    if (calls.rect) calls.rect(calls.user, x, y, w, h, colour);
}

}  // namespace

void AddTimingEvent(COggSyncThread* group, uint32_t colour, int64_t start, int64_t end)
{
    MutexGuard guard(group->GroupLock());
    g_head.push_front({colour, start, end});
}

void UpdateTimingEvents(COggSyncThread* group, int64_t now)
{
    MutexGuard guard(group->GroupLock());
    // The limit matches the drawing scale: 2000000 / 2000 is 1000 steps, the full window width, so
    // a bar is dropped about when its right end passes the left edge.
    g_head.remove_if([now](const TimingEvent& e) { return e.end < now - 2000000; });
}

void DrawTimingEvents(COggSyncThread* group, const SOggOverlayCalls& calls)
{
    MutexGuard guard(group->GroupLock());
    const float scale = calls.windowWidth / 1000.0f;
    for (const TimingEvent& e : g_head) {
        // The division by 2000 is in integers, so bars move in whole steps. In a window 1000 wide,
        // an event begun 500000 ago starts at 1000 - 10 - 250 = 740; one lasting 10000 is 5 wide,
        // and one shorter than 2000 has no width.
        const float x = calls.windowWidth - 10.0f - float((calls.now - e.start) / 2000) * scale;
        Rect(calls, x, calls.windowHeight - 50.0f, float((e.end - e.start) / 2000) * scale, calls.fontHeight, e.colour);
    }
}

// Id -1 switches the page off. An id without a live group still shows the slot count, so the page
// stays usable while groups come and go.
void COggAudio::SyncDrawDebug(const SOggOverlayCalls& calls)
{
    const int id = DebugSyncGroupId();
    if (id == -1) return;
    char line[512];
    COggSyncThread* group = SyncGroup(id);
    if (group == nullptr) {
        std::snprintf(line, sizeof line, "Audio Sync Count %d", UsedSyncSlots());
        Text(calls, 10, 100, kWhite, line);
        return;
    }
    const float h = calls.fontHeight;
    std::snprintf(line, sizeof line, "Audio Sync Count %d Debug %d, %d channels, %d fails", UsedSyncSlots(), id,
                  group->ChannelsInUse(), group->Underruns());
    Text(calls, 10, 100, kWhite, line);

    float y = 100 + 2 * h;
    const uint32_t source = group->Source();
    int32_t queued = 0, offset = 0, state = 0;
    alGetSourcei(source, MIX_BUFFERS_QUEUED, &queued);
    alGetSourcei(source, MIX_SAMPLE_OFFSET, &offset);
    alGetSourcei(source, MIX_SOURCE_STATE, &state);
    SOggChannel* first = group->Channel(0);
    cAudio_Sound* firstSound = nullptr;
    {
        MutexGuard guard(group->GroupLock());
        firstSound = first ? first->m_pendingSound : nullptr;
    }
    if (queued > 0) {
        const int c = firstSound ? firstSound->m_channels : 1;
        Rect(calls, 10, y, 100, h, kWhite);
        // The offset counts sample frames; 2 bytes times the channels makes it bytes, and 16384
        // bytes span the 100 units of the box. In stereo, offset 2048 is 8192 bytes and puts the
        // marker at 10 + 50.
        Rect(calls, 10 + float(offset) * 100.0f * 2.0f * float(c) / 16384.0f, y, 1, h, 0xFF0000FF);
        // Starts at 1 because the first box is already drawn with the marker in it; the step of
        // 105 leaves a gap of 5 between boxes.
        for (int k = 1; k < queued; ++k) Rect(calls, 10 + 105.0f * float(k), y, 100, h, kWhite);
        std::snprintf(line, sizeof line, "%d buffers queued", int(queued));
        Text(calls, 10, y, kWhite, line);
    }

    // Only channels that exist: the count in use never passes the capacity.
    const int channels = std::min(group->ChannelsInUse(), group->Capacity());
    float lineY = y + 2 * h;
    for (int k = 0; k < channels; ++k, lineY += h) {
        SOggChannel* ch = group->Channel(k);
        cAudio_Sound* sound = nullptr;
        {
            MutexGuard guard(group->GroupLock());
            sound = ch->m_pendingSound;
        }
        // A rate below 1 means the sound's details are not worked out yet, and the line below
        // prints them.
        if (sound != nullptr && sound->m_sampleRate < 1) CalcSoundInfo(sound);
        const int64_t length = ch->m_length.load(std::memory_order_relaxed);
        // The whole || is the condition of the ?:, so a source that has not started, or a length
        // of INT64_MAX, shows 0 bytes; the synclen field still prints the raw length.
        const long long total = state == MIX_INITIAL || length == INT64_MAX ? 0 : (long long)length;
        // The last number is the group's position within this stream's loop: position 2500 with
        // length 1000 gives 500. A length of 0 must not reach the modulo.
        std::snprintf(line, sizeof line, "Channel %d : %s : %lld bytes %d channels %d hz synclen %lld (%lld)", k,
                      sound && sound->m_pFileName ? sound->m_pFileName : "NULL", total, sound ? sound->m_channels : 1,
                      sound ? sound->m_sampleRate : 44100, (long long)length,
                      (long long)(length > 0 ? group->Position() % length : 0));
        // The source state decides before the gain does: this first colour remains only for a
        // source in none of the three states whose sound is missing or has a gain of 0.01 or less.
        uint32_t colour = 0xFF0000FF;
        if (state == MIX_PAUSED) colour = 0xFFFF0000;
        else if (state == MIX_STOPPED) colour = 0xFFFF00FF;
        else if (state == MIX_INITIAL) colour = 0xFF00FFFF;
        else if (sound && sound->m_gain > 0.01f) colour = 0xFF00FF00;
        Text(calls, 10, lineY, colour, line);
    }
    // Expired events go before the drawing walks the list. Each call takes the group's lock
    // itself.
    UpdateTimingEvents(group, calls.now);
    DrawTimingEvents(group, calls);
}

void OggAudioSyncDrawDebug(const SOggOverlayCalls& calls) { COggAudio::SyncDrawDebug(calls); }
