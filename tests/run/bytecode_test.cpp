// labels: gamedata
// links: vx_gamedata_writer
#include "runner/core/variable_names.h"
#include "runner/run/loading/bytecode.h"
#include "tests/run/gamedata_fixture.h"

using gamedata::CodeUse;
using gamedata::Tag;

namespace {

// An instruction with a 4-byte operand (bit 30 set, data type 2), opcode in bits 24-28.
constexpr uint32_t Op(uint32_t opcode) { return 0x40020000u | opcode << 24; }

// The words of code entry `entry` as they stand in the loaded file.
std::vector<uint32_t> Words(const std::vector<uint8_t>& f, int entry, size_t count, bool current)
{
    uint32_t code = 0;
    for (size_t at = 8; at + 8 <= f.size();) {
        uint32_t size = GameData_U32(&f[at + 4]);
        if (GameData_U32(&f[at]) == ChunkTag("CODE")) code = uint32_t(at + 8);
        at += 8 + size;
    }
    uint32_t rec = GameData_U32(&f[code + 4 + 4 * entry]);
    uint32_t start = current ? uint32_t(rec + 12 + GameData_I32(&f[rec + 12])) : rec + 8;
    std::vector<uint32_t> w;
    for (size_t i = 0; i < count; ++i) w.push_back(GameData_U32(&f[start + 4 * i]));
    return w;
}

struct Program {
    std::vector<uint8_t> file;
};

// A file with two code entries and the chains of two functions and two variables through them.
std::vector<uint8_t> Build(int version, uint32_t varTopBits)
{
    bool current = version > 14;
    gamedata::GameDataWriter w;
    gamedata::HeaderInfo h;
    h.version = version;
    h.projectName = "bc";
    gamedata::WriteHeader(w, h);
    gamedata::WriteScripts(w, {{true, "add", 0}});
    std::vector<gamedata::CodeEntry> code = {
        {"main", {Op(10), 0, Op(10), 0, Op(11), varTopBits, Op(10), 0}, 0, -1},
        {"other", {Op(11), varTopBits, Op(10), 0}, 0, -1},
        {"alias", {}, 0, current ? 0 : -1},
    };
    gamedata::CodeLayout layout = gamedata::WriteCode(w, code, current);
    gamedata::WriteFunctions(
        w, layout,
        {{"add", {CodeUse{0, 0}, CodeUse{0, 24}, CodeUse{1, 8}}}, {"show", {CodeUse{0, 8}}}, {"never_called", {}}},
        {{"main", {"i", "j"}}}, current);
    gamedata::WriteVariables(w, layout, {1, 0, 2},
                             {{"score", -1, 100000, {CodeUse{0, 16}, CodeUse{1, 0}}},
                              {"idle", -1, 100001, {}},
                              {"third", -1, 100002, {}}},  // at least 32 bytes in either layout
                             current);
    return w.Finish();
}

}  // namespace

// Both layouts patch every use in the chain: functions with their index, variables with their
// slot under the kept top bits.
TEST_F(GameDataTest, FunctionAndVariableChainsArePatched)
{
    for (int version : {15, 14}) {
        SCOPED_TRACE(version);
        SetUp();
        AddBuiltin("first");
        AddBuiltin("show");
        AddBuiltin("never_called");  // no uses, yet it must resolve
        ASSERT_TRUE(Load(Build(version, 0xA0000000u))) << GameData_Error();
        bool current = version > 14;
        std::vector<uint32_t> main = Words(file, 0, 8, current);
        std::vector<uint32_t> other = Words(file, 1, 4, current);
        int score = Load_VariableFind("score");
        ASSERT_GE(score, 0);
        EXPECT_EQ(main[1], 100000u);  // add
        EXPECT_EQ(main[3], 1u);  // show
        EXPECT_EQ(main[7], 100000u);  // add
        EXPECT_EQ(other[3], 100000u);  // add, through the chain into the next entry
        EXPECT_EQ(main[5], 0xA0000000u | uint32_t(score));
        EXPECT_EQ(other[1], 0xA0000000u | uint32_t(score));
        // The instructions themselves: unchanged in the current layout, renumbered in the older.
        EXPECT_EQ(main[0], current ? Op(10) : Op(14));
        EXPECT_EQ(main[4], current ? Op(11) : Op(15));
        if (current) {
            ASSERT_EQ(g_numFunctionsForLocalVars, 1);
            const SLocalVariableNames& f = g_localVariableNamesForFunctions[0];
            EXPECT_STREQ(f.m_functionName, "main");
            ASSERT_EQ(f.m_count, 2);
            EXPECT_STREQ(f.m_names[0], "i");
            EXPECT_STREQ(f.m_names[1], "j");
        }
    }
}

