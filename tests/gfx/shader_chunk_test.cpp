// labels: gl
// links: vx_run vx_gamedata_writer
// The SHDR chunk read from writer-made game data, with the loader's checks in force. No GL
// context exists here, so records are tabled and wait to be compiled.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/gfx/gl/shader_manager.h"
#include "runner/run/game_file/game_data.h"
#include "tools/gamedata/chunks.h"
#include "tools/gamedata/shader_writer.h"

namespace {

using gamedata::ShaderRecord;

// A game data file holding the records, with the SHDR body found in it.
struct ShaderFile {
    std::vector<uint8_t> bytes;
    // Points into bytes, so that vector must not be resized once the constructor has set this;
    // tests spoil words in place instead.
    uint8_t* body = nullptr;
    uint32_t size = 0;

    explicit ShaderFile(const std::vector<ShaderRecord>& shaders)
    {
        gamedata::GameDataWriter w;
        gamedata::WriteHeader(w, gamedata::HeaderInfo{});
        gamedata::WriteShaders(w, shaders);
        bytes = w.Finish();
        // Chunks start after the 8-byte outer header, and each is a 4-byte tag, a 4-byte length
        // and the body. A chunk at 8 with length 20 has its body at 16 and the next chunk at 36.
        for (size_t at = 8; at + 8 <= bytes.size();) {
            uint32_t len = GameData_U32(&bytes[at + 4]);
            if (std::memcmp(&bytes[at], "SHDR", 4) == 0) {
                body = &bytes[at + 8];
                size = len;
            }
            at += 8 + len;
        }
        GameData_SetFile(bytes.data(), bytes.size());
        // The error flag is global and a refused load leaves it set, so it is cleared for each new
        // file.
        GameData_ClearError();
    }
    ~ShaderFile()
    {
        // The shader table and the registered file are both global. They are released here, while
        // bytes still exists, since members are destroyed only after this body has run.
        Shader_FreeUserShaders();
        GameData_SetFile(nullptr, 0);
    }
    // The file's start is passed as well as the body because the body holds record offsets counted
    // from the start of the file.
    bool Load() { return Shader_Load(body, size, bytes.data()); }
};

ShaderRecord Record(const std::string& name)
{
    ShaderRecord r;
    r.name = name;
    // Slots 2 and 3 are the vertex and pixel sources; the others stay empty and load as null. The
    // name inside the text shows which record a source came from.
    r.sources[2] = "void main() {}  // vertex of " + name;
    r.sources[3] = "void main() {}  // pixel of " + name;
    return r;
}

TEST(ShaderChunk, RecordsAndTheirIndexes)
{
    ShaderRecord absent;
    absent.present = false;
    ShaderRecord withAttributes = Record("sh_b");
    withAttributes.attributes = {"in_Position", "in_Colour0", "in_TextureCoord"};
    // Four slots give three shaders: sh_a is 0, sh_b moves up to 1 and the second sh_a is 2.
    // Looking up the repeated name must therefore give 0.
    ShaderFile f({Record("sh_a"), absent, withAttributes, Record("sh_a")});
    ASSERT_TRUE(f.Load()) << GameData_Error();
    // The empty slot takes no index.
    ASSERT_EQ(g_ShaderTotal, 3);
    EXPECT_EQ(GetShader(0)->index, 0);
    EXPECT_EQ(GetShader(2)->index, 2);
    EXPECT_STREQ(Shader_Name(1), "sh_b");
    EXPECT_STREQ(GetShader(1)->sources[3], "void main() {}  // pixel of sh_b");
    EXPECT_EQ(GetShader(1)->sources[0], nullptr);
    ASSERT_EQ(GetShader(1)->attributeCount, 3);
    EXPECT_STREQ(GetShader(1)->attributeNames[1], "in_Colour0");
    // Lookups: exact and first match; out of range reads as undefined.
    EXPECT_EQ(Shader_Find("sh_a"), 0);
    EXPECT_EQ(Shader_Find("SH_A"), -1);
    EXPECT_EQ(Shader_Find("sh_b"), 1);
    EXPECT_STREQ(Shader_Name(-1), "<undefined>");
    EXPECT_STREQ(Shader_Name(3), "<undefined>");
    EXPECT_FALSE(ShaderExists(3));
    EXPECT_EQ(GetShader(-1), nullptr);
    // No context: nothing compiled, nothing failed, the records wait.
    for (int i = 0; i < g_ShaderTotal; ++i) {
        EXPECT_EQ(GetShader(i)->program, -1);
        EXPECT_EQ(GetShader(i)->error, nullptr);
        EXPECT_FALSE(GetShader(i)->compileTried);
    }
}

TEST(ShaderChunk, ExtendedPartByVersion)
{
    struct Case {
        bool extended;
        int32_t version;
        int blocks;  // further data blocks read
    } cases[] = {{false, 0, 0}, {true, 0, 0}, {true, -3, 0}, {true, 1, 4}, {true, 2, 6}};
    for (const Case& c : cases) {
        ShaderRecord r = Record("sh");
        r.type = 5;
        r.extended = c.extended;
        r.version = c.version;
        r.attributes = {"in_Position"};
        // Block k is k + 1 bytes of 0xA0 + k, so block 2 is three bytes of 0xA2, and a swapped or
        // shifted block shows in its length or first byte.
        for (size_t k = 0; k < 6; ++k) r.extra[k] = std::vector<uint8_t>(k + 1, uint8_t(0xA0 + k));
        ShaderFile f({r});
        ASSERT_TRUE(f.Load()) << GameData_Error();
        ASSERT_EQ(g_ShaderTotal, 1);
        const Shader* s = GetShader(0);
        EXPECT_EQ(s->type, 5u) << c.version;
        EXPECT_STREQ(s->attributeNames[0], "in_Position");
        for (int k = 0; k < 4; ++k) {
            // Version 1 fills these four blocks, and version 2 adds the two in extraData2. Zero, a
            // negative version or no extended part leaves every pointer null and every length 0.
            bool read = k < c.blocks;
            EXPECT_EQ(s->extraData[k] != nullptr, read) << c.version << " block " << k;
            EXPECT_EQ(s->extraLength[k], read ? uint32_t(k + 1) : 0u) << c.version << " block " << k;
            if (read) EXPECT_EQ(*static_cast<const uint8_t*>(s->extraData[k]), 0xA0 + k);
        }
        for (int k = 0; k < 2; ++k) EXPECT_EQ(s->extraData2[k] != nullptr, c.blocks == 6) << c.version;
    }
}

TEST(ShaderChunk, EmptyChunkAndReload)
{
    {
        ShaderFile f({Record("sh_a"), Record("sh_b")});
        ASSERT_TRUE(f.Load());
        EXPECT_EQ(g_ShaderTotal, 2);
        // A second load replaces the first.
        ASSERT_TRUE(f.Load());
        // Still 2 rather than 4, as loading again does not append.
        EXPECT_EQ(g_ShaderTotal, 2);
    }
    // The braces above end the first file before this one registers, because its destructor would
    // otherwise unregister whichever file was current.
    ShaderFile empty({});
    EXPECT_TRUE(empty.Load());
    EXPECT_EQ(g_ShaderTotal, 0);
}

TEST(ShaderChunk, RecordsPointingOutsideTheFileAreRefused)
{
    // Words count in fours from the record's start, so the attribute count, word 10, is at byte
    // 40.
    struct Case {
        const char* what;
        uint32_t word;  // which word of the first record to spoil
        uint32_t value;
    } cases[] = {
        {"name", 0, 0x7FFFFFF0},
        {"vertex source", 4, 0xFFFFFF00},
        {"attribute count", 10, 0x40000},
        {"attribute count past the file", 10, 2000},
    };
    for (const Case& c : cases) {
        ShaderFile f({Record("sh_a")});
        // The body begins with the record count, followed by the first record's file offset, which
        // is read here to find the word to spoil. Each case builds a new file, so the damage never
        // adds up.
        uint32_t record = GameData_U32(f.body + 4);
        GameData_PutU32(f.bytes.data() + record + 4 * c.word, c.value);
        EXPECT_FALSE(f.Load()) << c.what;
        EXPECT_TRUE(GameData_Failed()) << c.what;
    }
    ShaderFile f({Record("sh_a")});
    GameData_PutU32(f.body, 1000);  // more records than the body holds
    EXPECT_FALSE(f.Load());
}

}  // namespace
