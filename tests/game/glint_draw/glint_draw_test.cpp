// The typewriter steps of glint_draw on a game of its own, headless in the real runner with the
// fixed clock and the game's label font: reveals and the in-line event walk, typing sounds on the
// pull device, and the text shader's uniforms, read back through a probe that stands in the text
// shader's place and paints them into pixels. The game's scripts record what the typewriter calls
// them with.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/text/glint_layout.h"
#include "tests/game/game_harness.h"
#include "tests/game/glint_script_values.h"
#include "tests/game/glint_draw/draw_test_log.h"
#include "tests/game/script_outcome.h"

namespace {

using game_harness::Harness;
using game_harness::Outcome;
using game_harness::RunScript;
using kvl::Value;
using namespace glint;
using namespace glint_test;

// One game and one surface serve the whole suite: SetUpTestSuite makes them, and each test draws
// on the same surface, so a test that needs a known background has to clear it itself.
Harness* s_game = nullptr;
Value s_surface;
// Only row 0 is read back: 36 values at four channels to a pixel take up the first 9 of the 16
// columns.
constexpr int kProbeWidth = 16, kProbeHeight = 4;

Value Script(int s) { return Value(kFunctionIdScriptBase + s); }
Value Now() { return Global(var::current_time); }

// The window array holds more than one head over time, and the position says which slot is
// current. After a released pause or a finished delay the position is 2, so reading slot 0 would
// give the old head.
double Head(const Value& state)
{
    return Num(Slot(Slot(state, typewriter_window), kvl::Int(Slot(state, typewriter_window_position))));
}

// What the game's scripts were called with since the last read, as "event x@1 character@0".
std::string TakeLog()
{
    std::string out;
    for (const draw_test::Call& c : draw_test::Log()) {
        if (!out.empty()) out += ' ';
        out += c.script + (c.argument.empty() ? "" : " " + c.argument) + "@";
        char n[32];
        std::snprintf(n, sizeof n, "%g", c.position);
        out += n;
    }
    draw_test::Log().clear();
    return out;
}

// glint_draw onto the probe's surface, its script error caught.
Value Draw(const Value& text, const char* name = nullptr)
{
    Call("surface_set_target", {s_surface});
    Outcome o = name ? RunScript(scr::glint_draw, {Value(0), Value(0), text, Value(name)})
                     : RunScript(scr::glint_draw, {Value(0), Value(0), text});
    Call("surface_reset_target");
    EXPECT_EQ(o.error, "");
    return o.result;
}

// Elements stay cached by their string between tests, since nothing here flushes them. Each case
// therefore needs a text of its own, or it would start from the typewriter state an earlier case
// left.
class GlintDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_game = new Harness;
        // Audio has to be asked for before Start; the typing sound test reads real sound lengths
        // and voices.
        s_game->PlayAudio();
        ASSERT_TRUE(s_game->Start()) << s_game->Error();
        Outcome init = RunScript(scr::glint_init, {Value("data/fonts/"), Value("font1"), kvl::Bool(true)});
        ASSERT_EQ(init.error, "") << s_game->Console();
        for (const char* name : {"ev"})
            ASSERT_EQ(RunScript(scr::glint_add_autotype_event, {Value(name), Script(scr::draw_test_event)}).error, "");
        ASSERT_EQ(RunScript(scr::glint_add_autotype_event, {Value("stop"), Script(scr::draw_test_pause)}).error, "");
        s_surface = Call("surface_create", {Value(kProbeWidth), Value(kProbeHeight)});
    }
    static void TearDownTestSuite()
    {
        // The surface goes first, because freeing it is a call into the game that the next line
        // ends.
        Call("surface_free", {s_surface});
        delete s_game;
        s_game = nullptr;
    }
    void SetUp() override
    {
        RunScript(scr::glint_reset);
        // Throws away calls logged by the test before, which would otherwise show up in this
        // test's first step.
        TakeLog();
    }
    // Looks for a sanitizer report in the console text, so a memory error fails the test even when
    // the values it checked were right.
    void TearDown() override { EXPECT_EQ(s_game->Console().find("ERROR: AddressSanitizer"), std::string::npos); }
};