TEST_F(GameDataTest, AFunctionThatResolvesToNothingStopsTheLoad)
{
    ASSERT_FALSE(Load(Build(15, 0)));  // "show" is not a built-in here
    EXPECT_EQ(GameData_Error(), "Error on load\nUnable to find function show\n");
}

TEST_F(GameDataTest, ShortVariableChunkMeansNoVariables)
{
    gamedata::GameDataWriter w;
    gamedata::WriteHeader(w, Header());
    auto& v = w.AddChunk(Tag("VARI"));
    for (int i = 0; i < 7; ++i) v.U32(0);
    // 28 bytes: less than a header and one record (chunks stay 4-byte aligned)
    std::vector<uint8_t> f = w.Finish();
    ASSERT_TRUE(Load(f)) << GameData_Error();
    EXPECT_EQ(g_VARIInstanceCount, 0);

    SetUp();
    gamedata::GameDataWriter w2;
    gamedata::WriteHeader(w2, Header());
    gamedata::CodeLayout none;
    gamedata::WriteVariables(w2, none, {0, 0, 0}, {{"a", -1, 100000, {}}}, true);
    ASSERT_TRUE(Load(w2.Finish())) << GameData_Error();
    EXPECT_EQ(g_VARIInstanceCount, 2);  // an instance count of 0 reads as 2
}

