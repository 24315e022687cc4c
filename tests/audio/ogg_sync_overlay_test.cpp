// labels: audio ogg
// links: vx_oggencode
// The sync-group page of the performance overlay, against a recording of the overlay's text and
// rectangle calls: the header, the queue with its play marker, one line per channel that exists
// coloured by the group's state, and the timing strip of the last two seconds.
#include "tests/audio/ogg_fixture.h"

namespace {

// One recorded overlay call. The two lambdas in Draw fill it by position, so the member order
// matters: a text leaves w and h at 0, a rectangle leaves text empty.
struct Call {
    char kind;  // 't' text, 'r' rectangle
    float x, y, w, h;
    uint32_t colour;
    std::string text;
};

class OggSyncOverlayTest : public OggFixture {
protected:
    // Draws the page once and answers its calls in the order they were made. The callbacks capture
    // nothing, so that they convert to plain function pointers; the recording reaches them through
    // the user pointer.
    std::vector<Call> Draw(int64_t now = 0)
    {
        std::vector<Call> calls;
        SOggOverlayCalls c;
        c.user = &calls;
        c.fontHeight = 10;
        c.windowWidth = 1000;
        c.windowHeight = 600;
        c.now = now;
        c.text = [](void* user, float x, float y, const char* text, uint32_t colour, uint32_t outline) {
            // Checked inside the callback, so the opaque black outline is required of each text on
            // each page these tests draw.
            EXPECT_EQ(outline, 0xFF000000u);
            static_cast<std::vector<Call>*>(user)->push_back({'t', x, y, 0, 0, colour, text});
        };
        c.rect = [](void* user, float x, float y, float w, float h, uint32_t colour) {
            static_cast<std::vector<Call>*>(user)->push_back({'r', x, y, w, h, colour, ""});
        };
        COggAudio::SyncDrawDebug(c);
        return calls;
    }
    // Answers the first text that starts with the prefix, or null. The pointer leads into calls,
    // so the caller keeps that vector in a named variable; a temporary from Draw() would leave it
    // dangling.
    static const Call* Find(const std::vector<Call>& calls, const std::string& prefix)
    {
        for (const Call& c : calls)
            if (c.kind == 't' && c.text.rfind(prefix, 0) == 0) return &c;
        return nullptr;
    }
};

}  // namespace

