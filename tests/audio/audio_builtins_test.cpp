// labels: runner audio sounds
// The audio built-ins as scripts reach them through the built-in table: the 96 names in their
// order with their counts, the audio-off rule, reads held to the arguments given, conversion
// errors, and the voice operations behind play, gain, pitch, position and names.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runner/audio/audio_builtins.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "tests/audio/voices_fixture.h"

namespace {

// One expected row of the built-in table: the name a script uses and the registered argument
// count.
struct Name {
    const char* name;
    int argc;
};

// Row order is part of what is tested: row i is compared with the function table's slot first + i,
// so a row added in the wrong place here shifts every row after it. The audio-off test also uses
// argc to decide how many wrong arguments to pass.
const Name kTable[] = {
    {"MCI_command", 1},
    {"audio_listener_position", 3},
    {"audio_listener_velocity", 3},
    {"audio_listener_orientation", 6},
    {"audio_emitter_position", 4},
    {"audio_emitter_velocity", 4},
    {"audio_system", 0},
    {"audio_emitter_create", 0},
    {"audio_emitter_free", 1},
    {"audio_play_sound", 3},
    {"audio_play_sound_on", 4},
    {"audio_play_sound_at", 9},
    {"audio_falloff_set_model", 1},
    {"audio_stop_sound", 1},
    {"audio_pause_sound", 1},
    {"audio_resume_sound", 1},
    {"audio_pause_all", 0},
    {"audio_resume_all", 0},
    {"audio_is_playing", 1},
    {"audio_is_paused", 1},
    {"audio_exists", 1},
    {"audio_system_is_available", 0},
    {"audio_sound_is_playable", 1},
    {"audio_master_gain", 1},
    {"audio_emitter_exists", 1},
    {"audio_get_type", 1},
    {"audio_emitter_gain", 2},
    {"audio_emitter_pitch", 2},
    {"audio_emitter_falloff", 4},
    {"audio_channel_num", 1},
    {"audio_play_music", 2},
    {"audio_stop_music", 0},
    {"audio_pause_music", 0},
    {"audio_resume_music", 0},
    {"audio_music_is_playing", 0},
    {"audio_music_gain", 2},
    {"audio_sound_gain", 3},
    {"audio_sound_pitch", 2},
    {"audio_stop_all", 0},
    {"audio_sound_length", 1},
    {"audio_emitter_get_gain", 1},
    {"audio_emitter_get_pitch", 1},
    {"audio_emitter_get_x", 1},
    {"audio_emitter_get_y", 1},
    {"audio_emitter_get_z", 1},
    {"audio_emitter_get_vx", 1},
    {"audio_emitter_get_vy", 1},
    {"audio_emitter_get_vz", 1},
    {"audio_listener_set_position", 4},
    {"audio_listener_set_velocity", 4},
    {"audio_listener_set_orientation", 7},
    {"audio_listener_get_data", 1},
    {"audio_set_master_gain", 2},
    {"audio_get_master_gain", 1},
    {"audio_sound_get_gain", 1},
    {"audio_sound_get_pitch", 1},
    {"audio_get_name", 1},
    {"audio_sound_set_track_position", 2},
    {"audio_sound_get_track_position", 1},
    {"audio_group_load", 1},
    {"audio_group_unload", 1},
    {"audio_group_is_loaded", 1},
    {"audio_group_load_progress", 1},
    {"audio_group_name", 1},
    {"audio_group_stop_all", 1},
    {"audio_group_set_gain", 3},
    {"audio_create_buffer_sound", 6},
    {"audio_free_buffer_sound", 1},
    {"audio_create_play_queue", 3},
    {"audio_free_play_queue", 0},
    {"audio_queue_sound", 4},
    {"audio_start_recording", 1},
    {"audio_stop_recording", 1},
    {"audio_get_recorder_count", 0},
    {"audio_get_recorder_info", 1},
    {"audio_sound_get_listener_mask", 1},
    {"audio_sound_set_listener_mask", 2},
    {"audio_emitter_get_listener_mask", 1},
    {"audio_emitter_set_listener_mask", 2},
    {"audio_get_listener_mask", 0},
    {"audio_set_listener_mask", 1},
    {"audio_get_listener_info", 0},
    {"audio_get_listener_count", 0},
    {"audio_create_sync_group", 1},
    {"audio_destroy_sync_group", 1},
    {"audio_play_in_sync_group", 4},
    {"audio_start_sync_group", 1},
    {"audio_pause_sync_group", 1},
    {"audio_resume_sync_group", 1},
    {"audio_stop_sync_group", 1},
    {"audio_sync_group_get_track_pos", 1},
    {"audio_sync_group_debug", 1},
    {"audio_sync_group_is_playing", 1},
    {"audio_create_stream", 1},
    {"audio_destroy_stream", 1},
    {"audio_debug", 1},
};

// Call puts this in the result before the built-in runs, so reading it back means that no result
// was written. It must stay different from the real answers the tests expect, such as 0, 1 and -1.
constexpr double kUntouched = 12345;

// A value that releases itself.
struct Arg {
    // Owned by this object: the text and copy constructors start from undefined before filling it,
    // and the destructor releases it. The constructors are not explicit, so that a list such as
    // {0, "loud", 0} converts straight to a vector of Arg.
    RValue v;
    Arg(double d) : v(MakeReal(d)) {}
    // Needed beside the double constructor: a literal 0 converts equally well to double and to a
    // null const char*, so without an exact int match {0} would be ambiguous.
    Arg(int i) : v(MakeReal(i)) {}
    Arg(const char* text) : v(MakeUndefined()) { VXCreateString(&v, text); }
    Arg(const Arg& o) : v(MakeUndefined()) { COPY_RValue(&v, &o.v); }
    ~Arg() { FREE_RValue(&v); }
};

// Runs built-ins through the function table over the fixture's voices. Call does the work; Num,
// Text and ErrorOf each turn its outcome into something an EXPECT can compare.
class AudioBuiltins : public VoicesFixture {
protected:
    static void SetUpTestSuite()
    {
        int id = -1;
        // The function table outlives this suite, so the sound rows are added only if their first
        // name is not there yet; a second registration would add them again.
        if (!Code_Function_Find("MCI_command", &id)) InitSoundFunctions();
    }
    void TearDown() override
    {
        // The audio-off test ends with the flag still set, so it is cleared here, before the
        // fixture's own teardown and whatever test follows.
        g_fNoAudio = false;
        VoicesFixture::TearDown();
    }

