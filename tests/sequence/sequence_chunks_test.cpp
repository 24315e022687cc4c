// labels: sequences gamedata
// links: vx_gamedata_writer
// The SEQN and ACRV chunks as the writer makes them and the readers take them: sequences and
// curves found by name and id, every part of a track record, the event-frame snap, the duplicate
// and link rules of keyframes; and bad data (offsets outside the file, counts that cannot fit,
// a runaway budget) stopping the read with a message.
#include <cstring>

#include "runner/sequence/sequence_chunks.h"
#include "tests/sequence/sequence_fixture.h"
#include "tools/gamedata/manifest.h"

namespace {

// Turns a JSON manifest into game-data bytes in memory, reads them back through the chunk loaders
// and checks what the global sequence and curve managers then hold. Build fills file, Read hands
// it to the loaders through src, and the tests look at the managers or, after a refused read, at
// src.error. Body, Word and Put find, read and change words in the built bytes, so a good file can
// be spoilt between Build and Read. They are public because the spoiling functions reach them
// through a plain SequenceChunks reference.
class SequenceChunks : public SequenceWorld {
public:
    // The file a manifest of these chunks makes (a header first, as every file has).
    void Build(const std::string& chunks)
    {
        gamedata::Manifest m;
        std::string error;
        // The ASSERT macros return from the function they stand in, so Build must be void, and a
        // failure here ends Build but not the test that called it.
        ASSERT_TRUE(gamedata::ParseManifest(
            R"({"chunks": [{"tag": "GEN8", "version": 15, "project": "t"}, )" + chunks + "]}", ".", m, error))
            << error;
        ASSERT_TRUE(gamedata::BuildGameData(m, file, error)) << error;
    }

    // Offset of the body of the chunk with this tag, or 0.
    size_t Body(const char* tag, uint32_t* size = nullptr) const
    {
        // Starts at 8 to step over the file's own tag and size. The loop condition keeps the whole
        // 8-byte chunk header inside the file before it is read. A found body lies at 16 or later,
        // so 0 can stand for "not found".
        for (size_t at = 8; at + 8 <= file.size();) {
            uint32_t n;
            std::memcpy(&n, &file[at + 4], 4);
            if (std::memcmp(&file[at], tag, 4) == 0) {
                if (size) *size = n;
                return at + 8;
            }
            // The size word counts the body alone, so the next tag is 8 header bytes plus n
            // further on: a chunk at 8 with n = 20 is followed by one at 36.
            at += 8 + n;
        }
        return 0;
    }

    // The memcpy works at any alignment. There is no range check here or in Put, so at + 4 must
    // not pass the end of file.
    uint32_t Word(size_t at) const
    {
        uint32_t v;
        std::memcpy(&v, &file[at], 4);
        return v;
    }
    void Put(size_t at, uint32_t v) { std::memcpy(&file[at], &v, 4); }

    // Reads ACRV then SEQN (those the file has) with the file's length or a shorter one.
    bool Read(size_t length = 0)
    {
        // A fresh source drops the error of an earlier read. The file pointer is taken anew too,
        // because a Build since then may have moved the vector's storage.
        src = SeqDataSource{};
        src.file = file.data();
        // A shorter length makes the file appear to end early while its bytes and chunk sizes stay
        // as they were.
        src.length = length ? length : file.size();
        src.spend = spend;
        uint32_t size = 0;
        // Curves load before sequences, so the ids a key names, such as curve_index 2, are already
        // taken by their curves. A chunk that is absent is skipped and doesn't make the read fail.
        if (size_t at = Body("ACRV", &size); at && !AnimCurve_Load(&file[at], size, src)) return false;
        if (size_t at = Body("SEQN", &size); at && !Sequence_Load(&file[at], size, src)) return false;
        return true;
    }

    // Gives null when the track is of another class, so a non-null result also proves which class
    // the loader made for the model name.
    template <class T>
    static T* Track(CSequenceBaseTrack* t)
    {
        return dynamic_cast<T*>(t);
    }

