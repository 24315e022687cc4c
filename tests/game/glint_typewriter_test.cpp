// labels: game glintfx
// links: vx_game
// The typewriter's control scripts in the real game, headless in the real runner with the game's
// fonts: fades out and in, skips, pauses, progress, typing sounds and character delays, read back
// from the typewriter states of cached elements; and the in-line event registry.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/text/glint_layout.h"
#include "runner/core/function_table.h"
#include "tests/game/game_harness.h"
#include "tests/game/text_suite.h"
#include "tests/game/script_outcome.h"
#include "tests/game/game_values.h"

namespace {

using game_harness::Harness;
using game_harness::Outcome;
using game_harness::RunScript;
using kvl::Value;
using namespace glint;

// Set by StartTextSuite before the first test and deleted after the last one; TearDown reads the
// console output through it. The value helpers below go through static Harness calls instead.
Harness* s_glintTypewriterGame = nullptr;
// Outcomes of two calls that can only be made while the suite starts. SetUpTestSuite fills them
// once, and the delay test and the event registry test check their errors later.
Outcome s_delayBeforeInit, s_eventBeforeInit;

Value GlintTypewriterGlobal(int v) { return Harness::Global(v); }
Value GlintTypewriterCall(const char* fn, std::initializer_list<Value> args) { return Harness::Call(fn, args); }
double GlintTypewriterNum(const Value& v) { return kvl::Real(v); }
using game_values::Undef;
Value GlintTypewriterSlot(const Value& a, int i) { return kvl::Slot(a, i); }
// Stores into the array that the value refers to, not into the Value itself. That is why a
// temporary such as FirstPage(e) can be passed and the change still shows in the element. The
// const_cast and the local copy are there because the runner's setter takes non-const pointers.
void Write(const Value& a, int i, const Value& v)
{
    Value copy(v);
    SET_RValue_Array(const_cast<Value*>(&a), &copy, nullptr, i);
}
// Flattens an array so that a whole window or event list can be compared in one assertion.
// Booleans come out as 0 or 1, which the re-armed events check depends on.
std::vector<double> Numbers(const Value& a)
{
    std::vector<double> out;
    for (int i = 0; i < kvl::Length(a); ++i) out.push_back(GlintTypewriterNum(GlintTypewriterSlot(a, i)));
    return out;
}

// Looks the state up by name in the map the element carries; scripts called without a name
// argument work on "default". The result refers to the live array, so a state fetched once shows
// what later script calls write, and a Write to it is seen by those scripts.
Value State(const Value& e, const char* name = "default")
{
    return GlintTypewriterCall("ds_map_find_value", {GlintTypewriterSlot(e, element_typewriters), Value(name)});
}
Value FirstPage(const Value& e) { return GlintTypewriterSlot(GlintTypewriterSlot(e, element_pages), 0); }

class GlintTypewriter : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        game_harness::StartTextSuite(&s_glintTypewriterGame);
        // A fatal assertion inside StartTextSuite only returns from that function, so the failure
        // has to be looked for here. Without this return the globals below would be read from a
        // game that never started.
        if (HasFatalFailure()) return;
        // The game sets the renderer up at its start: its guard taken away for a moment stands for
        // the time before that.
        const Value guard = GlintTypewriterGlobal(var::__glint_lcg);
        // Both early registrations must run between this line and the restore below. The guard's
        // old value is saved first and put back afterwards, so the tests themselves see an
        // initialised renderer.
        kvl::Set(kvl::Global(), var::__glint_lcg, Value(MakeUnset()));
        s_delayBeforeInit = RunScript(scr::glint_add_autotype_character_delay, {Value(","), Value(200)});
        s_eventBeforeInit =
            RunScript(scr::glint_add_autotype_event, {Value("early"), Value(kFunctionIdScriptBase + scr::glint_reset)});
        kvl::Set(kvl::Global(), var::__glint_lcg, guard);
    }
    static void TearDownTestSuite()
    {
        delete s_glintTypewriterGame;
        s_glintTypewriterGame = nullptr;
    }
    // The reset runs before and after each test, so a test that stops halfway at a fatal assertion
    // does not hand its elements on to the next.
    void SetUp() override { RunScript(scr::glint_reset); }
    void TearDown() override
    {
        RunScript(scr::glint_reset);
        // An AddressSanitizer report in the runner's console does not fail an assertion by itself,
        // so it is searched for after each test and charged to the one that just ran.
        EXPECT_EQ(s_glintTypewriterGame->Console().find("ERROR: AddressSanitizer"), std::string::npos);
    }
    // A freshly laid out element (each test its own text, so no state carries over).
    static Value Element(const std::string& text)
    {
        // A fatal ASSERT needs a function returning void, so a layout error is only recorded here
        // and the caller carries on with whatever result came back.
        Outcome o = RunScript(scr::glint_cache, {Value(text.c_str())});
        EXPECT_EQ(o.error, "");
        return o.result;
    }
    // What the debug console printed while f ran.
    static std::string ConsoleOf(const std::function<void()>& f)
    {
        ::testing::internal::CaptureStdout();
        // Googletest allows one stdout capture at a time, so f must not start a capture of its
        // own.
        f();
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(GlintTypewriter, FadeOutSkipPauseAndProgressWriteTheState)
{
    // Fade-outs on a page whose characters start at 10.
    struct FadeCase {
        const char* text;
        // Selects the mode: false is expected to give method 1, per character, and true method 2,
        // per line.
        bool perLine;
        const char* name;  // null: no name argument
        double method;
    } fades[] = {{"fade one", false, nullptr, 1}, {"fade two", true, nullptr, 2}, {"fade three", false, "intro", 1}};
    for (const FadeCase& c : fades) {
        SCOPED_TRACE(c.text);
        Value e = Element(c.text);
        // Must come before the fade call, which reads the page's first character while it builds
        // the window. The value 10 differs from the 0 a fresh window holds, so a script that
        // ignored the page would be noticed.
        Write(FirstPage(e), page_first, Value(10));
        Outcome o = c.name ? RunScript(scr::glint_autotype_fade_out,
                                       {e, Value(1), Value(4), kvl::Bool(c.perLine), Value(c.name)})
                           : RunScript(scr::glint_autotype_fade_out, {e, Value(1), Value(4), kvl::Bool(c.perLine)});
        ASSERT_EQ(o.error, "");
        Value s = State(e, c.name ? c.name : "default");
        // The eight slots are four pairs of head and tail. The head starts at the page's first
        // character, 10, and the tail trails by the smoothness, 10 - 4 = 6; the unused slots are
        // filled with the tail value.
        EXPECT_EQ(Numbers(GlintTypewriterSlot(s, typewriter_window)), (std::vector<double>{10, 6, 6, 6, 6, 6, 6, 6}));
        EXPECT_EQ(GlintTypewriterNum(GlintTypewriterSlot(s, typewriter_window_position)), 0);
        EXPECT_EQ(GlintTypewriterNum(GlintTypewriterSlot(s, typewriter_method)), c.method);
        EXPECT_EQ(GlintTypewriterNum(GlintTypewriterSlot(s, typewriter_speed)), 1);
        EXPECT_EQ(GlintTypewriterNum(GlintTypewriterSlot(s, typewriter_smoothness)), 4);
        EXPECT_EQ(GlintTypewriterNum(GlintTypewriterSlot(s, typewriter_fade_direction)), 0) << "false: fading out";
        EXPECT_FALSE(kvl::Truthy(GlintTypewriterSlot(s, typewriter_skip)));
        if (c.name) {
            // Naming a state must leave the others alone. An untouched one has method 0, direction
            // -1 and a window of eight zeros, which is what layout gave it.
            Value d = State(e);
            EXPECT_EQ(GlintTypewriterNum(GlintTypewriterSlot(d, typewriter_method)), 0)
                << "the default state is untouched";
            EXPECT_EQ(GlintTypewriterNum(GlintTypewriterSlot(d, typewriter_fade_direction)), -1);
            EXPECT_EQ(Numbers(GlintTypewriterSlot(d, typewriter_window)), std::vector<double>(8, 0));
        }
    }

    // No speed: the older form is refused before anything changes.
    Value plain = Element("no speed");
    // Only the element is passed. The state is read again afterwards because the refusal has to
    // come before the first write.
    Outcome refused = RunScript(scr::glint_autotype_fade_out, {plain});
    EXPECT_EQ(refused.error,
              "Glint:\nglint_autotype_fade_out() has had its arguments changed. Please review your code\n ");
    EXPECT_EQ(GlintTypewriterNum(GlintTypewriterSlot(State(plain), typewriter_method)), 0);
    EXPECT_EQ(GlintTypewriterNum(GlintTypewriterSlot(State(plain), typewriter_fade_direction)), -1);

    // Skips: per character to two past the page's last character, per line to its line count.
    Value skip = Element("skip me");
    // Chosen so that the two modes end at different targets: per character 41 + 2 = 43, per line
    // the line count 3 with nothing added.
    Write(FirstPage(skip), page_last, Value(41));
    Write(FirstPage(skip), page_lines_count, Value(3));
    EXPECT_TRUE(Undef(RunScript(scr::glint_autotype_skip, {skip}).result)) << "method 0: nothing to skip";
    EXPECT_FALSE(kvl::Truthy(GlintTypewriterSlot(State(skip), typewriter_skip)));
    RunScript(scr::glint_autotype_fade_in, {skip, Value(1), Value(4), kvl::Bool(false)});
    // Moves the position off its starting value; otherwise the check that a skip returns it to 0
    // would pass without the skip doing anything.
    Write(State(skip), typewriter_window_position, Value(4));
    EXPECT_EQ(GlintTypewriterNum(RunScript(scr::glint_autotype_skip, {skip}).result), 43);
    // Heads and tails both get 43: the smoothness of 4 is not subtracted as it is when a fade
    // starts.
    EXPECT_EQ(Numbers(GlintTypewriterSlot(State(skip), typewriter_window)), std::vector<double>(8, 43));
    EXPECT_EQ(GlintTypewriterNum(GlintTypewriterSlot(State(skip), typewriter_window_position)), 0);
    EXPECT_TRUE(kvl::Truthy(GlintTypewriterSlot(State(skip), typewriter_skip)));
    // Starting a new fade switches the same state to per line mode, so the next skip returns the
    // line count.
    RunScript(scr::glint_autotype_fade_in, {skip, Value(1), Value(4), kvl::Bool(true)});
    EXPECT_EQ(GlintTypewriterNum(RunScript(scr::glint_autotype_skip, {skip}).result), 3);

    // Pauses: twice paused, once resumed opens one window where the head stands, written into
    // the array the state already holds.
    Value pause = Element("pause me");
    RunScript(scr::glint_autotype_fade_in, {pause, Value(1), Value(4), kvl::Bool(false)});
    Value s = State(pause);
    // Kept so that the array's identity can be compared after the pauses, and so that
    // Numbers(window) reads the live slots.
    Value window = GlintTypewriterSlot(s, typewriter_window);
    // Puts the head at 7 by hand, as if seven characters had been typed. The tail in slot 1 stays
    // at 0 - 4 = -4.
    Write(window, 0, Value(7));
    RunScript(scr::glint_autotype_set_pause, {pause, kvl::Bool(false)});
    EXPECT_EQ(GlintTypewriterNum(GlintTypewriterSlot(s, typewriter_window_position)), 0)
        << "resuming a running state opens nothing";
    RunScript(scr::glint_autotype_set_pause, {pause, kvl::Bool(true)});
    // Pausing is a flag and not a count: after two pauses one resume is enough, and it moves the
    // window position by one pair only.
    RunScript(scr::glint_autotype_set_pause, {pause, kvl::Bool(true)});
    EXPECT_TRUE(kvl::Truthy(RunScript(scr::glint_autotype_is_paused, {pause}).result));
    RunScript(scr::glint_autotype_set_pause, {pause, kvl::Bool(false)});
    EXPECT_FALSE(kvl::Truthy(RunScript(scr::glint_autotype_is_paused, {pause}).result));
    EXPECT_EQ(GlintTypewriterNum(GlintTypewriterSlot(s, typewriter_window_position)), 2);
    EXPECT_EQ(GlintTypewriterSlot(s, typewriter_window).pRefArray, window.pRefArray) << "the same array, not a copy";
    // The first pair {7, -4} is left as it was. The new pair in slots 2 and 3 starts at the old
    // head, 7, with its tail at 7 - 4 = 3, and the remaining slots are still at -4.
    EXPECT_EQ(Numbers(window), (std::vector<double>{7, -4, 7, 3, -4, -4, -4, -4}));
    std::vector<double> positions;
    // Each pause and resume moves the position on by one pair, starting from 2: 4, then 6, then 8,
    // which wraps to 0 in the eight slots.
    for (int cycle = 0; cycle < 3; ++cycle) {
        RunScript(scr::glint_autotype_set_pause, {pause, kvl::Bool(true)});
        RunScript(scr::glint_autotype_set_pause, {pause, kvl::Bool(false)});
        positions.push_back(GlintTypewriterNum(GlintTypewriterSlot(s, typewriter_window_position)));
    }
    EXPECT_EQ(positions, (std::vector<double>{4, 6, 0})) << "the fifth window reuses the first";
    EXPECT_EQ(GlintTypewriterSlot(s, typewriter_window).pRefArray, window.pRefArray);

    // Progress: 1 without a typewriter, 0 to 1 fading in, 1 to 2 fading out, per character
    // between the page's first character and two past its last.
    Value progress = Element("progress");
    Write(FirstPage(progress), page_first, Value(10));
    Write(FirstPage(progress), page_last, Value(41));
    // A state whose method is 0 counts as fully shown. Its direction is -1 as well, so the method
    // has to be tested before the direction; the last check of this test gets -2 because its
    // method is 1 by then.
    EXPECT_EQ(GlintTypewriterNum(RunScript(scr::glint_autotype_get, {progress}).result), 1);
    RunScript(scr::glint_autotype_fade_in, {progress, Value(1), Value(0), kvl::Bool(false)});
    EXPECT_EQ(GlintTypewriterNum(RunScript(scr::glint_autotype_get, {progress}).result), 0);
    // The range runs from 10 to 41 + 2 = 43, which is 33 wide, so a head at 26.5 gives 16.5 / 33 =
    // 0.5. Slot 0 is the right one to write because the fade has just set the window position to
    // 0.
    Write(GlintTypewriterSlot(State(progress), typewriter_window), 0, Value(26.5));
    EXPECT_DOUBLE_EQ(GlintTypewriterNum(RunScript(scr::glint_autotype_get, {progress}).result), 0.5);
    RunScript(scr::glint_autotype_fade_out, {progress, Value(1), Value(0), kvl::Bool(false)});
    // Starting the fade-out rewound the head to 10, so it is placed again. The same half way point
    // now reads 1 + 0.5 = 1.5.
    Write(GlintTypewriterSlot(State(progress), typewriter_window), 0, Value(26.5));
    EXPECT_DOUBLE_EQ(GlintTypewriterNum(RunScript(scr::glint_autotype_get, {progress}).result), 1.5);
    // 90 / 33 is more than 1, so the fraction is held at 1 before the 1 for fading out is added.
    Write(GlintTypewriterSlot(State(progress), typewriter_window), 0, Value(100));
    EXPECT_DOUBLE_EQ(GlintTypewriterNum(RunScript(scr::glint_autotype_get, {progress}).result), 2) << "clamped";
    Write(State(progress), typewriter_fade_direction, Value(-1));
    EXPECT_EQ(GlintTypewriterNum(RunScript(scr::glint_autotype_get, {progress}).result), -2) << "not started";
}

TEST_F(GlintTypewriter, SoundsScriptsAndCharacterDelays)
{
    Value e = Element("sounds");
    // The order of the three sound calls in this test matters. This one must come first to see the
    // per-character flag still false; the last one shows that the flag stays on once
    // set_sound_per_char has set it.
    RunScript(scr::glint_autotype_set_sound, {e, Value(3), Value(30), Value(0.9), Value(1.1)});
    Value s = State(e);
    EXPECT_EQ(Numbers(GlintTypewriterSlot(s, typewriter_sounds)), std::vector<double>{3}) << "one sound wrapped";
    EXPECT_EQ(GlintTypewriterNum(GlintTypewriterSlot(s, typewriter_sound_overlap)), 30);
    EXPECT_FALSE(kvl::Truthy(GlintTypewriterSlot(s, typewriter_sound_per_char)));
    EXPECT_DOUBLE_EQ(GlintTypewriterNum(GlintTypewriterSlot(s, typewriter_pitch_min)), 0.9);
    EXPECT_DOUBLE_EQ(GlintTypewriterNum(GlintTypewriterSlot(s, typewriter_pitch_max)), 1.1);
    Value two = GlintTypewriterCall("array_create", {Value(2), Value(5)});
    RunScript(scr::glint_autotype_set_sound_per_char, {e, two, Value(0.8), Value(1.2)});
    // Compares the array pointers, since equal contents would not tell a kept array from a copied
    // one.
    EXPECT_EQ(GlintTypewriterSlot(s, typewriter_sounds).pRefArray, two.pRefArray) << "an array is kept as given";
    EXPECT_EQ(GlintTypewriterNum(GlintTypewriterSlot(s, typewriter_sound_overlap)), 0);
    EXPECT_TRUE(kvl::Truthy(GlintTypewriterSlot(s, typewriter_sound_per_char)));
    EXPECT_DOUBLE_EQ(GlintTypewriterNum(GlintTypewriterSlot(s, typewriter_pitch_max)), 1.2);
    RunScript(scr::glint_autotype_set_sound, {e, Value(4), Value(10), Value(1), Value(1)});
    EXPECT_TRUE(kvl::Truthy(GlintTypewriterSlot(s, typewriter_sound_per_char))) << "set_sound leaves the flag";

    // The script index is stored just as it was passed, without the function id base, and only in
    // the state named "other".
    RunScript(scr::glint_autotype_function, {e, Value(scr::glint_reset), Value("other")});
    EXPECT_EQ(GlintTypewriterNum(GlintTypewriterSlot(State(e, "other"), typewriter_function)), scr::glint_reset);
    EXPECT_TRUE(Undef(GlintTypewriterSlot(s, typewriter_function)));

    // Delays: refused before glint_init; "," and its code 44 are one entry, the later call wins.
    EXPECT_EQ(s_delayBeforeInit.error,
              "Glint:\nglint_add_autotype_character_delay() should be called after initialising Glint\n ");
    EXPECT_EQ(RunScript(scr::glint_add_autotype_character_delay, {Value(","), Value(200)}).error, "");
    // The string "," is turned into its character code before it becomes the key, so this call
    // replaces 200 with 350 and the map's size stays 1.
    EXPECT_EQ(RunScript(scr::glint_add_autotype_character_delay, {Value(44), Value(350)}).error, "");
    Value delays = GlintTypewriterGlobal(var::__glint_character_delay_map);
    EXPECT_EQ(GlintTypewriterNum(GlintTypewriterCall("ds_map_size", {delays})), 1);
    EXPECT_EQ(GlintTypewriterNum(GlintTypewriterCall("ds_map_find_value", {delays, Value(44)})), 350);
    EXPECT_TRUE(kvl::Truthy(GlintTypewriterGlobal(var::__glint_character_delay)));
    // Delay events are made while a text is laid out, so this text has to be laid out after the
    // delays were registered.
    Value later = Element("one,two");
    ASSERT_EQ(kvl::Length(GlintTypewriterSlot(later, element_event_names)), 1);
    EXPECT_EQ(std::string(kvl::Text(GlintTypewriterSlot(GlintTypewriterSlot(later, element_event_names), 0))), "delay");
    // Counting from 0, the comma in "one,two" is character 3, so an event at 4 fires once the
    // comma has been passed.
    EXPECT_EQ(GlintTypewriterNum(GlintTypewriterSlot(GlintTypewriterSlot(later, element_event_characters), 0)), 4)
        << "the wait comes after the comma";
    EXPECT_EQ(GlintTypewriterNum(
                  GlintTypewriterSlot(GlintTypewriterSlot(GlintTypewriterSlot(later, element_event_arguments), 0), 0)),
              350);
    EXPECT_EQ(kvl::Length(GlintTypewriterSlot(e, element_event_names)), 0) << "a text laid out before keeps its events";
    // Empties the map so that the comma entry does not add delay events to texts that later tests
    // lay out.
    GlintTypewriterCall("ds_map_clear", {delays});
}

TEST_F(GlintTypewriter, FadeInRewindsToThePageAndRearmsItsEvents)
{
    Value e = Element("[pause]first[pause]second");
    Value s = State(e);
    Value page = FirstPage(e);
    // Makes the page look like a later one, starting at character 40 with event 1. With the real
    // values of a first page, a rewind to the page could not be told from a rewind to the start of
    // the text.
    Write(page, page_first, Value(40));
    Write(page, page_event_start, Value(1));
    const int events = kvl::Length(GlintTypewriterSlot(e, element_event_characters));
    // Fatal, because the two writes to the done list below need both entries to exist.
    ASSERT_EQ(events, 2);
    Value done = GlintTypewriterSlot(s, typewriter_events_done);
    // Marks both events as already run and, below, the state as skipped, so the fade-in has
    // something to undo.
    Write(done, 0, kvl::Bool(true));
    Write(done, 1, kvl::Bool(true));
    Write(s, typewriter_skip, kvl::Bool(true));
    EXPECT_EQ(RunScript(scr::glint_autotype_fade_in, {e, Value(0.5), Value(10), kvl::Bool(false)}).error, "");
    // The head goes to the page's first character, 40, and the tail to 40 - 10 = 30.
    EXPECT_EQ(Numbers(GlintTypewriterSlot(s, typewriter_window)),
              (std::vector<double>{40, 30, 30, 30, 30, 30, 30, 30}));
    // Both markers are set to one before the page's start, 40 - 1 = 39 and 1 - 1 = 0, so character
    // 40 and event 1 are the next to be handled.
    EXPECT_EQ(GlintTypewriterNum(GlintTypewriterSlot(s, typewriter_last_character)), 39);
    EXPECT_EQ(GlintTypewriterNum(GlintTypewriterSlot(s, typewriter_last_event)), 0);
    EXPECT_EQ(GlintTypewriterNum(GlintTypewriterSlot(s, typewriter_method)), 1);
    EXPECT_DOUBLE_EQ(GlintTypewriterNum(GlintTypewriterSlot(s, typewriter_speed)), 0.5);
    EXPECT_TRUE(kvl::Truthy(GlintTypewriterSlot(s, typewriter_fade_direction)));
    EXPECT_FALSE(kvl::Truthy(GlintTypewriterSlot(s, typewriter_skip)));
    // The slot has to be read again: the list is replaced by a new array, unlike the window, which
    // a resume writes in place. The old reference would still show both events as done.
    Value rearmed = GlintTypewriterSlot(s, typewriter_events_done);
    EXPECT_NE(rearmed.pRefArray, done.pRefArray);
    // Both entries are cleared, including event 0, which lies before the page's first event.
    EXPECT_EQ(Numbers(rearmed), std::vector<double>(2, 0));
    EXPECT_EQ(RunScript(scr::glint_autotype_fade_in, {e}).error,
              "Glint:\nglint_autotype_fade_in() has had its arguments changed. Please review your code\n ");
}

TEST_F(GlintTypewriter, EventsRegisterUnderTheirNameOrTheScripts)
{
    Value events = GlintTypewriterGlobal(var::__glint_autotype_events);
    auto Held = [&](const char* name) { return GlintTypewriterCall("ds_map_find_value", {events, Value(name)}); };
    // Scripts by their function ids, as a script reference reads as a number.
    const Value first(kFunctionIdScriptBase + scr::glint_reset), second(kFunctionIdScriptBase + scr::glint_init);
    EXPECT_EQ(s_eventBeforeInit.error, "Glint:\nglint_add_event() should be called after initialising Glint.\n ");
    // The call made before initialisation must also have stored nothing.
    EXPECT_TRUE(Undef(Held("early")));

    struct Case {
        // An empty or undefined name makes the script's own name the key, which is why those two
        // cases land under glint_reset and glint_init.
        Value name, script;
        const char* key;  // where it lands, null for nowhere
        const char* console;  // what the debug console shows, "" for nothing
    } cases[] = {
        {Value("pause"), first, "pause", ""},
        {Value("c_white"), first, nullptr, "Glint: WARNING! Event name \"c_white\" has already been defined as a colour"},
        {Value("wave"), first, nullptr, "Glint: WARNING! Event name \"wave\" has already been defined as an effect"},
        {Value(""), first, "glint_reset", ""},
        {kvl::Undefined(), second, "glint_init", ""},
        {Value("bell"), first, "bell", ""},
        {Value("bell"), second, "bell", "Glint: WARNING! Overwriting event [bell] tied to script glint_reset()"},
    };
    // Counted before the cases run, because the map is not empty: "pause" is registered below but
    // is not among the three additions, so it must already be there.
    const size_t before = size_t(GlintTypewriterNum(GlintTypewriterCall("ds_map_size", {events})));
    // The cases run in order against one map. The second "bell" only warns because the first one
    // registered it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key ? c.key : "refused");
        std::string console = ConsoleOf([&] {
            EXPECT_EQ(RunScript(scr::glint_add_autotype_event, {c.name, c.script}).error, "");
        });
        // An empty expectation means that no warning at all may be printed; other output is
        // allowed.
        if (*c.console) EXPECT_NE(console.find(c.console), std::string::npos) << console;
        else EXPECT_EQ(console.find("WARNING"), std::string::npos) << console;
        if (c.key) {
            Value held = Held(c.key);
            // A missing entry is compared as -1, which matches neither script id, so it shows up
            // as a plain mismatch. The map is expected to hold the id exactly as it was passed,
            // base included.
            EXPECT_EQ(Undef(held) ? -1.0 : GlintTypewriterNum(held), GlintTypewriterNum(c.script))
                << kvl::Text(Harness::Call("script_get_name", {c.script}));
        }
    }
    EXPECT_TRUE(Undef(Held("c_white")) && Undef(Held("wave")));
    EXPECT_EQ(size_t(GlintTypewriterNum(GlintTypewriterCall("ds_map_size", {events}))), before + 3)
        << "glint_reset, glint_init and bell";

    struct Refusal {
        Value name, script;
        const char* error;
    } refusals[] = {
        {Value(5), first, "Glint:\nEvent names should be strings.\n(Input to script was \"5\")\n "},
        {Value("ring"), Value("glint_reset"),
         "Glint:\nScripts should be numerical script indices e.g. glint_add_event(\"example\", your_script);\n"
         "(Input to script was \"ring\")\n "},
        {Value("ring"), Value(kFunctionIdScriptBase + 9999), "Glint:\nScript (109999) doesn't exist!\n "},
    };
    // The three refusals cover a name that is not a string, a script given by name, and an id
    // without a script: 100000 + 9999 = 109999. The size check below shows that none of them adds
    // an entry.
    for (const Refusal& r : refusals) EXPECT_EQ(RunScript(scr::glint_add_autotype_event, {r.name, r.script}).error, r.error);
    EXPECT_TRUE(Undef(Held("ring")));
    EXPECT_EQ(size_t(GlintTypewriterNum(GlintTypewriterCall("ds_map_size", {events}))), before + 3);
}

}  // namespace