// One table over fade-ins from character 0: after each step, where the head stands, how far the
// events have been examined and which scripts ran.
TEST_F(GlintDraw, RevealsAndTheEventWalk)
{
    // kRelease and kSkip only change the state and read it back through glint_cache; the others
    // draw. Apart from kNextFrame no step moves the game's frame, so plain draws show that the
    // reveal advances per draw.
    enum Op { kDraw, kDrawTwice, kNextFrame, kRelease, kSkip, kDrawOther };
    struct Step {
        Op op;
        // The head moves by the speed, while last is the whole character up to which events were
        // examined, -1 before the first draw. In the first case heads 0.5 and 1 both examine up to
        // 1; head 1.5 rounds up to 2 and so runs the event at 1.
        double head, last;  // of the state drawn
        const char* log;
    };
    struct Case {
        const char* label;
        const char* text;
        double speed;
        std::vector<Step> steps;
    } cases[] = {
        {"speed 0.5: targets 1, 1, 2",
         "a[ev,x]bcd",
         0.5,
         {{kDraw, 0.5, 1, ""}, {kDraw, 1, 1, ""}, {kDraw, 1.5, 2, "event x@1"}, {kDraw, 2, 2, ""}}},
        {"a pause at 0 holds the head at 1 until released",
         "[pause]abcd",
         0.5,
         {{kDraw, 1, 0, ""}, {kDraw, 1, 0, ""}, {kRelease, 1, 0, ""}, {kDraw, 1.5, 2, ""}}},
        {"an event's script pauses", "a[stop]bcd", 1, {{kDraw, 1, 1, ""}, {kDraw, 1, 1, "pause@1"}, {kDraw, 1, 1, ""}}},
        {"a skip runs the scripts ahead, pause and delay without effect, the callback once",
         "a[ev,one]b[pause]c[delay]d[ev,two]e",
         0.5,
         {{kSkip, 6, -1, ""}, {kDraw, 6, 6, "event one@1 event two@4 character@5"}, {kDraw, 6, 6, ""}}},
        {"two states of one element: the other, never started, moves nothing and fires nothing",
         "a[ev,s]b",
         1,
         {{kDrawOther, 0, -1, ""}, {kDraw, 1, 1, ""}, {kDraw, 2, 2, "event s@1"}, {kDrawOther, 0, -1, ""}}},
        {"drawn twice a frame: the reveal moves twice",
         "abcd",
         0.5,
         {{kDrawTwice, 1, 1, ""}, {kNextFrame, 1.5, 2, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Value text(c.text);
        ASSERT_EQ(RunScript(scr::glint_autotype_fade_in, {text, Value(c.speed), Value(2), kvl::Bool(false)}).error, "");
        // Matches the skip case alone, since the other pause text continues with "a". Elsewhere
        // the per-character script would add its own entries to the expected logs.
        if (std::string(c.text).find("[pause]c") != std::string::npos)
            RunScript(scr::glint_autotype_function, {text, Script(scr::draw_test_character)});
        for (size_t k = 0; k < c.steps.size(); ++k) {
            const Step& st = c.steps[k];
            SCOPED_TRACE("step " + std::to_string(k));
            Value e;
            const char* name = "default";
            switch (st.op) {
            case kDraw:
                e = Draw(text);
                break;
            case kDrawTwice:
                Draw(text), e = Draw(text);
                break;
            case kNextFrame:
                s_game->Step(), e = Draw(text);
                break;
            case kRelease:
                RunScript(scr::glint_autotype_set_pause, {text, kvl::Bool(false)});
                e = RunScript(scr::glint_cache, {text}).result;
                // Releasing moves the position to 2 with the head carried over at 1, so the next
                // draw at speed 0.5 gives 1.5.
                EXPECT_EQ(Num(Slot(State(e), typewriter_window_position)), 2) << "a new window";
                break;
            case kSkip:
                RunScript(scr::glint_autotype_skip, {text});
                e = RunScript(scr::glint_cache, {text}).result;
                break;
            case kDrawOther:
                // The assignment in the argument also redirects the State lookup after the switch,
                // so the values compared are those of the state just drawn.
                e = Draw(text, name = "other");
                break;
            }
            const Value s = State(e, name);
            EXPECT_EQ(Head(s), st.head);
            EXPECT_EQ(Num(Slot(s, typewriter_last_character)), st.last);
            EXPECT_EQ(TakeLog(), st.log);
        }
        Value e = RunScript(scr::glint_cache, {text}).result;
        if (std::string(c.text) == "[pause]abcd") {
            // Event 0 has to stay marked as done, otherwise the walk would meet the same pause
            // again after the release.
            EXPECT_FALSE(kvl::Truthy(Slot(State(e), typewriter_paused)));
            EXPECT_TRUE(kvl::Truthy(Slot(Slot(State(e), typewriter_events_done), 0)));
        }
        if (std::string(c.text).find("[pause]c") != std::string::npos) {
            EXPECT_FALSE(kvl::Truthy(Slot(State(e), typewriter_paused))) << "skipped: the pause has no effect";
            EXPECT_FALSE(kvl::Truthy(Slot(State(e), typewriter_delay_active)));
            // The four events are one, pause, delay and two. All count as done after the skip,
            // including the two that had no effect.
            for (int i = 0; i < 4; ++i) EXPECT_TRUE(kvl::Truthy(Slot(Slot(State(e), typewriter_events_done), i))) << i;
        }
    }

    // The animation time moves once a frame however often the text is drawn.
    const Value twice("twice a frame");
    Value e = Draw(twice);
    const double t0 = Num(Slot(State(e), typewriter_time));
    Draw(twice);
    // No frame passed between these two draws, so the second leaves the time alone, unlike the
    // reveal, which moves with each draw.
    EXPECT_EQ(Num(Slot(State(e), typewriter_time)), t0);
    s_game->Step();
    Draw(twice);
    Draw(twice);
    EXPECT_EQ(Num(Slot(State(e), typewriter_time)), t0 + 1);
}

// A delay holds the head from the event until the clock passes its end (450 ms without an
// argument), then the head moves on in a new window.
TEST_F(GlintDraw, DelaysHoldTheRevealOnTheFixedClock)
{
    struct Case {
        const char* text;
        double wait;
    } cases[] = {{"a[delay]bcd", 450}, {"a[delay,1000]bcd", 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Value text(c.text);
        RunScript(scr::glint_autotype_fade_in, {text, Value(1), Value(0), kvl::Bool(false)});
        // The first draw brings the head to 1 without reaching the event behind the first
        // character; the second draw, in the same frame, meets the delay. That is why the clock
        // read between them is the delay's start.
        Draw(text);
        const double at = Num(Now());
        Value e = Draw(text);
        Value s = State(e);
        ASSERT_TRUE(kvl::Truthy(Slot(s, typewriter_delay_active)));
        EXPECT_EQ(Num(Slot(s, typewriter_delay_end)), at + c.wait);
        EXPECT_EQ(Head(s), 1);
        double previous = at;
        int frames = 0;
        // The state is shared with the element, so s shows each draw's changes without being
        // fetched again. The limit of 200 frames ends the loop if the head never moves.
        while (Head(s) == 1 && frames < 200) {
            previous = Num(Now());
            s_game->Step();
            ++frames;
            Draw(text);
        }
        EXPECT_GT(Num(Now()), at + c.wait) << "moves once the clock has passed the end";
        // The clock reading before the last step belongs to a frame in which the head still stood
        // at 1, so the two checks together pin the release to the first frame past the end.
        EXPECT_LE(previous, at + c.wait) << "and not a frame before";
        EXPECT_EQ(Head(s), 2);
        EXPECT_EQ(Num(Slot(s, typewriter_window_position)), 2);
        EXPECT_FALSE(kvl::Truthy(Slot(s, typewriter_delay_active)));
    }
}

// The generator on a set seed picks each typing sound and its pitch: per character at every draw
// that reaches a new character, otherwise once the last sound has played less the overlap.
TEST_F(GlintDraw, TypingSoundsFollowTheGenerator)
{
    const Value shortSound = Call("asset_get_index", {Value("snd_type_short")});
    const Value longSound = Call("asset_get_index", {Value("snd_type_long")});
    EXPECT_NEAR(Num(Call("audio_sound_length", {shortSound})), 0.1, 1e-6);
    EXPECT_NEAR(Num(Call("audio_sound_length", {longSound})), 0.25, 1e-6);
    const Value sounds = Call("array_create", {Value(2)});
    Write(sounds, 0, shortSound);
    Write(sounds, 1, longSound);
    double lcg = 7;
    auto next = [&lcg] {
        // A double holds the product exactly, as it stays below 2^47. From seed 7 the first value
        // is 337897, about 0.00016 after the division, and the second is 1278240558, about 0.595:
        // the first play is the short sound at pitch 1.095.
        lcg = std::fmod(48271 * lcg, 2147483647.0);
        return lcg / 2147483648.0;
    };
    // The voice the next play gets.
    auto nextVoice = [&] {
        const double v = Num(Call("audio_play_sound", {shortSound, Value(0), kvl::Bool(false)}));
        Call("audio_stop_sound", {Value(v)});
        return v + 1;
    };

    struct Case {
        const char* label;
        bool perCharacter;
        double overlap;
    } cases[] = {{"per character", true, 0}, {"against the overlap", false, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Value text(c.perCharacter ? "typed one character at a time" : "typed while the last sound plays");
        if (c.perCharacter) RunScript(scr::glint_autotype_set_sound_per_char, {text, sounds, Value(0.5), Value(1.5)});
        else RunScript(scr::glint_autotype_set_sound, {text, sounds, Value(c.overlap), Value(0.5), Value(1.5)});
        RunScript(scr::glint_autotype_fade_in, {text, Value(1), Value(0), kvl::Bool(false)});
        Value state = State(RunScript(scr::glint_cache, {text}).result);
        // The expected sequence and the game's generator are set to the same seed just before the
        // frames, after the setup calls, so that both start level.
        lcg = 7;
        SetGlobal(var::__glint_lcg, Value(lcg));
        double voice = nextVoice();
        // The first due time is taken from the state as set up; after that it is worked out here
        // from each play.
        double due = Num(Slot(state, typewriter_next_sound_time));
        int plays = 0;
        for (int frame = 0; frame < 24; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            const double now = Num(Now());
            Draw(text);
            // Both texts have more than 24 characters, so at speed 1 each of the 24 draws reaches
            // a new one and the per-character case plays every frame.
            if (c.perCharacter || now >= due) {
                // The order matters: the first number picks the sound and the second its pitch
                // between 0.5 and 1.5. Swapped, both would be wrong from the first play on.
                const double r = next(), pitch = 0.5 + next();
                // With two sounds each takes half of the range from 0 to 1, the upper half being
                // index 1, the long one.
                const bool isLong = r >= 0.5;
                // Lengths are in milliseconds here. With an overlap of 40 the next sound is due
                // 210 ms after a long one and 60 ms after a short one.
                due = now + (isLong ? 250 : 100) - c.overlap;
                EXPECT_STREQ(kvl::Text(Call("audio_get_name", {Value(voice)})),
                             isLong ? "snd_type_long" : "snd_type_short");
                EXPECT_NEAR(Num(Call("audio_sound_get_pitch", {Value(voice)})), pitch, 1e-6);
                voice += 1;
                ++plays;
            }
            EXPECT_NEAR(Num(Slot(state, typewriter_next_sound_time)), due, 1e-3);
            EXPECT_DOUBLE_EQ(Num(Global(var::__glint_lcg)), lcg) << "the generator moved as often as sounds played";
            s_game->Step();
        }
        // The helper's own play should take the handle expected next, so it returns one more; any
        // extra sound would push the number higher.
        EXPECT_EQ(nextVoice(), voice + 1) << "no other voice was started";
        if (c.perCharacter) EXPECT_EQ(plays, 24);
        else EXPECT_LT(plays, 12);
    }

    // A sound of -1 plays nothing, and the per-character script still gets head - 1.
    const Value silent("silent typing");
    const Value none = Call("array_create", {Value(1), Value(-1)});
    RunScript(scr::glint_autotype_set_sound_per_char, {silent, none, Value(1), Value(1)});
    RunScript(scr::glint_autotype_function, {silent, Script(scr::draw_test_character)});
    RunScript(scr::glint_autotype_fade_in, {silent, Value(1), Value(0), kvl::Bool(false)});
    const double voice = nextVoice();
    // The heads after these draws are 1, 2 and 3, which the script receives as 0, 1 and 2.
    for (int i = 0; i < 3; ++i) Draw(silent), s_game->Step();
    EXPECT_EQ(TakeLog(), "character@0 character@1 character@2");
    EXPECT_EQ(nextVoice(), voice + 1) << "only the probe's own play took a voice";
}

// The probe paints column c with the values 4c to 4c + 3 of time, method, smoothness, window,
// blend and data fields; each value v as the byte v * 8 + 128, the blend as v * 255.
TEST_F(GlintDraw, TheSixUniformsReachTheShaderInOrder)
{
    // Every field gets a different value, so two swapped fields would be noticed. Steps of a half
    // survive the byte coding exactly: field 0 is -5, painted as byte 88.
    for (int i = 0; i < kAnimationParameters; ++i)
        RunScript(scr::glint_set_animation, {Value(i), Value((i - 10) * 0.5)});
    struct Case {
        const char* label;
        int method;  // 0 none, 1 per character, 2 per line
        bool fadingIn;
        double colour, alpha;
        std::vector<double> window;
        // The sign carries the direction: a fade-out per line arrives as -2, a fade-in per
        // character as 1.
        double smoothness, signedMethod;
    } cases[] = {
        {"no reveal: method 0, no smoothness, the null window", 0, true, 16777215, 1, std::vector<double>(8, 1), 0, 0},
        {"fading in per character", 1, true, 51 + 102 * 256 + 204 * 65536, 0.6, {1, -1, -2, -2, -2, -2, -2, -2}, 2, 1},
        {"fading out per line", 2, false, 255, 0.2, {1, -1, -2, -2, -2, -2, -2, -2}, 2, -2},
    };
    // Blending would mix the painted bytes with the surface according to their alpha, which here
    // is just another value. It is switched back on at the end for the tests that follow.
    Call("gpu_set_blendenable", {kvl::Bool(false)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The digit gives each case its own string, hence its own element and a fresh typewriter
        // state.
        const Value text((std::string("ABCDEFGHI") + char('0' + c.method)).c_str());
        if (c.method) {
            const int script = c.fadingIn ? scr::glint_autotype_fade_in : scr::glint_autotype_fade_out;
            RunScript(script, {text, Value(1), Value(2), kvl::Bool(c.method == 2)});
        }
        RunScript(scr::glint_set_blend, {Value(c.colour), Value(c.alpha)});
        Value state = State(RunScript(scr::glint_cache, {text}).result);
        Write(state, typewriter_time, Value(5));
        // A last draw in the past makes the coming draw count as a new frame, so the time goes
        // from 5 to 6.
        Write(state, typewriter_last_drawn, Value(Num(Now()) - 100));
        Call("surface_set_target", {s_surface});
        // Clears what the case before painted, so a draw that reaches no pixels cannot pass on old
        // values.
        Call("draw_clear_alpha", {Value(0), Value(0)});
        Call("surface_reset_target");
        Draw(text);
        game_harness::Picture p = Harness::SurfacePicture(kvl::Int(s_surface));
        ASSERT_EQ(p.width, kProbeWidth);
        std::vector<double> values;
        for (int i = 0; i < 36; ++i) {
            const int byte = p.rgba[size_t(i / 4) * 4 + size_t(i % 4)];
            // Values 11 to 14 are the blend and stay raw bytes. The rest are decoded: byte 112
            // gives -2 and byte 176 gives 6, with eighths as the finest step.
            values.push_back(i >= 11 && i < 15 ? byte : (byte - 128) / 8.0);
        }
        EXPECT_EQ(values[0], 6) << "time: one frame after 5";
        EXPECT_EQ(values[1], c.signedMethod);
        EXPECT_EQ(values[2], c.smoothness);
        // One draw at speed 1 has moved the first pair from 0 and -2 to 1 and -1; the unused pairs
        // stay at minus the smoothness.
        EXPECT_EQ(std::vector<double>(values.begin() + 3, values.begin() + 11), c.window);
        const int colour = int(c.colour);
        // Red is the lowest byte of a colour, so the second case splits into 51, 102 and 204.
        EXPECT_EQ(values[11], colour & 255);
        EXPECT_EQ(values[12], (colour >> 8) & 255);
        EXPECT_EQ(values[13], (colour >> 16) & 255);
        // The alpha becomes a whole byte, hence the half step of tolerance: 0.6 gives 153 and 0.2
        // gives 51.
        EXPECT_NEAR(values[14], c.alpha * 255, 0.5);
        for (int i = 0; i < kAnimationParameters; ++i)
            EXPECT_EQ(values[15 + size_t(i)], (i - 10) * 0.5) << "field " << i;
    }
    Call("gpu_set_blendenable", {kvl::Bool(true)});
}

}  // namespace