    std::vector<uint8_t> file;
    SeqDataSource src;
    // Stays null, and goes to the loaders as null, unless a test sets it. As a plain function
    // pointer it takes only lambdas that capture nothing.
    bool (*spend)(uint64_t, uint64_t) = nullptr;
};

const char* const kCurves = R"({"tag": "ACRV", "curves": [
    {"name": "ease", "channels": [{"name": "x", "type": 2, "iterations": 8,
                                   "points": [[0, 0, 0, 0, 0.25, 0], [1, 1, -0.25, 0, 0, 0]]}]},
    null,
    {"name": "flat", "channels": [{"name": "v", "points": [[0, 0.5], [1, 0.5]]}]}]})";

}  // namespace

TEST_F(SequenceChunks, SequencesAndCurvesAreFoundByNameAndId)
{
    Build(std::string(kCurves) + R"(, {"tag": "SEQN", "sequences": [
        {"name": "walk", "loop": 1, "speed": 30, "speed_type": 0, "length": 60, "origin": [4, -2], "volume": 0.5},
        null,
        {"name": "walk", "length": 10},
        {"name": "idle"}]})");
    ASSERT_TRUE(Read()) << src.error;

    EXPECT_EQ(Sequence_Find("walk"), 0);  // the lower id of two of that name
    EXPECT_EQ(Sequence_Find("idle"), 3);
    // Names are matched with their case.
    EXPECT_EQ(Sequence_Find("Walk"), -1);
    EXPECT_TRUE(Sequence_Exists(1));  // an empty slot still holds a sequence without a name
    EXPECT_EQ(Sequence_Name(1), nullptr);
    EXPECT_FALSE(Sequence_Exists(-1));
    // The table's size is the first id past its end, so this and -1 test both edges of the range
    // check.
    EXPECT_FALSE(Sequence_Exists(g_SequenceManager.m_maxSequences));
    CSequence* walk = g_SequenceManager.GetSequenceFromID(0);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->m_id, 0);
    EXPECT_TRUE(walk->m_fromGameData);
    EXPECT_EQ(walk->m_loopmode, SEQ_LOOP_LOOP);
    EXPECT_FLOAT_EQ(walk->m_playbackSpeed, 30);
    EXPECT_EQ(walk->m_playbackSpeedType, 0);
    EXPECT_FLOAT_EQ(walk->m_length, 60);
    EXPECT_FLOAT_EQ(walk->m_xorigin, 4);
    EXPECT_FLOAT_EQ(walk->m_yorigin, -2);
    EXPECT_FLOAT_EQ(walk->m_volume, 0.5f);

    EXPECT_EQ(AnimCurve_Find("flat"), 2);
    EXPECT_STREQ(AnimCurve_Name(0), "ease");
    EXPECT_FALSE(AnimCurve_Exists(-1));
    EXPECT_FALSE(AnimCurve_Exists(g_AnimCurveManager.m_maxCurves));
    EXPECT_EQ(AnimCurve_Name(1), nullptr);
    CAnimCurve* ease = g_AnimCurveManager.GetCurveFromID(0);
    ASSERT_NE(ease, nullptr);
    EXPECT_TRUE(ease->m_fromGameData);
    ASSERT_EQ(ease->m_numChannels, 1);
    CAnimCurveChannel* x = ease->m_channels[0];
    EXPECT_STREQ(x->m_name, "x");
    EXPECT_EQ(x->m_type, ANIMCURVE_BEZIER);
    EXPECT_EQ(x->m_iterations, 8);
    ASSERT_EQ(x->m_numPoints, 2);
    EXPECT_FLOAT_EQ(x->m_points[0]->m_outHandleX, 0.25f);
    EXPECT_FLOAT_EQ(x->m_points[1]->m_inHandleX, -0.25f);
    EXPECT_FLOAT_EQ(x->m_points[1]->m_value, 1);
    // 0.7 falls between the two points, so this checks evaluation and not just a stored point.
    EXPECT_NEAR(g_AnimCurveManager.GetCurveFromID(2)->m_channels[0]->Evaluate(0.7f), 0.5f, 1e-6);
}

