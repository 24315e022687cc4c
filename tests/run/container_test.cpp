// labels: gamedata
// links: vx_gamedata_writer
#include <cstring>
#include <string>
#include <vector>

#include "tests/run/gamedata_fixture.h"

using gamedata::Tag;

namespace {

// Builds small game data files in memory, loads them and checks the result, the error text and the
// console output. The chunk walk tests put recording readers in place of the real ones; these log
// their calls in g_calls and compare the file base they are given with g_expectedBase. The damage
// tests patch size words, counts and offsets in copies of a good file. Other tests skip the load
// and call the bounds helpers on a sixteen-byte buffer, which they name with GameData_SetFile and
// must take back before the buffer is gone.
struct Call {
    std::string tag;
    // An offset and not a pointer, because the tests compare it with BodyOffset run on a separate
    // copy of the same bytes.
    uint32_t bodyOffset;
    uint32_t size;
    bool baseIsFile;
};
// Emptied when a RecordingReaders is built, not when it is destroyed, so a test that reads it must
// build one first.
std::vector<Call> g_calls;
// The address the readers should get as the file's start. It has to be set after the bytes are in
// their final buffer and before the load.
uint8_t* g_expectedBase = nullptr;

// A reader's arguments carry no tag, so each tag gets its own instance with the four letters
// compiled in.
template <char A, char B, char C, char D>
bool Record(uint8_t* body, uint32_t size, uint8_t* file)
{
    g_calls.push_back({std::string{A, B, C, D}, uint32_t(body - file), size, file == g_expectedBase});
    return true;
}

// Swaps recording readers in for a few tags for the length of one test.
class RecordingReaders {
public:
    // Tags other than these four keep the reader they had. Emptying g_calls here keeps the calls
    // of an earlier test out of this one's counts.
    RecordingReaders()
    {
        Swap(ChunkTag("OPTN"), Record<'O', 'P', 'T', 'N'>);
        Swap(ChunkTag("SPRT"), Record<'S', 'P', 'R', 'T'>);
        Swap(ChunkTag("OBJT"), Record<'O', 'B', 'J', 'T'>);
        Swap(ChunkTag("ROOM"), Record<'R', 'O', 'O', 'M'>);
        g_calls.clear();
    }
    // Also runs when an ASSERT leaves the test early, so the next test finds the old readers.
    // Restoring goes in the order of the swaps, which is right only while each tag is swapped
    // once; with a tag swapped twice, the recording reader would be put back last.
    ~RecordingReaders()
    {
        for (auto& [tag, reader] : m_old) GameData_SetChunkReader(tag, reader);
    }

private:
    // GameData_SetChunkReader returns the reader it replaces, so one call both installs r and
    // yields the value to restore.
    void Swap(uint32_t tag, ChunkReader r) { m_old.emplace_back(tag, GameData_SetChunkReader(tag, r)); }
    std::vector<std::pair<uint32_t, ChunkReader>> m_old;
};

// The file offset of the body of the n-th chunk with this tag.
uint32_t BodyOffset(const std::vector<uint8_t>& f, const char* tag, int n = 0)
{
    // Chunks follow the eight-byte container header, each a four-byte tag, a four-byte body size
    // and the body. The size word alone leads to the next chunk, so pass only well-formed files.
    for (size_t at = 8; at + 8 <= f.size();) {
        uint32_t size;
        std::memcpy(&size, &f[at + 4], 4);
        // The && lowers n only on a matching tag. For n = 1 and two ROOM chunks, the first match
        // compares 1 and leaves 0, and the second returns.
        if (std::memcmp(&f[at], tag, 4) == 0 && n-- == 0) return uint32_t(at + 8);
        at += 8 + size;
    }
    // No real body can start at 0, as the first one starts at 16, so 0 means the tag was not
    // found.
    return 0;
}

// Fills the body with the words 0, 1, 2 and so on, so its size is four times words: 4 gives 16
// bytes and 0 gives an empty body.
void Raw(gamedata::GameDataWriter& w, const char* tag, uint32_t words)
{
    auto& b = w.AddChunk(gamedata::TagFromText(tag));
    for (uint32_t i = 0; i < words; ++i) b.U32(i);
}

}  // namespace