TEST_F(OggSyncOverlayTest, PageOfAPlayingGroup)
{
    COggAudio::DebugSyncGroup(-1);
    EXPECT_TRUE(Draw().empty()) << "-1 hides the page";
    // No group exists yet, so id 3 names nothing: the page shrinks to the bare count, without the
    // debug and channel figures.
    COggAudio::DebugSyncGroup(3);
    std::vector<Call> none = Draw();
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].text, "Audio Sync Count 0");
    EXPECT_EQ(none[0].x, 10);
    EXPECT_EQ(none[0].y, 100);

    int a = Asset(Ramp(36000), SOUND_KIND_COMPRESSED, "long.ogg");
    int b = Asset(Ramp(12000), SOUND_KIND_COMPRESSED, "short.ogg");
    // Channels 1 to 31 play this sound, so its zero gain gives the page quiet channels beside the
    // audible channel 0.
    mSounds[size_t(b)]->m_gain = 0.0f;
    int id = COggAudio::Create_SyncThread(true);
    // 33 adds: the 33rd is refused and the page walks only the 32 channels that exist.
    COggAudio::Play_Sound(-1, mSounds[size_t(a)], true, 0, 1, id);
    for (int i = 1; i < 33; ++i) COggAudio::Play_Sound(-1, mSounds[size_t(b)], true, 0, 1, id);
    COggAudio::StartSyncGroup(id);
    COggAudio::DebugSyncGroup(id);
    Step(3);
    std::vector<Call> page = Draw();
    const Call* header = Find(page, "Audio Sync Count");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text, "Audio Sync Count 1 Debug 0, 32 channels, 0 fails");
    EXPECT_EQ(header->colour, 0xFFFFFFFFu);

    const Call* queued = Find(page, "2 buffers queued");
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(queued->y, 120);
    std::vector<Call> rects;
    for (const Call& c : page)
        if (c.kind == 'r') rects.push_back(c);
    ASSERT_EQ(rects.size(), 3u);
    int32_t offset = 0;
    // Nothing steps the device between Draw and this read, so the offset is the one the marker was
    // drawn from.
    alGetSourcei(COggAudio::SyncGroup(id)->Source(), MIX_SAMPLE_OFFSET, &offset);
    struct Rect {
        float x, w;
        uint32_t colour;
    };
    // Two bars of 100 pixels, 5 apart, stand for the queued blocks. A 16384-byte block of 16-bit
    // mono is 8192 frames, so the marker moves 100 pixels per block: at offset 4096 it stands at
    // 10 + 4096 * 200 / 16384 = 60.
    const Rect expected[] = {
        {10, 100, 0xFFFFFFFF}, {10 + float(offset) * 200.0f / 16384.0f, 1, 0xFF0000FF}, {115, 100, 0xFFFFFFFF}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(rects[i].x, expected[i].x) << i;
        EXPECT_EQ(rects[i].w, expected[i].w) << i;
        EXPECT_EQ(rects[i].y, 120) << i;
        EXPECT_EQ(rects[i].h, 10) << i;
        EXPECT_EQ(rects[i].colour, expected[i].colour) << i;
    }

    std::vector<const Call*> lines;
    for (const Call& c : page)
        if (c.text.rfind("Channel ", 0) == 0) lines.push_back(&c);
    ASSERT_EQ(lines.size(), 32u);
    // The group's position runs on past the end of a stream; the line shows it wrapped to the
    // channel's own length, here 36000 frames.
    const long long position = COggAudio::SyncGroup(id)->Position();
    char want[256];
    std::snprintf(want, sizeof want, "Channel 0 : long.ogg : 36000 bytes 1 channels 48000 hz synclen 36000 (%lld)",
                  position % 36000);
    EXPECT_EQ(lines[0]->text, want);
    EXPECT_EQ(lines[0]->y, 140);
    EXPECT_EQ(lines[0]->colour, 0xFF00FF00u) << "playing and heard";
    EXPECT_EQ(lines[1]->y, 150);
    EXPECT_EQ(lines[1]->colour, 0xFF0000FFu) << "playing, but below 0.01";
    EXPECT_EQ(lines[31]->text.rfind("Channel 31 : short.ogg", 0), 0u);

    struct State {
        const char* what;
        void (*change)(int);
        uint32_t colour;
    };
    // The rows run in order on one group, so the stop is applied to a group that is already
    // paused.
    const State states[] = {
        {"paused", COggAudio::PauseSyncGroup, 0xFFFF0000},
        {"stopped", COggAudio::StopSyncGroup, 0xFFFF00FF},
    };
    for (const State& s : states) {
        s.change(id);
        // Gives the group a pass to act on the request before the page is drawn.
        Step();
        const std::vector<Call> drawn = Draw();
        const Call* line = Find(drawn, "Channel 0");
        ASSERT_NE(line, nullptr) << s.what;
        EXPECT_EQ(line->colour, s.colour) << s.what;
    }
}

// The group has no channels and is never started, so no buffer bars are drawn and the one
// rectangle left is the timing event.
TEST_F(OggSyncOverlayTest, TimingStripOfTheLastTwoSeconds)
{
    int id = COggAudio::Create_SyncThread(true);
    COggAudio::DebugSyncGroup(id);
    COggSyncThread* group = COggAudio::SyncGroup(id);
    const int64_t now = 10000000;
    AddTimingEvent(group, 0xFF112233, now - 3000000, now - 2500000);  // over 2 s ago: dropped
    AddTimingEvent(group, 0xFF445566, now - 1000000, now - 600000);
    std::vector<Call> rects;
    for (const Call& c : Draw(now))
        if (c.kind == 'r') rects.push_back(c);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].colour, 0xFF445566u);
    // Times are in microseconds and the strip ends at x = 990, which is now. Two seconds span 1000
    // pixels, so an event that began 1 s ago starts 500 pixels to the left, at 490, and its 400000
    // us are 200 wide.
    EXPECT_FLOAT_EQ(rects[0].x, 1000 - 10 - 500);
    EXPECT_FLOAT_EQ(rects[0].w, 200);
    EXPECT_EQ(rects[0].y, 550);
    EXPECT_EQ(rects[0].h, 10);
}