TEST_F(SequenceChunks, TrackRecordsKeyframesAndEventsReadBack)
{
    // Taken before Build and Read because the track id counter is global and may have moved on in
    // earlier tests; a fixed number would tie this test to the order they run in.
    const int first = g_CurrTrackID;  // the ids the tracks below receive, in record order
    // The message frames are out of order on purpose of the check below: they come back sorted as
    // 10, 59.99 and 60. The lengths 5 and 3 given to a message and a moment must come back as 0.
    std::string seqn = R"({"tag": "SEQN", "sequences": [{"name": "s", "length": 60,
        "messages": [{"frame": 59.9999, "length": 5, "channels": [{"channel": 0, "messages": ["end", "b"]}]},
                     {"frame": 59.99, "channels": [{"channel": 1, "messages": ["near"]}]},
                     {"frame": 10, "channels": [{"channel": 0, "messages": ["ten"]},
                                                {"channel": 0, "messages": ["ten again"]}]}],
        "moments": [{"frame": 20, "length": 3, "channels": [{"channel": 0, "function": "nowhere"}]}],
        "events": [{"event": -1, "function": "nowhere"}, {"event": 3, "function": "not_a_function"}],
        "tracks": [
          {"model": "GraphicTrack", "name": "hero", "traits": 2, "creation": 1, "tags": [{"type": 1}],
           "keyframes": [{"frame": 0, "length": 30, "channels": [{"channel": 0, "index": 7}]},
                         {"frame": 0, "length": 5, "channels": [{"channel": 0, "index": 8}]},
                         {"frame": 30, "length": 30, "stretch": 1, "channels": [{"channel": 0, "index": 9}]}],
           "tracks": [
             {"model": "RealTrack", "name": "position", "builtin": 14, "interpolation": 0,
              "curves": [{"name": "own", "channels": [{"name": "c", "points": [[0, 1], [1, 2]]}]}],
              "keyframes": [{"frame": 0, "length": 60, "channels": [
                  {"channel": 0, "value": 3.5, "curve_index": 2},
                  {"channel": 1, "value": 0, "curve": {"channels": [{"name": "y", "points": [[0, 0], [1, 9]]}]}}]}]},
             {"model": "ColourTrack", "name": "blend", "keyframes": [{"frame": 0, "channels": [
                  {"channel": 0, "colour": 4278190335}]}]}]},
          {"model": "GraphicTrack", "name": "linked", "tags": [{"type": 0, "link": FIRST}, {"type": 2}],
           "keyframes": [{"frame": 40, "length": 10, "channels": [{"channel": 0, "index": 11}]}]},
          {"model": "AudioTrack", "name": "snd", "keyframes": [{"frame": 5, "channels": [
              {"channel": 0, "index": 2, "emitter": 1, "mode": 1}]}]},
          {"model": "StringTrack", "name": "say", "keyframes": [{"frame": 0, "channels": [
              {"channel": 0, "text": "hello"}]}]},
          {"model": "BoolTrack", "name": "on", "keyframes": [{"frame": 0, "channels": [{"channel": 0, "flag": 1}]}]},
          {"model": "SequenceTrack", "name": "nest", "keyframes": [{"frame": 0, "channels": [
              {"channel": 0, "index": 0}]}]},
          {"model": "GroupTrack", "name": "group"},
          {"model": "InstanceTrack", "name": "inst", "keyframes": [{"frame": 0, "channels": [
              {"channel": 0, "index": 3}]}]}]}]})";
    // The link needs the id hero will get, known only at run time, so the placeholder is replaced
    // before the manifest is parsed. Hero has to stay the first track record for this id to be its
    // own.
    seqn.replace(seqn.find("FIRST"), 5, std::to_string(first));
    Build(std::string(kCurves) + ", " + seqn);
    ASSERT_TRUE(Read()) << src.error;

    CSequence* s = g_SequenceManager.GetSequenceFromID(0);
    ASSERT_NE(s, nullptr);
    // Message keyframes: a hair short of the end snaps to it, further stays; lengths are 0; a
    // repeated channel keeps the later key.
    auto* messages = s->m_messageEventKeyframes;
    ASSERT_EQ(messages->getKeyframeCount(), 3);
    EXPECT_FLOAT_EQ(messages->Get(0)->m_frame, 10);
    EXPECT_STREQ(messages->Get(0)->GetKey(0)->m_messages[0], "ten again");
    EXPECT_FLOAT_EQ(messages->Get(1)->m_frame, 59.99f);
    // 59.9999 is 0.0001 short of the length 60 and becomes exactly 60, while 59.99, short by 0.01,
    // is left alone.
    EXPECT_EQ(messages->Get(2)->m_frame, 60.0f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(messages->Get(i)->m_length, 0);
    CMessageEventKey* end = messages->Get(2)->GetKey(0);
    ASSERT_EQ(end->m_messageCount, 2);
    EXPECT_STREQ(end->m_messages[1], "b");
    ASSERT_EQ(s->m_momentKeyframes->getKeyframeCount(), 1);
    EXPECT_EQ(s->m_momentKeyframes->Get(0)->m_length, 0);
    // The name is kept even though no such function exists.
    EXPECT_STREQ(s->m_momentKeyframes->Get(0)->GetKey(0)->m_functionName, "nowhere");
    EXPECT_EQ(s->m_eventMap.GetUsedCount(), 0);  // -1 and unknown names bind nothing

    // Top-level tracks in record order.
    std::vector<CSequenceBaseTrack*> tracks;
    for (CSequenceBaseTrack* t = s->m_firstTrack; t; t = t->m_next) tracks.push_back(t);
    // Sub-tracks are not in this list: "position" and "blend" hang under hero. The count is
    // asserted because the indices up to 7 are used below.
    ASSERT_EQ(tracks.size(), 8u);
    auto* hero = Track<CSequenceGraphicTrack>(tracks[0]);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->m_id, first);
    EXPECT_STREQ(hero->m_name, "hero");
    EXPECT_EQ(hero->m_traits, 2);
    EXPECT_TRUE(hero->m_creationTrack);
    EXPECT_FALSE(hero->IsVisible());
    // Two keyframes at frame 0: the first stays. The linked track's keyframe joins hero's store.
    auto* heroKeys = hero->GetStore();
    // Hero's frames are 0 and 30, and 40 comes from the linked track. The key at 40 lies inside
    // the span 30 to 60 and is still kept; it is the second keyframe at the same frame 0 that is
    // dropped. This is the reverse of a repeated channel, where the later key wins.
    ASSERT_EQ(heroKeys->getKeyframeCount(), 3);
    EXPECT_EQ(heroKeys->Get(0)->GetKey(0)->m_spriteIndex, 7);
    EXPECT_FLOAT_EQ(heroKeys->Get(0)->m_length, 30);
    EXPECT_TRUE(heroKeys->Get(1)->m_stretch);
    EXPECT_EQ(heroKeys->Get(2)->GetKey(0)->m_spriteIndex, 11);
    auto* linked = Track<CSequenceGraphicTrack>(tracks[1]);
    ASSERT_NE(linked, nullptr);
    // The linked track's own store stays empty because its one keyframe went to the track at the
    // end of the link.
    EXPECT_EQ(linked->GetStore()->getKeyframeCount(), 0);
    EXPECT_FALSE(linked->IsEnabled());
    EXPECT_EQ(linked->GetLinkedEnd(), hero);

    // Sub-tracks, an owned registered curve, plain and embedded curve keys, the interpolation.
    auto* position = Track<CSequenceRealTrack>(hero->m_firstTrack);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->m_parent, hero);
    EXPECT_EQ(position->m_builtinName, eBuiltinTrack_position);
    EXPECT_EQ(position->m_interpolation, 0);
    ASSERT_EQ(position->m_numCurves, 1);
    EXPECT_STREQ(position->m_curves[0]->m_channels[0]->m_name, "c");
    // A curve owned by a track gets an id and can be found in the manager, unlike the curve
    // embedded in a key, which has the id -1.
    EXPECT_EQ(g_AnimCurveManager.GetCurveFromID(position->m_curves[0]->m_id), position->m_curves[0]);
    CRealTrackKey* plain = position->GetStore()->Get(0)->GetKey(0);
    CRealTrackKey* shaped = position->GetStore()->Get(0)->GetKey(1);
    ASSERT_TRUE(plain && shaped);
    EXPECT_FLOAT_EQ(plain->m_value, 3.5f);
    EXPECT_EQ(plain->m_curveIndex, 2);
    EXPECT_EQ(plain->m_embeddedCurve, nullptr);
    ASSERT_NE(shaped->m_embeddedCurve, nullptr);
    EXPECT_EQ(shaped->m_embeddedCurve->m_id, -1);
    // Halfway between the points (0, 0) and (1, 9) the value is 4.5.
    EXPECT_NEAR(shaped->m_embeddedCurve->m_channels[0]->Evaluate(0.5f), 4.5f, 1e-4);
    auto* blend = Track<CSequenceColorTrack>(position->m_next);
    ASSERT_NE(blend, nullptr);
    // The record of "blend" sets no interpolation, so 1 is the default; "position" sets 0 to show
    // that a given value is kept.
    EXPECT_EQ(blend->m_interpolation, 1);
    // 4278190335 is 0xFF0000FF, too large for a signed 32-bit number, so this also shows that the
    // top bit survives the trip.
    EXPECT_EQ(blend->GetStore()->Get(0)->GetKey(0)->m_colour, 4278190335u);

    // The indices follow the record order of the manifest, so a track added before these shifts
    // them.
    CAudioTrackKey* sound = Track<CSequenceAudioTrack>(tracks[2])->GetStore()->Get(0)->GetKey(0);
    EXPECT_EQ(sound->m_soundIndex, 2);
    EXPECT_EQ(sound->m_emitterIndex, 1);
    EXPECT_EQ(sound->m_playbackMode, 1);
    EXPECT_STREQ(Track<CSequenceStringTrack>(tracks[3])->GetStore()->Get(0)->GetKey(0)->m_value, "hello");
    EXPECT_TRUE(Track<CSequenceBoolTrack>(tracks[4])->GetStore()->Get(0)->GetKey(0)->m_value);
    EXPECT_EQ(Track<CSequenceSequenceTrack>(tracks[5])->GetStore()->Get(0)->GetKey(0)->m_sequenceId, 0);
    EXPECT_EQ(tracks[6]->m_type, SEQ_TRACK_GROUP);
    EXPECT_EQ(Track<CSequenceInstanceTrack>(tracks[7])->GetStore()->Get(0)->GetKey(0)->m_objectIndex, 3);
}