// OBJT stands between two ROOM chunks to show that the walk follows the file and not a fixed order
// of tags, and that a repeated tag is read each time.
TEST_F(GameDataTest, WalksChunksInFileOrderWithBodySizeAndBase)
{
    RecordingReaders rec;
    gamedata::GameDataWriter w;
    gamedata::WriteHeader(w, Header());
    Raw(w, "OPTN", 4);
    Raw(w, "ROOM", 3);
    Raw(w, "SPRT", 0);  // size 0: listed, never read
    Raw(w, "OBJT", 1);
    Raw(w, "ROOM", 2);
    std::vector<uint8_t> f = w.Finish();
    g_expectedBase = nullptr;
    // The copy has its own address, so the expected base can be taken only after this assignment.
    // That is also why the two load steps are called by hand here: the base must be known before
    // the readers run.
    file = f;
    g_expectedBase = file.data();
    ASSERT_TRUE(GetResolution(file.data(), file.size()));
    ASSERT_TRUE(LoadGameData(file.data(), file.size())) << GameData_Error();

    std::vector<std::string> order;
    for (auto& c : g_calls) order.push_back(c.tag);
    EXPECT_EQ(order, (std::vector<std::string>{"OPTN", "ROOM", "OBJT", "ROOM"}));
    ASSERT_EQ(g_calls.size(), 4u);
    EXPECT_EQ(g_calls[0].bodyOffset, BodyOffset(f, "OPTN"));
    EXPECT_EQ(g_calls[0].size, 16u);
    EXPECT_EQ(g_calls[1].size, 12u);
    // Index 1 asks for the second ROOM chunk, whose two words make the 8 bytes checked next.
    EXPECT_EQ(g_calls[3].bodyOffset, BodyOffset(f, "ROOM", 1));
    EXPECT_EQ(g_calls[3].size, 8u);
    for (auto& c : g_calls) EXPECT_TRUE(c.baseIsFile) << c.tag;
    EXPECT_NE(console.find("Process Chunk: SPRT   0  (0.00MB)"), std::string::npos);
}

TEST_F(GameDataTest, UnknownTagFailsTheLoadButTheWalkGoesOn)
{
    RecordingReaders rec;
    gamedata::GameDataWriter w;
    gamedata::WriteHeader(w, Header());
    Raw(w, "ABCD", 1);
    // Placed after the unknown tag on purpose: its recorded call is the proof that the walk did
    // not stop there.
    Raw(w, "ROOM", 1);
    EXPECT_FALSE(Load(w.Finish()));
    EXPECT_NE(console.find("unknown Chunk ABCD:"), std::string::npos);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].tag, "ROOM");
    EXPECT_NE(GameData_Error().find("unknown chunk"), std::string::npos);
}

TEST_F(GameDataTest, NineSliceAndIgnoredTagsKeepTheLoadGood)
{
    gamedata::GameDataWriter w;
    gamedata::WriteHeader(w, Header());
    // No recording readers here, so the loader's own handling of these tags is tested. NINE leaves
    // a console message, yet the load still succeeds.
    for (const char* t : {"NINE", "DAFL", "HELP", "RASP", "PSPS", "STAT"}) Raw(w, t, 1);
    EXPECT_TRUE(Load(w.Finish())) << GameData_Error();
    EXPECT_NE(console.find("Nine-slice resource type not handled yet\n"), std::string::npos);
    EXPECT_EQ(console.find("unknown Chunk"), std::string::npos);
}

TEST_F(GameDataTest, MagicIsNotNeededWhenTheSizeWordFits)
{
    gamedata::GameDataWriter w;
    gamedata::WriteHeader(w, Header());
    std::vector<uint8_t> f = w.Finish();
    // Only bytes 0 to 3 change. The size word at offset 4 still equals the file size less 8, which
    // is what the load goes by.
    std::memcpy(f.data(), "MROF", 4);
    EXPECT_TRUE(Load(f)) << GameData_Error();
    std::memcpy(f.data(), "JUNK", 4);
    EXPECT_TRUE(Load(f)) << GameData_Error();
}

