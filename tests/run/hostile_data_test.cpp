// labels: gamedata
// links: vx_gamedata_writer
// shards: 4
// Hostile game files made with the writer and then spoiled: each is refused with a message or
// loads cleanly, and either way the loader's own count of work and memory stays under the bound
// the file's length sets (64 times the length plus 16 MB).
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runner/core/code_call_entry.h"
#include "runner/instance/event.h"
#include "runner/instance/object.h"
#include "runner/instance/path.h"
#include "runner/instance/path_table.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_table.h"
#include "runner/run/functions/tags.h"
#include "tests/run/gamedata_fixture.h"
#include "tools/gamedata/objt_writer.h"
#include "tools/gamedata/path_writer.h"
#include "tools/gamedata/room_writer.h"
#include "tools/gamedata/tag_writer.h"

namespace {

using namespace gamedata;

// The written file with helpers to find and spoil what the writer laid out.
struct Image {
    std::vector<uint8_t> bytes;

    // Reads one word at a byte offset from the start of the file. There is no bounds check, so
    // callers pass only offsets taken from what the writer laid out.
    uint32_t Word(uint32_t at) const { return GameData_U32(bytes.data() + at); }
    // Overwrites a word in place. The file keeps its length, so chunk lengths and all other
    // offsets stay as written and only the chosen word is spoiled.
    void Put(uint32_t at, uint32_t v) { GameData_PutU32(bytes.data() + at, v); }
    // Offset of the body of the nth chunk with this tag, or 0 when there is none. A real body
    // starts at 16 at the earliest, so 0 is unambiguous, but the cases use the result unchecked
    // and must ask only for chunks they wrote.
    uint32_t Body(const char* tag, int nth = 0) const
    {
        // Chunks start after the 8-byte file header, and each has its own 8 bytes of tag and
        // length. nth goes down only on a matching tag, because && skips it otherwise.
        for (uint32_t at = 8; at + 8 <= bytes.size(); at += 8 + Word(at + 4))
            if (std::memcmp(&bytes[at], tag, 4) == 0 && nth-- == 0) return at + 8;
        return 0;
    }
    // Entry i of the list {count, offsets} at `list`.
    uint32_t Entry(uint32_t list, uint32_t i) const { return Word(list + 4 + 4 * i); }
};

HeaderInfo TestHeader()
{
    HeaderInfo h;
    h.projectName = "hostile";
    // The ceiling for ids in the room cases: the rooms below use ids up to 11, so an id is refused
    // only where a case spoils it.
    h.maxInstanceId = 1000;
    h.maxTileId = 1000;
    return h;
}

RoomRecord SmallRoom(const std::string& name, int firstId)
{
    RoomRecord r;
    r.name = name;
    r.backgrounds.resize(1);
    // Fields run x, y, object, id. Two instances take firstId and firstId + 1, so rooms in one
    // file need firstId values at least 2 apart.
    r.instances = {{10, 20, 0, firstId}, {30, 40, 0, firstId + 1}};
    r.tiles = {{1, 2, 0, 0, 0, 16, 16, 0, firstId}};
    return r;
}

// Two objects and two rooms; DAFL is room to move records to (its body is ignored).
Image RoomFile(size_t scratch = 0)
{
    GameDataWriter w;
    HeaderInfo h = TestHeader();
    h.roomOrder = {0, 1};
    WriteHeader(w, h);
    ObjectRecord a, b;
    a.name = "obj_a";
    b.name = "obj_b";
    WriteObjects(w, {a, b}, 15);
    RoomRecord empty = SmallRoom("rm_one", 1);
    // rm_one places no instances, so when a case points it at rm_two's list, the ids placed twice
    // are rm_two's own, starting with 10.
    empty.instances.clear();
    WriteRooms(w, {empty, SmallRoom("rm_two", 10)});
    // Without scratch the chunk is left out and Body("DAFL") gives 0, so cases that move records
    // must ask for the space.
    if (scratch) w.AddChunk(Tag("DAFL")).Zeros(scratch);
    return Image{w.Finish()};
}

Image ObjectFile(const std::vector<ObjectRecord>& objects)
{
    GameDataWriter w;
    WriteHeader(w, TestHeader());
    WriteObjects(w, objects, 15);
    return Image{w.Finish()};
}

Image PathFile(const std::vector<PathRecord>& paths)
{
    GameDataWriter w;
    WriteHeader(w, TestHeader());
    WritePaths(w, paths);
    return Image{w.Finish()};
}

PathRecord SmoothPath(int precision, int points)
{
    PathRecord p;
    p.name = "pth";
    p.kind = 1;
    p.precision = precision;
    // x swings between -100000 and 100000, so neighbouring points are never close together,
    // however many there are.
    for (int i = 0; i < points; ++i) p.points.push_back({float(i % 2 ? 100000 : -100000), float(i * 1000), 100});
    return p;
}

// A chain of n objects, each the child of the next; events on the top one only unless
// `eventsEach` gives every level one of its own.
std::vector<ObjectRecord> Chain(int n, bool eventsEach)
{
    std::vector<ObjectRecord> objects(static_cast<size_t>(n), ObjectRecord{});
    for (int i = 0; i < n; ++i) {
        objects[i].name = "o" + std::to_string(i);
        // Object 0 is the bottom and n - 1 the top: with n = 3 the parents are 1, 2 and -1.
        objects[i].parent = i + 1 < n ? i + 1 : -1;
        // Each level uses its own subtype i, so levels do not override each other and inherited
        // events pile up: for 20000 objects that is about 20000 * 19999 / 2, or 200 million.
        if (eventsEach) objects[i].events = {{3, i, -1}};
    }
    // Replaces whatever the loop gave the top object. Its {3, 0} event is the one the bottom of
    // the long chain is expected to find.
    objects[size_t(n) - 1].events = {{3, 0, -1}, {0, 0, -1}};
    return objects;
}

// Two tags on two sprites.
Image TagFile(uint32_t version = 1)
{
    GameDataWriter w;
    WriteHeader(w, TestHeader());
    // Each record gives the asset's kind, its index and its tags. GetTags takes the first two the
    // other way round, so the second record is GetTags(4, 1).
    WriteTags(w, version, {"red", "blue"}, {{1, 0, {"red", "blue"}}, {1, 4, {"blue"}}});
    return Image{w.Finish()};
}

struct HostileCase {
    const char* name;
    // Called inside the test rather than when the table is initialised, so the large files are
    // built only for the cases that run.
    std::function<Image()> make;
    const char* refusal;  // a part of the message; null when the file must load
    // Checks on the loaded state, run only after a successful load; null when there is nothing
    // more to check.
    std::function<void(const Image&)> after = nullptr;
};

const HostileCase kCases[] = {
    // Room records and lists that overlap.
    {"room record shared by two slots",
     [] {
         Image img = RoomFile();
         uint32_t list = img.Body("ROOM");
         // list + 4 is slot 0 and list + 8 is slot 1, so both slots now name rm_one's record.
         img.Put(list + 8, img.Entry(list, 0));
         return img;
     },
     "overlaps"},
    {"room list running through another room's record",
     [] {
         // rm_one's width word holds 1 and its height word an entry's offset: read as a list,
         // they pass every bound; rm_two's background list is made to start there.
         Image img = RoomFile();
         uint32_t list = img.Body("ROOM");
         uint32_t one = img.Entry(list, 0), two = img.Entry(list, 1);
         // A genuine background record of rm_two, so the false list's single entry is valid and
         // only the list's position is wrong.
         uint32_t background = img.Entry(img.Word(two + 40), 0);
         img.Put(one + 8, 1);
         img.Put(one + 12, background);
         img.Put(two + 40, one + 8);
         return img;
     },
     "overlaps"},
    {"instance list shared by both rooms",
     [] {
         Image img = RoomFile();
         uint32_t list = img.Body("ROOM");
         uint32_t one = img.Entry(list, 0), two = img.Entry(list, 1);
         // The word at +48 of a room record is the offset of its instance list, and the one at +52
         // that of its tile list.
         img.Put(one + 48, img.Word(two + 48));
         return img;
     },
     "places instance id 10, which another instance already has"},
    // Records at offsets that are not 4-byte aligned are read byte-wise.
    {"instance and tile records at odd offsets",
     [] {
         Image img = RoomFile(128);
         uint32_t list = img.Body("ROOM"), scratch = img.Body("DAFL");
         uint32_t two = img.Entry(list, 1);
         uint32_t instances = img.Word(two + 48), tiles = img.Word(two + 52);
         std::memcpy(&img.bytes[scratch + 1], &img.bytes[img.Entry(instances, 0)], 48);
         // The first copy covers scratch + 1 to + 48 and this one + 51 to + 98, so they do not
         // touch and both fit in the 128 bytes.
         std::memcpy(&img.bytes[scratch + 51], &img.bytes[img.Entry(tiles, 0)], 48);
         // Only entry 0 moves; the second instance stays where it was written, so the room still
         // counts two.
         img.Put(instances + 4, scratch + 1);
         img.Put(tiles + 4, scratch + 51);
         return img;
     },
     nullptr,
     [](const Image&) {
         CRoom* two = Room_Data(1);
         ASSERT_NE(two, nullptr);
         ASSERT_EQ(two->m_instanceRecordCount, 2);
         EXPECT_EQ(two->m_ppInstanceRecords[0]->x, 10);
         EXPECT_EQ(two->m_ppInstanceRecords[0]->y, 20);
         // SmallRoom sets only the first four fields, so this is the record's default value read
         // back from the moved copy.
         EXPECT_EQ(two->m_ppInstanceRecords[0]->creationCode, -1);
         ASSERT_EQ(two->m_tileRecordCount, 1);
         EXPECT_EQ(two->m_ppTileRecords[0]->x, 1);
         EXPECT_EQ(two->m_ppTileRecords[0]->id, 10);
     }},
    {"room record at an odd offset",
     [] {
         Image img = RoomFile(128);
         uint32_t list = img.Body("ROOM"), scratch = img.Body("DAFL");
         // The offsets inside the record count from the start of the file, so the copy still finds
         // its name and lists.
         std::memcpy(&img.bytes[scratch + 3], &img.bytes[img.Entry(list, 0)], 88);
         img.Put(list + 4, scratch + 3);
         return img;
     },
     nullptr,
     [](const Image&) {
         ASSERT_NE(Room_Data(0), nullptr);
         EXPECT_STREQ(Room_Name(0), "rm_one");
     }},
    // Extreme ids and counts.
    {"highest instance id at the top of the range",
     [] {
         GameDataWriter w;
         HeaderInfo h = TestHeader();
         h.maxInstanceId = 2147483647;
         WriteHeader(w, h);
         return Image{w.Finish()};
     },
     "highest instance id"},
    {"highest tile id of all ones",
     [] {
         GameDataWriter w;
         HeaderInfo h = TestHeader();
         // Read as a signed word this is -1.
         h.maxTileId = 0xFFFFFFFF;
         WriteHeader(w, h);
         return Image{w.Finish()};
     },
     "tile id"},
    {"room order naming room 2147483647 with rooms",
     [] {
         Image img = RoomFile();
         // Word 32 of the header body is the length of the room order and its entries follow, so
         // word 34 is the second entry.
         img.Put(img.Body("GEN8") + 4 * 34, 2147483647);
         return img;
     },
     "names room 2147483647"},
    {"room order naming room 2147483647 without rooms",
     [] {
         GameDataWriter w;
         HeaderInfo h = TestHeader();
         h.roomOrder = {2147483647};
         WriteHeader(w, h);
         return Image{w.Finish()};
     },
     "names room 2147483647"},
    {"room order of 0x10000000 entries",
     [] {
         Image img = RoomFile();
         // At 4 bytes an entry this announces 1 GB of room order in a small file.
         img.Put(img.Body("GEN8") + 4 * 32, 0x10000000);
         return img;
     },
     "room order"},
    {"object count of 0x10000000",
     [] {
         Image img = ObjectFile({ObjectRecord{}});
         img.Put(img.Body("OBJT"), 0x10000000);
         return img;
     },
     "OBJT"},
    {"room placing an instance id above the header's highest",
     [] {
         Image img = RoomFile();
         uint32_t two = img.Entry(img.Body("ROOM"), 1);
         // The word at +12 of an instance record is its id; the header allows at most 1000.
         img.Put(img.Entry(img.Word(two + 48), 0) + 12, 2147483647);
         return img;
     },
     "above the highest instance id"},
    // Records, texts and bodies shared by many references.
    {"one object record behind 20000 slots",
     [] {
         std::vector<ObjectRecord> objects(20000);
         // These slots get no record of their own, so each costs the file little more than the
         // 4-byte entry that is pointed at record 0 below.
         for (auto& o : objects) o.present = false;
         objects[0].present = true;
         objects[0].name = "obj_shared";
         // 4000 points read through 20000 slots make 80 million, though the file holds them once.
         for (int i = 0; i < 4000; ++i) objects[0].points.push_back({float(i), float(i)});
         Image img = ObjectFile(objects);
         uint32_t body = img.Body("OBJT"), record = img.Entry(body, 0);
         for (uint32_t i = 1; i < 20000; ++i) img.Put(body + 4 + 4 * i, record);
         return img;
     },
     "object shape points"},
    {"function local names all pointing at one long text",
     [] {
         GameDataWriter w;
         WriteHeader(w, TestHeader());
         FunctionLocals l{"f", {}};
         const std::string longName(20000, 'n');
         // 2000 names of 20000 characters come to 40 million characters if each reference is
         // copied or measured on its own.
         for (int i = 0; i < 2000; ++i) l.locals.push_back(longName);
         WriteFunctions(w, CodeLayout{}, {}, {l}, true);
         return Image{w.Finish()};
     },
     "local variable names"},
    {"rooms with one long name between them",
     [] {
         GameDataWriter w;
         HeaderInfo h = TestHeader();
         WriteHeader(w, h);
         std::vector<RoomRecord> rooms(1000);
         for (auto& r : rooms) r.name = std::string(20000, 'r');
         WriteRooms(w, rooms);
         return Image{w.Finish()};
     },
     "a room name"},
    {"code entries all walking one bytecode body",
     [] {
         GameDataWriter w;
         WriteHeader(w, TestHeader());
         std::vector<CodeEntry> code(40000);
         code[0].name = "body";
         // 20000 words walked once for each of 40000 entries would be 800 million.
         for (int i = 0; i < 20000; ++i) code[0].words.push_back(0);
         for (size_t i = 1; i < code.size(); ++i) {
             code[i].name = "c" + std::to_string(i);
             code[i].sharesWith = 0;
         }
         WriteCode(w, code, true);
         Image img{w.Finish()};
         // Every entry claims the body as its own: none is marked as sharing.
         uint32_t list = img.Body("CODE");
         uint32_t first = img.Entry(list, 0);
         // The word at +12 is relative to its own position, so the body's offset is that position
         // plus the word.
         uint32_t bodyAt = first + 12 + img.Word(first + 12);
         for (uint32_t i = 1; i < 40000; ++i) {
             uint32_t e = img.Entry(list, i);
             img.Put(e + 4, img.Word(first + 4));
             // The distance is taken again from each entry's own field. If the body lies before
             // the entry, the unsigned result wraps and still leads back to it when added.
             img.Put(e + 12, bodyAt - (e + 12));
             img.Put(e + 16, 0);
         }
         return img;
     },
     "walking bytecode"},
    {"one smooth path of precision 8 behind 5000 slots",
     [] {
         std::vector<PathRecord> paths(5000);
         for (auto& p : paths) p.present = false;
         // 500 points behind 5000 slots are 2.5 million before smoothing adds any.
         paths[0] = SmoothPath(8, 500);
         Image img = PathFile(paths);
         uint32_t body = img.Body("PATH"), record = img.Entry(body, 0);
         for (uint32_t i = 1; i < 5000; ++i) img.Put(body + 4 + 4 * i, record);
         return img;
     },
     "path points"},
    // Deep parent chains.
    {"a chain of 100000 parents", [] { return ObjectFile(Chain(100000, false)); }, nullptr,
     [](const Image&) {
         CObjectKV* bottom = Object_Lookup(0);
         ASSERT_NE(bottom, nullptr);
         EXPECT_NE(bottom->GetEventRecursive(3, 0), nullptr) << "inherited from the top";
         EXPECT_EQ(bottom->GetEventRecursive(3, 0)->m_owner, 99999);
         // Linear: a few units of work per object, not one per pair.
         EXPECT_LT(GameData_WorkCounted(), 40ull * 100000);
     }},
    {"a cycle of 100000 parents",
     [] {
         std::vector<ObjectRecord> objects = Chain(100000, false);
         // The top object had parent -1; pointing it at object 0 closes the ring.
         objects.back().parent = 0;
         return ObjectFile(objects);
     },
     nullptr,
     [](const Image&) {
         int cut = 0;
         // No object in the file has parent -1, so each one found here is a link the loader cut.
         for (int i = 0; i < 100000; ++i) cut += Object_Lookup(i)->m_parentIndex == -1;
         EXPECT_EQ(cut, 1) << "one cut breaks the cycle";
         EXPECT_LT(GameData_WorkCounted(), 40ull * 100000);
     }},
    {"a chain of 20000 parents, each with an event of its own", [] { return ObjectFile(Chain(20000, true)); },
     "inherited events"},
    // Asset tags.
    {"tag text count of 0x10000000",
     [] {
         Image img = TagFile();
         img.Put(img.Body("TAGS") + 4, 0x10000000);
         return img;
     },
     "more tag texts"},
    {"tagged asset of 0x40000000 tags",
     [] {
         Image img = TagFile();
         const uint32_t body = img.Body("TAGS");
         // The body holds a version, a text count and one offset per text; the asset list comes
         // next, here at body + 16 for two texts.
         const uint32_t list = body + 8 + 4 * img.Word(body + 4);
         // At 4 bytes a tag this size is exactly 2^32, which becomes 0 in 32-bit arithmetic and
         // would slip past a check made there.
         img.Put(img.Entry(list, 1) + 4, 0x40000000);
         return img;
     },
     "tagged asset"},
    {"tag text offset past the file",
     [] {
         Image img = TagFile();
         img.Put(img.Body("TAGS") + 8, 0xFFFFFFF0u);
         return img;
     },
     "tag"},
    {"tags of another version", [] { return TagFile(2); }, nullptr,
     [](const Image&) { EXPECT_EQ(CTagManager::GetTags(0, 1), nullptr) << "nothing is taken"; }},
    {"tags as written", [] { return TagFile(); }, nullptr,
     [](const Image&) {
         ASSERT_NE(CTagManager::GetTags(4, 1), nullptr);
         EXPECT_STREQ(CTagManager::GetTags(4, 1)->tags[0], "blue");
         // Compares the two pointers, not the characters: both assets must share the same stored
         // "blue".
         EXPECT_EQ(CTagManager::GetTags(4, 1)->tags[0], CTagManager::GetTags(0, 1)->tags[1]) << "one interned text";
     }},
    // Path precision outside what subdivision allows.
    {"path precision -1", [] { return PathFile({SmoothPath(-1, 3)}); }, "precision -1"},
    {"path precision 9", [] { return PathFile({SmoothPath(9, 3)}); }, "precision 9"},
    {"path precision 2147483647", [] { return PathFile({SmoothPath(2147483647, 3)}); }, "precision 2147483647"},
    {"path precision 8", [] { return PathFile({SmoothPath(8, 3)}); }, nullptr,
     [](const Image&) {
         ASSERT_NE(Path_Data(0), nullptr);
         EXPECT_EQ(Path_Data(0)->GetPrecision(), 8);
     }},
};

class HostileData : public GameDataTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileData, RefusedWithAMessageOrLoadedWithinTheBound)
{
    const HostileCase& c = GetParam();
    Image img = c.make();
    const bool loaded = Load(img.bytes);
    if (c.refusal) {
        EXPECT_FALSE(loaded);
        EXPECT_NE(GameData_Error().find(c.refusal), std::string::npos) << GameData_Error();
    } else {
        EXPECT_TRUE(loaded) << GameData_Error();
    }
    const uint64_t bound = kLoadBoundFactor * img.bytes.size() + kLoadBoundAllowance;
    // Checked after a refusal too, so a file turned away only after too much work or memory still
    // fails.
    EXPECT_LE(GameData_WorkCounted(), bound);
    EXPECT_LE(GameData_MemoryCounted(), bound);
    if (c.after && loaded) c.after(img);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileData, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n;
    // Test names may hold only letters, digits and underscores and must be unique: "path precision
    // -1" becomes path_precision__1. Two case names differing only in punctuation would clash.
    for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

TEST_F(GameDataTest, ADirectoryIsNotAGame)
{
    // Starts at 1 so that the 0 expected below proves the failed read set it.
    size_t length = 1;
    EXPECT_EQ(GameData_ReadFile("/tmp", &length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_NE(GameData_Error().find("not a regular file"), std::string::npos) << GameData_Error();
}

TEST_F(GameDataTest, EachLoadStartsFromCleanNumbering)
{
    // The first file: three objects with events, whose code entries take indices 0 to 2.
    std::vector<ObjectRecord> three(3);
    for (int i = 0; i < 3; ++i) {
        three[i].name = "first" + std::to_string(i);
        three[i].events = {{0, 0, i}};
    }
    // Set before loading, since the numbering checked here happens during the load, and put back
    // at the end because it is global.
    g_fVXC = true;
    ASSERT_TRUE(Load(ObjectFile(three).bytes)) << GameData_Error();
    // Kept now because the second load changes the same counter.
    const int afterFirst = g_nCodeCurrEntry;
    ObjectRecord one;
    one.name = "second";
    one.events = {{0, 0, 0}};
    ASSERT_TRUE(Load(ObjectFile({one}).bytes)) << GameData_Error();
    EXPECT_EQ(afterFirst, 3);
    EXPECT_EQ(g_nCodeCurrEntry, 1) << "the second load numbers its entries from 0";
    EXPECT_STREQ(Object_Name(0), "second");
    // Index 0 is taken again by the second file, so leftovers are looked for at an index and under
    // a name only the first file had.
    EXPECT_FALSE(Object_Exists(2)) << "nothing of the first file's objects is left";
    EXPECT_EQ(Object_Find("first1"), -1);
    g_fVXC = false;
}

}  // namespace