    // Calls the built-in with exactly the arguments given, in a block of that size, so a read past
    // them is a heap overflow; the result starts as kUntouched.
    static Arg Call(const char* name, const std::vector<Arg>& given)
    {
        int id = -1;
        // ADD_FAILURE does not leave the function, so the id check below is what keeps -1 from
        // indexing the table.
        if (!Code_Function_Find(name, &id)) ADD_FAILURE() << "no built-in " << name;
        Arg result(kUntouched);
        if (id < 0) return result;
        // With no arguments the pointer is null, so even a read of argument 0 goes wrong visibly.
        // The block's entries get no FREE_RValue: the Args in given release those values and
        // outlive the call.
        std::unique_ptr<RValue[]> block(given.empty() ? nullptr : new RValue[given.size()]);
        for (size_t i = 0; i < given.size(); ++i) block[i] = given[i].v;
        // No interpreter is involved here, so the current function has to be set by hand before
        // its routine runs.
        g_pFunction = &the_functions[id];
        // The count passed is the number given, not the registered f_argnumb; this is what lets a
        // test call a built-in with too few arguments.
        the_functions[id].f_routine(result.v, nullptr, nullptr, int(given.size()), block.get());
        return result;
    }
    static double Num(const char* name, const std::vector<Arg>& given)
    {
        Arg r = Call(name, given);
        // A result that is not a real becomes -12345, which differs from kUntouched in sign, so a
        // string or undefined result cannot pass for an untouched one.
        return (r.v.kind & MASK_KIND_RVALUE) == VALUE_REAL ? r.v.val : -12345;
    }
    static std::string Text(const char* name, const std::vector<Arg>& given)
    {
        Arg r = Call(name, given);
        const char* t = VXStringText(&r.v);
        // The returned std::string copies the characters before r is destroyed and releases the
        // value.
        return t ? t : "<not a string>";
    }
    // The message of the exception the built-in raised, or "" when it raised none. An exception of
    // another type passes through and fails the test.
    static std::string ErrorOf(const char* name, const std::vector<Arg>& given)
    {
        try {
            Call(name, given);
        } catch (const VXKVLException& e) {
            return e.what();
        }
        return "";
    }
    int Named(const char* name)
    {
        int id = Steady();
        // The slot keeps a heap copy of the name, which nothing in this class frees.
        mSoundNames[size_t(id)] = strdup(name);
        return id;
    }
};

TEST_F(AudioBuiltins, TheNinetySixNamesInOrderWithTheirCounts)
{
    int first = -1;
    ASSERT_TRUE(Code_Function_Find("MCI_command", &first));
    constexpr int kCount = int(sizeof kTable / sizeof kTable[0]);
    ASSERT_EQ(kCount, 96);
    // Checked before the loop so that it stays inside the table: if first were 200, the loop would
    // read slots 200 to 295 and the_numb would have to be at least 296.
    ASSERT_LE(first + kCount, the_numb);
    for (int i = 0; i < kCount; ++i) {
        EXPECT_STREQ(the_functions[first + i].f_name, kTable[i].name) << i;
        EXPECT_EQ(the_functions[first + i].f_argnumb, kTable[i].argc) << kTable[i].name;
    }
}

// With audio off every built-in answers at once without reading its arguments, so arguments of
// the wrong kind raise nothing and the result stays as the caller set it; four are exempt.
TEST_F(AudioBuiltins, AudioOffReadsNothingAndLeavesTheResult)
{
    g_fNoAudio = true;
    for (const Name& n : kTable) {
        // As many text arguments as are registered; any attempt to read one as a number would
        // raise an error.
        std::vector<Arg> wrong(size_t(n.argc), Arg("not a number"));
        const std::string name = n.name;
        if (name == "MCI_command") {
            EXPECT_EQ(Text(n.name, wrong), "");
        } else if (name == "audio_system_is_available") {
            EXPECT_EQ(Num(n.name, wrong), 1);
        } else if (name == "audio_sound_is_playable" || name == "audio_stop_recording") {
            EXPECT_NE(ErrorOf(n.name, wrong), "") << name << " reads its argument even with audio off";
        } else {
            EXPECT_EQ(ErrorOf(n.name, wrong), "") << name;
            EXPECT_EQ(Num(n.name, wrong), kUntouched) << name;
        }
    }
    // Given a real number the same built-in gets past its conversion and answers 0.
    EXPECT_EQ(Num("audio_sound_is_playable", {0}), 0);
}

// A call short of arguments reads none it was not given and answers its neutral result, the
// three whose reads go past their registered counts among them.
TEST_F(AudioBuiltins, NoReadPastTheArgumentsGiven)
{
    // Rows with kUntouched stop before writing a result, such as audio_play_sound with two of its
    // three arguments. Rows with -1 had enough arguments to go on and then failed:
    // audio_get_listener_info is registered with 0 but goes further once it is given 1.
    const struct {
        const char* name;
        std::vector<Arg> args;
        double result;
    } cases[] = {
        {"audio_free_play_queue", {}, kUntouched},      {"audio_get_listener_info", {}, kUntouched},
        {"audio_play_in_sync_group", {0, 1, 2, 3}, -1}, {"audio_play_in_sync_group", {0}, kUntouched},
        {"audio_play_sound", {0, 1}, kUntouched},       {"audio_play_sound_at", {0, 1, 2, 3, 4, 5, 6, 7}, kUntouched},
        {"audio_get_listener_info", {0}, -1},  // no map hook here
    };
    for (const auto& c : cases) EXPECT_EQ(Num(c.name, c.args), c.result) << c.name << " " << c.args.size();
}

TEST_F(AudioBuiltins, ConversionErrorsNameTheBuiltinAndArgument)
{
    // The text stands at index 0, 1 and 3 in turn, so the conversion is tried beyond the first
    // argument.
    const struct {
        const char* name;
        std::vector<Arg> args;
    } cases[] = {
        {"audio_play_sound", {"tone", 0, 0}},
        {"audio_sound_gain", {0, "loud", 0}},
        {"audio_emitter_position", {0, 1, 2, "far"}},
    };
    for (const auto& c : cases) {
        // If nothing is raised e is empty, and both searches below fail.
        std::string e = ErrorOf(c.name, c.args);
        EXPECT_NE(e.find(c.name), std::string::npos) << e;
        EXPECT_NE(e.find("argument"), std::string::npos) << e;
    }
}

// The voice operations behind the built-ins, read back through the built-ins.
TEST_F(AudioBuiltins, PlayGainPitchPositionAndNames)
{
    int tone = Named("snd_tone");
    double voice = Num("audio_play_sound", {tone, 0, 1});
    // Voice handles lie above BASE_SOUND_INDEX and asset ids are separate from them; everything
    // below needs a real voice, so the test stops here without one.
    ASSERT_GT(voice, BASE_SOUND_INDEX);
    Step(30);
    const struct {
        const char* name;
        std::vector<Arg> args;
        double result;
    } reads[] = {
        {"audio_is_playing", {voice}, 1},
        {"audio_exists", {tone}, 1},
        {"audio_exists", {BUFFER_SOUND_BASE}, 0},
        {"audio_get_type", {tone}, 0},
        {"audio_get_type", {STREAM_SOUND_BASE + 7}, -1},
        {"audio_sound_length", {tone}, 1},
        {"audio_system_is_available", {}, 1},
        {"audio_get_listener_count", {}, 1},
    };
    for (const auto& r : reads) EXPECT_NEAR(Num(r.name, r.args), r.result, 1e-6) << r.name;
    // The 30 steps of 1/60 second put the one-second sound at 0.5; the tolerance of 0.02 allows
    // for about one step.
    EXPECT_NEAR(Num("audio_sound_get_track_position", {voice}), 0.5, 0.02);

    Call("audio_sound_set_track_position", {voice, 0.25});
    Step();
    // One step after the seek gives 0.25 + 0.0167, about 0.267. Had the seek been ignored, the
    // position would be near 0.517, far outside the tolerance.
    EXPECT_NEAR(Num("audio_sound_get_track_position", {voice}), 0.25 + 1.0 / 60, 0.02);
    Call("audio_sound_pitch", {voice, 2});
    EXPECT_NEAR(Num("audio_sound_get_pitch", {voice}), 2, 1e-6);
    // With 0 as the last argument the new gain reads back at once, with no step in between.
    Call("audio_sound_gain", {voice, 0.25, 0});
    EXPECT_NEAR(Num("audio_sound_get_gain", {voice}), 0.25, 1e-6);

    // A voice handle and the asset it plays both lead to the same name.
    EXPECT_EQ(Text("audio_get_name", {voice}), "snd_tone");
    EXPECT_EQ(Text("audio_get_name", {tone}), "snd_tone");
    EXPECT_EQ(Text("audio_get_name", {BUFFER_SOUND_BASE}), "<undefined>");
    EXPECT_EQ(Text("audio_group_name", {0}), Text("audio_group_name", {0}));

    Call("audio_stop_sound", {voice});
    // The voice gets three steps to finish stopping; after that its handle no longer leads to a
    // name, although the asset still exists.
    Step(3);
    EXPECT_EQ(Num("audio_is_playing", {voice}), 0);
    EXPECT_EQ(Text("audio_get_name", {voice}), "<undefined>");
}

TEST_F(AudioBuiltins, SyncGroupsRefuseUncompressedSoundsAndDeprecatedNamesSaySo)
{
    int tone = Named("snd_tone");
    int group = int(Num("audio_create_sync_group", {1}));
    // Group 0 is a valid answer, so only negative values count as failure.
    ASSERT_GE(group, 0);
    // Two arguments are enough to reach the sound checks, although four are registered. Both
    // refusals answer -1, so the console text is what tells an uncompressed sound from an unknown
    // id.
    EXPECT_EQ(Num("audio_play_in_sync_group", {group, tone}), -1);
    EXPECT_TRUE(Said("Error: cannot play uncompressed sounds in a sync group\n"));
    EXPECT_EQ(Num("audio_play_in_sync_group", {group, 99999}), -1);
    EXPECT_TRUE(Said("Error: no sound exists for soundid 99999\n"));
    Call("audio_destroy_sync_group", {group});

    EXPECT_EQ(Num("audio_music_is_playing", {}), 0);
    EXPECT_TRUE(Said("audio_music_is_playing :: deprecated function\n"));
    // Unlike audio_music_is_playing, which answers 0, this one prints its notice and writes no
    // result.
    EXPECT_EQ(Num("audio_play_music", {1, 2}), kUntouched);
    EXPECT_TRUE(Said("audio_play_music :: deprecated function\n"));
}

TEST_F(AudioBuiltins, DebugBuiltinsReplaceTheOverlayFlagWord)
{
    // Static so that the lambda can reach it without a capture, and so that it still exists if the
    // hook is called after this test's body ends.
    static uint32_t s_flags = 0xff;
    g_AudioHooks.setOverlayFlags = [](uint32_t f) { s_flags = f; };
    // The two arguments are read differently: audio_debug takes 0 as off, while
    // audio_sync_group_debug takes 0 as a group and needs -1 to turn the display off.
    const struct {
        const char* name;
        int arg;
        uint32_t flags;
    } cases[] = {{"audio_debug", 1, 16},
                 {"audio_debug", 0, 0},
                 {"audio_sync_group_debug", 0, 32},
                 {"audio_sync_group_debug", -1, 0}};
    for (const auto& c : cases) {
        // Reset for each row to a value no row expects, so that an expected 0 proves the hook was
        // called.
        s_flags = 0xff;
        Call(c.name, {c.arg});
        EXPECT_EQ(s_flags, c.flags) << c.name << " " << c.arg;
    }
}

}  // namespace