// Chains that would walk out of the file, or forever, are refused.
TEST_F(GameDataTest, BrokenChainsAreRefused)
{
    struct Case {
        const char* what;
        bool function;
        uint32_t count, first;
        const char* message;
    };
    const Case cases[] = {
        {"function chain starts past the end", true, 1, 0xFFFFFFF0u, "leaves the file"},
        {"function chain count beyond the file", true, 0x7FFFFFFFu, 16, "claims"},
        {"variable chain starts past the end", false, 1, 0xFFFFFFF0u, "leaves the file"},
        {"variable chain count beyond the file", false, 0xFFFFFFFFu, 16, "claims"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        gamedata::GameDataWriter w;
        gamedata::WriteHeader(w, Header());
        gamedata::WriteScripts(w, {{true, "s", 0}});
        auto& b = w.AddChunk(Tag(c.function ? "FUNC" : "VARI"));
        if (c.function) {
            b.U32(1);
            b.StringRef("s");
        } else {
            b.U32(0), b.U32(1), b.U32(0);
            b.StringRef("v");
            b.I32(-1), b.I32(100000);
        }
        b.U32(c.count);
        b.U32(c.first);
        EXPECT_FALSE(Load(w.Finish()));
        EXPECT_NE(GameData_Error().find(c.message), std::string::npos) << GameData_Error();
    }
}

TEST_F(GameDataTest, CodeEntryOutsideTheFileIsRefused)
{
    gamedata::GameDataWriter w;
    gamedata::WriteHeader(w, Header());
    gamedata::WriteCode(w, {{"main", {Op(1), 0}, 0, -1}}, true);
    std::vector<uint8_t> f = w.Finish();
    uint32_t code = 0;
    for (size_t at = 8; at + 8 <= f.size(); at += 8 + GameData_U32(&f[at + 4]))
        if (GameData_U32(&f[at]) == ChunkTag("CODE")) code = uint32_t(at + 8);
    uint32_t rec = GameData_U32(&f[code + 4]);
    GameData_PutU32(&f[rec + 4], 0x10000000);  // bytecode length far past the end
    EXPECT_FALSE(Load(f));
    EXPECT_NE(GameData_Error().find("code entry main"), std::string::npos) << GameData_Error();
}

TEST(OldCodeRewrite, OpcodeTable)
{
    struct Row {
        uint32_t oldTop;  // bits 24-31 of the old word
        uint32_t newOp;
        int kind;  // bits 8-15 afterwards, -1 when left alone
    };
    const Row rows[] = {
        {0, 0, -1},  {1, 5, -1},   {16, 20, -1}, {17, 21, 1},  {19, 21, 3},
        {22, 21, 6}, {23, 22, -1}, {30, 29, -1}, {31, 31, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.oldTop);
        uint8_t code[8] = {};
        uint32_t word = r.oldTop << 24 | 0x00001234u;
        GameData_PutU32(code, word);
        EXPECT_EQ(RewriteOldCodeInstruction(code, 0), 4u);
        uint32_t out = GameData_U32(code);
        EXPECT_EQ((out >> 24) & 0x1F, r.newOp);
        EXPECT_EQ(out & 0xFF, 0x34u);
        EXPECT_EQ((out >> 8) & 0xFF, r.kind < 0 ? 0x12u : uint32_t(r.kind));
    }
    // Bits 29-31 are kept and an operand is stepped over by its data type.
    uint8_t code[12] = {};
    GameData_PutU32(code, 0x40000000u | 0x20000000u | 5u << 24 | 3u << 16);  // type 3: 8 bytes
    EXPECT_EQ(RewriteOldCodeInstruction(code, 0), 12u);
    EXPECT_EQ(GameData_U32(code) & 0xE0000000u, 0x60000000u);
    EXPECT_EQ((GameData_U32(code) >> 24) & 0x1F, 9u);
}

// The counts in the variable chunk size tables; counts no file could hold are refused before
// anything is allocated for them.
TEST_F(GameDataTest, VariableCountsBeyondTheFileAreRefused)
{
    gamedata::GameDataWriter w;
    gamedata::WriteHeader(w, Header());
    gamedata::CodeLayout none;
    gamedata::WriteVariables(w, none, {0x7FFFFFFF, 1, 0}, {{"a", -1, 100000, {}}}, true);
    EXPECT_FALSE(Load(w.Finish()));
    EXPECT_NE(GameData_Error().find("VARI counts"), std::string::npos) << GameData_Error();
}

// A chain may name any word of the file; one that rewrites a later chunk's size must not send
// the walk past the end.
TEST_F(GameDataTest, AChainThatRewritesALaterChunkSizeIsCaught)
{
    gamedata::GameDataWriter w;
    gamedata::WriteHeader(w, Header());
    gamedata::WriteScripts(w, {{true, "s", 0}});
    auto& func = w.AddChunk(Tag("FUNC"));
    func.U32(1);
    func.StringRef("s");
    func.U32(1);
    func.U32(0);  // first use: set below
    w.AddChunk(Tag("DAFL")).U32(0);
    std::vector<uint8_t> f = w.Finish();
    size_t funcBody = 0, dafl = 0;
    for (size_t at = 8; at + 8 <= f.size(); at += 8 + GameData_U32(&f[at + 4])) {
        if (GameData_U32(&f[at]) == ChunkTag("FUNC")) funcBody = at + 8;
        if (GameData_U32(&f[at]) == ChunkTag("DAFL")) dafl = at;
    }
    GameData_PutU32(&f[funcBody + 12], uint32_t(dafl + 4));  // the operand is DAFL's size word
    EXPECT_FALSE(Load(f));
    EXPECT_NE(GameData_Error().find("chunk DAFL"), std::string::npos) << GameData_Error();
}

// The walk over an entry's bytecode stops at the entry's length, in either layout: a length that
// ends right after the last operand loads; one that cuts the operand off, or ends inside a word,
// is refused before anything past the entry is read as an instruction.
TEST_F(GameDataTest, AnInstructionCutOffByItsEntrysEndIsRefused)
{
    struct Case {
        uint32_t length;
        bool loads;
    };
    const Case cases[] = {{8, true}, {7, false}, {6, false}, {4, false}};
    for (int version : {15, 14})
        for (const Case& c : cases) {
            SCOPED_TRACE("version " + std::to_string(version) + ", length " + std::to_string(c.length));
            const bool current = version > 14;
            gamedata::GameDataWriter w;
            gamedata::WriteHeader(w, Header(version));
            // One instruction with a 4-byte operand, then a word the length leaves outside.
            gamedata::WriteCode(w, {{"main", {Op(1), 0, Op(1), 0}, 0, -1}}, current);
            std::vector<uint8_t> f = w.Finish();
            uint32_t code = 0;
            for (size_t at = 8; at + 8 <= f.size(); at += 8 + GameData_U32(&f[at + 4]))
                if (GameData_U32(&f[at]) == ChunkTag("CODE")) code = uint32_t(at + 8);
            const uint32_t rec = GameData_U32(&f[code + 4]);
            GameData_PutU32(&f[rec + 4], c.length);
            EXPECT_EQ(Load(f), c.loads) << GameData_Error();
            if (!c.loads) EXPECT_NE(GameData_Error().find("runs past its end"), std::string::npos) << GameData_Error();
        }
}
