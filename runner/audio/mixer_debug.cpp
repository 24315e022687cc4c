/*
 * Draws one text row for each source that is playing, paused or stopped, followed by a bar for
 * each buffer in its queue. It walks the current context's source list and matches sources to the
 * voice table by number. All drawing goes through the caller's callbacks, which Page wraps so that
 * a missing one is skipped.
 */
#include "runner/audio/mixer_debug.h"

#include <cstdio>

#include "runner/audio/audio_voices.h"
#include "runner/audio/mixer_lock.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kOutline = 0x0FF00000;
constexpr uint32_t kMarker = 0xFFFF0000;

// Keeps a reference to the callbacks, so they must outlive the page. The outline colour is state
// that later Text calls use until it is changed again.
class Page {
public:
    explicit Page(const SOggOverlayCalls& calls) : m_calls(calls) {}

    void Text(float x, float y, uint32_t colour, const char* format, auto... args) const
    {
        // Longer text is cut to 255 characters.
        char line[256];
        std::snprintf(line, sizeof line, format, args...);
        if (m_calls.text) m_calls.text(m_calls.user, x, y, line, colour, m_outline);
    }
    void Rect(float x, float y, float w, float h, uint32_t colour) const
    {
        if (m_calls.rect) m_calls.rect(m_calls.user, x, y, w, h, colour);
    }
    float Width(const char* text) const { return m_calls.width ? float(m_calls.width(m_calls.user, text)) : 0.0f; }
    void Outline(uint32_t colour) { m_outline = colour; }

private:
    const SOggOverlayCalls& m_calls;
    uint32_t m_outline = kOutline;
};

// Sources in the initial state have never played: they get no row.
bool Shown(int32_t state, uint32_t* colour)
{
    switch (state) {
    case MIX_PLAYING:
        *colour = kWhite;
        return true;
    case MIX_PAUSED:
        *colour = 0xFF00FFFF;
        return true;
    case MIX_STOPPED:
        *colour = 0xFF0000FF;
        return true;
    default:
        return false;
    }
}

// The voice on the source: the voice table's slot is the source made for it at start-up.
bool VoicePresent(const ALsource* s)
{
    // Source ids start at 1 and slots at 0, so source 3 belongs to slot 2. For id 0 the
    // subtraction wraps, but the test of the id comes before the slot is used.
    const size_t slot = size_t(s->id) - 1;
    return s->id >= 1 && slot < playingsounds.size() && playingsounds[slot] && playingsounds[slot]->m_active;
}

}  // namespace

void VXAudioDrawDebug(const SOggOverlayCalls& calls)
{
    MixerCall call;
    if (!call.ctx) return;
    Page page(calls);
    // Columns are spaced by measured text. With widths 30, 50 and 80 they start at 10, 40, 70,
    // 100, 130, 180 and 340, and the queue bars at 420.
    const float w3 = page.Width("MMM"), w5 = page.Width("MMMMM"), w8 = page.Width("MMMMMMMM");
    const float h = calls.fontHeight;
    page.Text(10, 100, kWhite, "Audio Debug!");
    page.Text(10, 100 + h, kWhite, "Active Sources");
    float y = 100 + 2 * h;
    for (const ALsource* s = call.ctx->sourceHead; s; s = s->next) {
        uint32_t colour = 0;
        if (!Shown(s->state, &colour)) continue;
        // Without an active voice the row shows -1 and "none", even if the source still has a
        // buffer.
        const ALbuffer* current = VoicePresent(s) ? s->currentBuffer : nullptr;
        page.Text(10, y, colour, "%d", s->id);
        page.Text(10 + w3, y, colour, "%d", current ? current->id : -1);
        page.Text(10 + 2 * w3, y, colour, "%d", s->buffersProcessed);
        page.Text(10 + 3 * w3, y, colour, "%d", s->buffersQueued);
        // The gain used by the last mixed block, in 65536ths: 0.5 prints as 32768.
        page.Text(10 + 4 * w3, y, colour, "%d", int(s->gainAtLastMix * 65536.0f));
        page.Text(10 + 4 * w3 + w5, y, colour, "%-10s",
                  current ? (current->debugName ? current->debugName : "") : "none");
        page.Text(10 + 4 * w3 + w5 + 2 * w8, y, colour, "%08x", s->sampleOffset);
        float x = 10 + 4 * w3 + w5 + 3 * w8;
        // Bars are 100 wide with a gap of 5. A source playing a single buffer without a queue gets
        // none.
        for (const ALbuffer* b = s->queueHead; b; b = b->queueNext, x += 105) {
            page.Rect(x, y, 100, h, colour);
            page.Outline(0);
            page.Text(x + 40, y, kMarker, "%d", b->id);
            page.Outline(kOutline);
            // The marker shows the position within the current buffer: frame 11025 of 44100 lies
            // 25 along the bar. The frame count test avoids a division by zero.
            if (b == s->currentBuffer && b->frameCount > 0)
                page.Rect(x + float(s->sampleOffset) * 100.0f / float(b->frameCount), y, 1, h, kMarker);
        }
        y += h;
    }
}