// Each case damages a good file; every one must be refused with a message and never crash.
TEST_F(GameDataTest, DamagedFilesAreRefusedWithAMessage)
{
    gamedata::GameDataWriter w;
    gamedata::WriteHeader(w, Header());
    gamedata::WriteScripts(w, {{true, "s", 0}});
    gamedata::WriteCodeIndexList(w, Tag("GLOB"), {0, 1});
    const std::vector<uint8_t> good = w.Finish();
    // These offsets are worked out once on the good file and hold for every case, since each
    // starts from a fresh copy with the same layout.
    const uint32_t scpt = BodyOffset(good, "SCPT");
    const uint32_t glob = BodyOffset(good, "GLOB");
    const uint32_t gen8 = BodyOffset(good, "GEN8");
    auto put = [](std::vector<uint8_t>& f, size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); };
    // The SCPT body is a count followed by file offsets of records, and a record's first word is
    // the file offset of its name's text. Both values therefore index the file directly. The name
    // is the one letter s, so its terminator is at scriptName + 1 and its length word at
    // scriptName - 4.
    uint32_t scriptRecord;
    std::memcpy(&scriptRecord, &good[scpt + 4], 4);
    uint32_t scriptName;
    std::memcpy(&scriptName, &good[scriptRecord], 4);

    struct Case {
        const char* what;
        // The numbers arrive as scpt, glob, gen8, scriptRecord, scriptName. The lambdas must stay
        // without captures to convert to this pointer; a trailing auto... takes the arguments a
        // case does not use.
        void (*damage)(std::vector<uint8_t>&, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
        const char* message;
    };
    // Each message is only a part of the expected error text. The first two cases alter just the
    // low byte of the size word; even if that byte wraps, the word no longer fits the file.
    const Case cases[] = {
        {"size word too small", [](auto& f, auto...) { f[4] -= 4; }, "size word"},
        {"size word too large", [](auto& f, auto...) { f[4] += 4; }, "size word"},
        {"file cut short", [](auto& f, auto...) { f.erase(f.end() - 3, f.end()); }, "size word"},
        {"only the container header", [](auto& f, auto...) { f.erase(f.begin() + 8, f.end()); }, "holds no chunks"},
        {"empty", [](auto& f, auto...) { f.clear(); }, "game data"},
        {"chunk runs past the end",
         [](auto& f, uint32_t, uint32_t glob, auto...) {
             // The word just before a body is its chunk's size. The case relies on fewer than 4096
             // bytes following this point in the file.
             uint32_t big = 0x1000;
             std::memcpy(&f[glob - 4], &big, 4);
         },
         "runs past the end"},
        {"partial chunk header at the end",
         [](auto& f, auto...) {
             f.insert(f.end(), {'A', 'B', 'C', 'D'});
             // The container's size word is raised to cover the four new bytes; otherwise the load
             // would be refused for that word and never reach the partial chunk header.
             uint32_t n = uint32_t(f.size() - 8);
             std::memcpy(&f[4], &n, 4);
         },
         "chunk header"},
        {"script record offset outside the file",
         [](auto& f, uint32_t scpt, auto...) {
             uint32_t v = uint32_t(f.size() + 100);
             std::memcpy(&f[scpt + 4], &v, 4);
         },
         "outside the file"},
        {"script name offset outside the file",
         [](auto& f, uint32_t, uint32_t, uint32_t, uint32_t rec, uint32_t) {
             // Close to the top of the 32-bit range, where adding a small length wraps: 0xFFFFFFF0
             // + 0x10 is 0 in 32 bits.
             uint32_t v = 0xFFFFFFF0u;
             std::memcpy(&f[rec], &v, 4);
         },
         "outside the file"},
        {"script name not terminated",
         [](auto& f, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t name) { f[name + 1] = 'x'; }, "not terminated"},
        {"script name length past the end",
         [](auto& f, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t name) {
             uint32_t v = 0x7FFFFFFF;
             std::memcpy(&f[name - 4], &v, 4);
         },
         "runs past the end"},
        {"script count larger than the chunk",
         [](auto& f, uint32_t scpt, auto...) {
             // A thousand four-byte offsets and the count would need 4004 bytes.
             uint32_t v = 1000;
             std::memcpy(&f[scpt], &v, 4);
         },
         "lists 1000 entries"},
        {"game-start count larger than the chunk",
         [](auto& f, uint32_t, uint32_t glob, auto...) {
             // Four times this count is 2^32, which is 0 in 32-bit arithmetic, so a size check
             // done in 32 bits would let it pass.
             uint32_t v = 0x40000000;
             std::memcpy(&f[glob], &v, 4);
         },
         "GLOB"},
        {"project name missing",
         [](auto& f, uint32_t, uint32_t, uint32_t gen8, auto...) { std::memset(&f[gen8 + 40], 0, 4); }, "project name"},
        {"header shorter than its fixed part",
         [](auto& f, uint32_t, uint32_t, uint32_t gen8, auto...) {
             // Re-declare the header as 16 bytes and the rest as an ignored chunk.
             uint32_t oldSize;
             std::memcpy(&oldSize, &f[gen8 - 4], 4);
             // The 8 is the new chunk's own tag and size word. An old size of 100 leaves 16 for
             // the header, 8 for the new chunk header and 76 for its body, so the chunks still
             // fill the file and only the short header is at fault.
             uint32_t small = 16, rest = oldSize - 16 - 8;
             std::memcpy(&f[gen8 - 4], &small, 4);
             std::memcpy(&f[gen8 + 16], "DAFL", 4);
             std::memcpy(&f[gen8 + 20], &rest, 4);
         },
         "header chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> f = good;
        c.damage(f, scpt, glob, gen8, scriptRecord, scriptName);
        // Runs the fixture's set-up again so that no case starts with what the one before it left.
        SetUp();
        std::vector<uint8_t> copy = f;
        // Either step may refuse the file, and && skips the load when the first does. The message
        // check below holds for both.
        bool ok = GetResolution(copy.data(), copy.size()) && LoadGameData(copy.data(), copy.size());
        EXPECT_FALSE(ok);
        EXPECT_NE(GameData_Error().find(c.message), std::string::npos) << GameData_Error();
    }
    (void)put;
}

// The last chunk's size word claiming one to eight bytes past the file's end is refused with its message;
// the size that ends exactly at the end loads.
TEST_F(GameDataTest, AChunkReachingPastTheEndByAnyByteIsRefused)
{
    gamedata::GameDataWriter w;
    gamedata::WriteHeader(w, Header());
    gamedata::WriteScripts(w, {{true, "s", 0}});
    gamedata::WriteCodeIndexList(w, Tag("GLOB"), {0, 1});
    const std::vector<uint8_t> good = w.Finish();
    // The file's last chunk: its size word is the one the file's end bounds.
    size_t last = 8;
    uint32_t size = 0;
    // The step uses the size read in the loop body, so after the loop last and size describe the
    // final chunk.
    for (size_t at = 8; at + 8 <= good.size(); at += 8 + size) {
        last = at;
        std::memcpy(&size, &good[at + 4], 4);
    }
    // Makes sure no bytes trail the last chunk, so that size + past really reaches past bytes
    // beyond the end.
    ASSERT_EQ(last + 8 + size, good.size());
    const std::string tag(reinterpret_cast<const char*>(&good[last]), 4);
    // Eight is the length of a chunk header: a bounds check that left the header out of its sum
    // would wrongly accept 1 to 8.
    for (uint32_t past = 0; past <= 8; ++past) {
        SCOPED_TRACE(past);
        std::vector<uint8_t> f = good;
        const uint32_t claimed = size + past;
        std::memcpy(&f[last + 4], &claimed, 4);
        SetUp();
        const bool ok = GetResolution(f.data(), f.size()) && LoadGameData(f.data(), f.size());
        EXPECT_EQ(ok, past == 0) << GameData_Error();
        if (past > 0)
            EXPECT_EQ(GameData_Error(), "bad game data: chunk " + tag + " at offset " + std::to_string(last) + " (" +
                                            std::to_string(claimed) + " bytes) runs past the end of the file");
    }
}

// A string field whose text, or the terminator after it, would lie past the file's end is
// refused; one whose terminator is the file's last byte is read.
TEST_F(GameDataTest, AStringEndingPastTheFileIsRefused)
{
    struct Case {
        uint32_t offset, length;  // where the text starts, the length word before it
        bool terminated;          // a NUL put where the length says
        bool read;
        const char* want;  // the text, or the message's end
    } cases[] = {
        {8, 7, true, true, "abcdefg"},  // the terminator is the file's last byte
        {8, 8, false, false, "runs past the end of the file"},  // it would be one past
        {8, 9, false, false, "runs past the end of the file"},
        {15, 0, true, true, ""},  // an empty text at the last byte
        {16, 0, false, false, "runs past the end of the file"},  // starting at the end itself
        {17, 0, false, false, "lies outside the file"},
        {3, 0, false, false, "lies outside the file"},
        {8, 6, false, false, "is not terminated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.length));
        // Sixteen bytes, the last a NUL: a length word at 4, text from 8.
        std::vector<uint8_t> f(16, 'z');
        f[15] = 0;
        // Puts a to g at 8 to 14, before the NUL at 15. A length of 6 thus expects the terminator
        // at 14, finds g and is refused.
        for (int i = 0; i < 7; ++i) f[8 + i] = uint8_t('a' + i);
        // The length word takes the four bytes before the text, so it is written only where all
        // four lie in the buffer. Offset 16 uses bytes 12 to 15; offsets 3 and 17 have no room for
        // it.
        if (c.offset >= 4 && c.offset <= 16) std::memcpy(&f[c.offset - 4], &c.length, 4);
        if (c.terminated) f[c.offset + c.length] = 0;
        GameData_ClearError();
        GameData_SetFile(f.data(), f.size());
        const char* text = GameData_String(c.offset, "a test");
        if (c.read) {
            ASSERT_NE(text, nullptr) << GameData_Error();
            EXPECT_EQ(std::string(text), c.want);
            EXPECT_EQ(GameData_Error(), "");
        } else {
            EXPECT_EQ(text, nullptr);
            EXPECT_EQ(GameData_Error(),
                      "bad game data: string of a test at offset " + std::to_string(c.offset) + " " + c.want);
        }
    }
    // The loader still points at the last case's buffer, which ended with the loop body.
    GameData_SetFile(nullptr, 0);
}

// A record of a given size at an offset, a range of bytes at a pointer, and a chunk's count of
// offsets: each answers when its last byte is the file's (or chunk's) last, and refuses one more.
TEST_F(GameDataTest, ARecordOrListEndingAtTheLastByteIsReadAndOneMoreIsRefused)
{
    std::vector<uint8_t> f(16, 0);
    GameData_SetFile(f.data(), f.size());
    const struct {
        uint32_t offset;
        size_t bytes;
        bool read;
        bool inFile;  // the same range at a pointer: the file's first byte is inside it
    } records[] = {{8, 8, true, true},   {8, 9, false, false},  {15, 1, true, true},
                   {15, 2, false, false}, {16, 0, true, true},   {16, 1, false, false},
                   {17, 0, false, false}, {1, 15, true, true},   {0, 1, false, true}};
    for (const auto& c : records) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.bytes));
        GameData_ClearError();
        uint8_t* got = GameData_Record(c.offset, c.bytes, "a test record");
        // The two helpers differ at offset 0: GameData_Record refuses it, while GameData_InFile
        // accepts the file's first byte. No bytes at offset 16, the very end, is accepted by both.
        EXPECT_EQ(got, c.read ? f.data() + c.offset : nullptr);
        EXPECT_EQ(GameData_Error(), c.read ? ""
                                           : "bad game data: a test record at offset " + std::to_string(c.offset) +
                                                 " (" + std::to_string(c.bytes) +
                                                 " bytes) lies outside the file of 16 bytes");
        EXPECT_EQ(GameData_InFile(f.data() + c.offset, c.bytes), c.inFile);
    }
    EXPECT_FALSE(GameData_InFile(f.data() - 1, 1));

    // A chunk body: its count, then that many four-byte offsets.
    const struct {
        // A list of n entries needs 4 + 4 * n bytes, so one entry fits in 8 but not in 7, and two
        // need 12. A refusal is -1, which keeps it apart from an empty list's 0.
        uint32_t count, size;
        int64_t listed;
        const char* message;
    } lists[] = {
        {0, 4, 0, ""},
        {1, 8, 1, ""},
        {2, 8, -1, "bad game data: TEST chunk lists 2 entries but holds only 8 bytes"},
        {1, 7, -1, "bad game data: TEST chunk lists 1 entries but holds only 7 bytes"},
        {0, 3, -1, "bad game data: TEST chunk of 3 bytes has no count"},
    };
    for (const auto& c : lists) {
        SCOPED_TRACE(std::to_string(c.count) + " in " + std::to_string(c.size));
        // The count is in the buffer even for the 3-byte case, so that refusal must come from the
        // size passed in.
        std::memcpy(f.data(), &c.count, 4);
        GameData_ClearError();
        EXPECT_EQ(GameData_ListCount(f.data(), c.size, "TEST"), c.listed);
        EXPECT_EQ(GameData_Error(), c.message);
    }
    GameData_ClearError();
    GameData_SetFile(nullptr, 0);
}