// Each case spoils one part of a good file; the read stops with a message and nothing is read
// from outside the file.
TEST_F(SequenceChunks, BadDataStopsTheReadWithAMessage)
{
    // The cases below change words at fixed distances in this record, such as the track count at
    // 36 and the first track at 40. Its shape and those numbers must change together.
    const std::string good = R"({"tag": "SEQN", "sequences": [{"name": "s", "length": 30,
        "tracks": [{"model": "RealTrack", "name": "r", "keyframes": [{"frame": 0, "channels": [
            {"channel": 0, "value": 1, "curve": {"channels": [{"name": "c", "points": [[0, 0], [1, 1]]}]}}]}]}]}]})";
    struct Case {
        const char* what;
        // Spoils the file given the SEQN body and the sequence record; returns the length to read
        // with (0: the whole file).
        size_t (*spoil)(SequenceChunks& t, size_t body, size_t record);
    };
    const Case cases[] = {
        {"a sequence offset past the end",
         [](SequenceChunks& t, size_t body, size_t) -> size_t {
             t.Put(body + 8, uint32_t(t.file.size() + 64));
             return 0;
         }},
        {"a name offset past the end",
         [](SequenceChunks& t, size_t, size_t record) -> size_t {
             // So near the top of 32 bits that adding 16 wraps round to 0; a range check that adds
             // in 32 bits before it compares would let it through.
             t.Put(record, 0xFFFFFFF0u);
             return 0;
         }},
        {"a name without its terminator",
         [](SequenceChunks& t, size_t, size_t record) -> size_t {
             size_t text = t.Word(record);
             // Changes the word just before the name's characters, not the characters. Taken as a
             // length, 0x7FFFFFFF puts the terminator about 2 GB further on, far outside the file.
             t.Put(text - 4, 0x7FFFFFFFu);
             return 0;
         }},
        {"a sequence count that cannot fit",
         [](SequenceChunks& t, size_t body, size_t) -> size_t {
             // With 4 bytes for each offset, 0x40000000 entries need 2^32 bytes, which is 0 in
             // 32-bit arithmetic, so the count has to be checked without that wrap.
             t.Put(body + 4, 0x40000000u);
             return 0;
         }},
        {"a negative track count",
         [](SequenceChunks& t, size_t, size_t record) -> size_t {
             // All bits set is -1 when read as a signed count.
             t.Put(record + 36, 0xFFFFFFFFu);
             return 0;
         }},
        {"a sub-track count that cannot fit",
         [](SequenceChunks& t, size_t, size_t record) -> size_t {
             // The word lies 28 bytes into the first track's record. The count is 268435456, more
             // than this file has bytes.
             t.Put(record + 40 + 28, 0x10000000u);
             return 0;
         }},
        {"an unknown track model",
         [](SequenceChunks& t, size_t, size_t record) -> size_t {
             // The offset itself is good and leads to a proper string, "s", so the refusal must
             // come from the lookup of the model and not from a range check.
             t.Put(record + 40, t.Word(record));  // the sequence's name as the model
             return 0;
         }},
        {"the file ending inside a track",
         [](SequenceChunks&, size_t, size_t record) -> size_t { return record + 40 + 20; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        file.clear();
        Build(good);
        size_t body = Body("SEQN");
        ASSERT_NE(body, 0u);
        // Offsets in the chunk count from the start of the file, so the word can index file
        // directly. It is read before the spoiling, as the first case overwrites it.
        size_t record = Word(body + 8);
        // The last case changes no byte and returns record + 60 instead, so the file seems to end
        // 20 bytes into the first track, before its sub-track count.
        size_t length = c.spoil(*this, body, record);
        EXPECT_FALSE(Read(length));
        EXPECT_NE(src.error.find("bad game data"), std::string::npos) << src.error;
        // A read can stop after it has made some objects. They are cleared here because TearDown
        // runs once, after all the cases, and the next case should start with empty managers.
        FINALIZE_Sequence_Main();
    }
    // The untouched file reads, and a budget that runs out stops the read.
    file.clear();
    Build(good);
    // Shows that the cases above failed because of their spoilt words and not because the manifest
    // was bad from the start.
    ASSERT_TRUE(Read()) << src.error;
    FINALIZE_Sequence_Main();
    // Refuses once the memory figure reaches 100 and ignores the first argument. The file is good,
    // so only the budget can stop this read, and its message differs from the one for bad data.
    spend = [](uint64_t, uint64_t memory) { return memory < 100; };
    EXPECT_FALSE(Read());
    EXPECT_NE(src.error.find("more work or memory"), std::string::npos) << src.error;
}
