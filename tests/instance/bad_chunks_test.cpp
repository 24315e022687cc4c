// labels: instances
// links: vx_gamedata_writer vx_run
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runner/instance/instance_chunks.h"
#include "runner/instance/run_state.h"
#include "runner/instance/object.h"
#include "runner/instance/path.h"
#include "runner/instance/path_table.h"
#include "runner/run/game_file/game_data.h"
#include "tools/gamedata/objt_writer.h"
#include "tools/gamedata/path_writer.h"

namespace {

// A written file image with the body of one chunk found in it.
struct Image {
    // Offsets are counted from the start of the file, not of the chunk. Both body and size stay 0
    // if the tag is not found.
    std::vector<uint8_t> bytes;
    uint32_t body = 0, size = 0;

    uint32_t Word(uint32_t at) const { return GameData_U32(bytes.data() + at); }
    void Put(uint32_t at, uint32_t v) { GameData_PutU32(bytes.data() + at, v); }
    uint32_t Record() const { return Word(body + 4); }  // the first entry of the chunk's list
    // Keeps only the first `length` bytes, in a block of exactly that size so a read past it is caught.
    void Cut(uint32_t length) { bytes = std::vector<uint8_t>(bytes.begin(), bytes.begin() + length); }
};

// Chunks start after an 8-byte file header, each with a 4-byte tag and a 4-byte body size, so the
// next one lies 8 plus that size further on.
Image Find(std::vector<uint8_t> bytes, const char* tag)
{
    Image img{std::move(bytes)};
    for (uint32_t at = 8; at + 8 <= img.bytes.size(); at += 8 + img.Word(at + 4))
        if (std::memcmp(&img.bytes[at], tag, 4) == 0) {
            img.body = at + 8;
            img.size = img.Word(at + 4);
        }
    return img;
}

constexpr int kVersion = 9;
// Object record layout at format 9: 8 words, physics 9 words, 3 more, then 2 shape points.
constexpr uint32_t kShapeCount = 64, kTypes = 80 + 16, kFirstList = kTypes + 4;

Image Objects()
{
    gamedata::ObjectRecord o;
    o.name = "obj_wall";
    o.points = {{1, 2}, {3, 4}};
    o.events = {{0, 0, 7}};
    gamedata::GameDataWriter w;
    gamedata::WriteObjects(w, {o}, kVersion);
    return Find(w.Finish(), "OBJT");
}

// The cases rely on the three points: the record has its point count at 16 and its points from 20,
// 12 bytes each, so a cut at 20 + 24 loses just the third.
Image Paths()
{
    gamedata::PathRecord p;
    p.name = "pth_round";
    p.points = {{0, 0, 100}, {10, 0, 100}, {10, 10, 50}};
    gamedata::GameDataWriter w;
    gamedata::WritePaths(w, {p});
    return Find(w.Finish(), "PATH");
}

// Each spoil changes a newly written image, and offsets are looked up in it at that moment, before
// the change lands.
struct BadCase {
    const char* name;
    bool objects;  // OBJT, else PATH
    std::function<void(Image&)> spoil;
};

// The length stands in the word before the characters, so for "obj_wall" the byte at nameOffset +
// 8, its closing zero, is overwritten.
void Unterminate(Image& img, uint32_t nameOffset) { img.bytes[nameOffset + img.Word(nameOffset - 4)] = 'x'; }

// Several values are picked to slip past careless arithmetic: 0x40000000 entries of 4 bytes come
// to 0 in 32 bits, and 0xfffffff0 plus a record's size wraps round to a small offset. Others start
// inside the file but have too little room: an action 8 bytes before the end, or a name at 2, with
// no space for the length word before it. Event cases follow the chain from record to list to
// entry to action.
const BadCase kCases[] = {
    {"object count beyond the chunk", true, [](Image& i) { i.Put(i.body, 1000); }},
    {"object chunk without a count", true, [](Image& i) { i.size = 2; }},
    {"object offset outside the file", true, [](Image& i) { i.Put(i.body + 4, 0xfffffff0u); }},
    {"object record cut off", true, [](Image& i) { i.Cut(i.Record() + 40); }},
    {"object shape count too large", true, [](Image& i) { i.Put(i.Record() + kShapeCount, 0x10000000u); }},
    {"object event type count too large", true, [](Image& i) { i.Put(i.Record() + kTypes, 0x7fffffffu); }},
    {"object event list outside the file", true,
     [](Image& i) { i.Put(i.Record() + kFirstList, uint32_t(i.bytes.size()) + 100); }},
    {"object event list count too large", true, [](Image& i) { i.Put(i.Word(i.Record() + kFirstList), 0x40000000u); }},
    {"object event entry outside the file", true,
     [](Image& i) { i.Put(i.Word(i.Record() + kFirstList) + 4, 0xffffff00u); }},
    {"object event action outside the file", true,
     [](Image& i) { i.Put(i.Word(i.Word(i.Record() + kFirstList) + 4) + 8, uint32_t(i.bytes.size()) - 8); }},
    {"object name outside the file", true, [](Image& i) { i.Put(i.Record(), uint32_t(i.bytes.size()) + 1); }},
    {"object name unterminated", true, [](Image& i) { Unterminate(i, i.Word(i.Record())); }},
    {"path count beyond the chunk", false, [](Image& i) { i.Put(i.body, 0x40000000u); }},
    {"path chunk without a count", false, [](Image& i) { i.size = 3; }},
    {"path offset outside the file", false, [](Image& i) { i.Put(i.body + 4, uint32_t(i.bytes.size()) - 4); }},
    {"path record cut off", false, [](Image& i) { i.Cut(i.Record() + 12); }},
    {"path points cut off", false, [](Image& i) { i.Cut(i.Record() + 20 + 12 * 2); }},
    {"path point count too large", false, [](Image& i) { i.Put(i.Record() + 16, 0x7fffffffu); }},
    {"path point count negative", false, [](Image& i) { i.Put(i.Record() + 16, 0xffffffffu); }},
    {"path name outside the file", false, [](Image& i) { i.Put(i.Record(), 2); }},
    {"path name unterminated", false, [](Image& i) { Unterminate(i, i.Word(i.Record())); }},
};

bool Load(Image& img, bool objects)
{
    // The pointers are taken here, after the spoiling, because Cut replaces the block. Clearing
    // the error makes any message found afterwards belong to this load.
    GameData_SetFile(img.bytes.data(), img.bytes.size());
    GameData_ClearError();
    uint8_t* body = img.bytes.data() + img.body;
    return objects ? Object_Load(body, img.size, img.bytes.data()) : Path_Load(body, img.size, img.bytes.data());
}

class BadChunks : public ::testing::Test {
protected:
    // The object offsets above hold for this format only, so the loader must read by the version
    // the writer was given.
    void SetUp() override { g_GameFormatVersion = kVersion; }
    void TearDown() override
    {
        Object_Init();
        Path_Init();
        // The images are locals of the test bodies and are gone by now, so the pointer to their
        // bytes is withdrawn.
        GameData_SetFile(nullptr, 0);
        GameData_ClearError();
    }
};

TEST_F(BadChunks, SpoiledBodiesAreRefusedWithAMessage)
{
    for (const BadCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Image img = c.objects ? Objects() : Paths();
        c.spoil(img);
        EXPECT_FALSE(Load(img, c.objects));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; an empty message fails it too.
        EXPECT_EQ(GameData_Error().rfind("bad game data: ", 0), 0u) << GameData_Error();
    }
}

// Guards the test above against a loader that refuses everything: the same images, unspoiled, must
// load.
TEST_F(BadChunks, SoundBodiesStillLoadWithTheChecksInPlace)
{
    Image objects = Objects();
    ASSERT_TRUE(Load(objects, true)) << GameData_Error();
    ASSERT_TRUE(Object_Exists(0));
    EXPECT_STREQ(Object_Lookup(0)->m_pName, "obj_wall");
    EXPECT_EQ(Object_Lookup(0)->m_shapePointCount, 2);

    // The objects' image stays alive beside this one, as the loader was handed pointers into its
    // bytes.
    Image paths = Paths();
    ASSERT_TRUE(Load(paths, false)) << GameData_Error();
    EXPECT_EQ(Path_Find("pth_round"), 0);
    EXPECT_EQ(Path_Data(0)->GetCount(), 3);
    // The last written point has speed 50, so 100 tells a return to the start from a stop at the
    // end.
    EXPECT_FLOAT_EQ(Path_Data(0)->Speed(1.0f), 100.0f);  // closed: back at the first point
    EXPECT_FALSE(GameData_Failed());
}

}  // namespace