// A load may spend exactly its bound of work and of memory; one unit more of either is refused.
TEST_F(GameDataTest, ALoadMaySpendExactlyItsBound)
{
    std::vector<uint8_t> f(16, 0);
    GameData_SetFile(f.data(), f.size());
    const uint64_t bound = GameData_LoadBound();
    // 64 for each of the 16 file bytes plus a fixed 16 * 2^20: 1024 + 16777216 = 16778240.
    ASSERT_EQ(bound, 64u * 16u + (16u << 20));
    for (bool work : {true, false}) {
        SCOPED_TRACE(work ? "work" : "memory");
        GameData_ClearError();
        GameData_BeginCounting();
        // Spending the bound in two parts shows that amounts add up and that the exact total is
        // still allowed.
        EXPECT_TRUE(GameData_Spend(work ? bound - 1 : 0, work ? 0 : bound - 1, "a test"));
        EXPECT_TRUE(GameData_Spend(work ? 1 : 0, work ? 0 : 1, "a test"));
        EXPECT_EQ(work ? GameData_WorkCounted() : GameData_MemoryCounted(), bound);
        EXPECT_EQ(GameData_Error(), "");
        EXPECT_FALSE(GameData_Spend(work ? 1 : 0, work ? 0 : 1, "a test"));
        EXPECT_EQ(GameData_Error(), std::string("bad game data: a test takes more loading ") + (work ? "work" : "memory") +
                                        " than a file of 16 bytes allows (" + std::to_string(bound) + ")");
        // The refused unit is not added, so the counter stays at the bound.
        EXPECT_EQ(work ? GameData_WorkCounted() : GameData_MemoryCounted(), bound);
        GameData_EndCounting();
    }
    GameData_ClearError();
    GameData_SetFile(nullptr, 0);
}

TEST_F(GameDataTest, MissingBufferFails)
{
    EXPECT_FALSE(LoadGameData(nullptr, 0));
    EXPECT_EQ(GameData_Error(), "no game data");
}

TEST_F(GameDataTest, GameStartAndEndListsAreKeptInPlace)
{
    gamedata::GameDataWriter w;
    gamedata::WriteHeader(w, Header());
    gamedata::WriteCodeIndexList(w, Tag("GLOB"), {3, 1, 2});
    gamedata::WriteCodeIndexList(w, Tag("KVEN"), {7});
    ASSERT_TRUE(Load(w.Finish())) << GameData_Error();
    ASSERT_EQ(g_GLOBCount, 3);
    // Entries keep the file's order, unsorted. The first entry and the count are both 3 here, so
    // it is the pointer check below that shows g_pGLOB starts after the count word.
    EXPECT_EQ(GameData_I32(g_pGLOB), 3);
    EXPECT_EQ(GameData_I32(g_pGLOB + 8), 2);
    EXPECT_EQ(g_pGLOB, file.data() + BodyOffset(file, "GLOB") + 4);
    ASSERT_EQ(g_KVENCount, 1);
    EXPECT_EQ(GameData_I32(g_pKVEN), 7);
}

TEST_F(GameDataTest, StringTableIsTakenByThePreScan)
{
    gamedata::GameDataWriter w;
    gamedata::WriteHeader(w, Header());
    gamedata::WriteScripts(w, {{true, "alpha", 0}, {true, "beta", 0}});
    ASSERT_TRUE(Load(w.Finish())) << GameData_Error();
    // The pool holds the header's texts and the two names, each once.
    ASSERT_GE(g_StringCount, 3);
    std::vector<std::string> texts;
    // The table is a run of four-byte file offsets, each leading straight to a text's first
    // character, not to its length word.
    for (int i = 0; i < g_StringCount; ++i)
        texts.emplace_back(reinterpret_cast<const char*>(file.data() + GameData_U32(g_pStringTable + 4 * i)));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "alpha"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "beta"), texts.end());
}
