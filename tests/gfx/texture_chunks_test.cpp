// labels: textures
// links: vx_gamedata_writer
// Embedded images and texture groups made by the game data writer, read back: names found whole
// or by part, page entries used in place, group lists with the pages remapped to texture ids,
// versions that are not read, and lists that leave the chunk refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/core/console.h"
#include "runner/gfx/gfx_chunks.h"
#include "tools/gamedata/chunks.h"
#include "tools/gamedata/texture_group_writer.h"
#include "tools/gamedata/writer.h"

namespace {

// Copies the four bytes out, since chunk fields may sit at unaligned offsets in the byte vector.
// The value comes back in the host's byte order.
uint32_t U32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Owns the finished file bytes. Pointers from Body, and table entries loaded from them, point into
// this vector, so it must outlive their use and not be resized.
struct Built {
    std::vector<uint8_t> file;
    // Walks the chunks from byte 8, past the outer tag and size. A chunk's size leaves out its own
    // 8-byte header: one at 8 with a 20-byte body puts the next at 8 + 8 + 20 = 36. If the tag is
    // absent the result is null and *size keeps its old value.
    uint8_t* Body(const char* tag, uint32_t* size)
    {
        for (uint32_t at = 8; at + 8 <= file.size(); at += 8 + U32(&file[at + 4]))
            if (std::memcmp(&file[at], tag, 4) == 0) {
                *size = U32(&file[at + 4]);
                return &file[at + 8];
            }
        return nullptr;
    }
};

Built Build(const std::vector<gamedata::EmbeddedImageRecord>& images,
            const std::vector<gamedata::TextureGroupRecord>& groups, uint32_t embiVersion = 1, uint32_t tginVersion = 1)
{
    gamedata::GameDataWriter w;
    // Image records name these two pages by index. Record 1 is 8 wide, cut from an image 10 wide,
    // which tells it apart from record 0 when an entry is followed.
    gamedata::WriteTexturePages(w, {{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}, {4, 0, 8, 2, 1, 1, 8, 2, 10, 4, 1}});
    gamedata::WriteEmbeddedImages(w, images, embiVersion);
    gamedata::WriteTextureGroups(w, groups, tginVersion);
    return {w.Finish()};
}

// The loaders fill global tables, so each test must leave them empty for the next. The Built
// locals are already destroyed when TearDown runs, so entries must not be read there.
class TextureChunks : public ::testing::Test {
protected:
    void SetUp() override { g_fInhibitDefaultOutput = true; }
    void TearDown() override
    {
        EmbeddedImages_Free();
        TextureGroupInfo_Free();
        g_fInhibitDefaultOutput = false;
    }
};

TEST_F(TextureChunks, EmbeddedImagesByNameAndPart)
{
    Built b = Build({{"particle_disk", 0}, {"", 1}, {"particle_star", 1}, {"spark", -1}}, {});
    uint32_t size = 0;
    uint8_t* body = b.Body("EMBI", &size);
    ASSERT_TRUE(EmbeddedImages_Load(body, size, b.file.data()));
    ASSERT_EQ(g_NumEmbeddedImages, 4);
    struct Case {
        const char* name;
        bool part;
        int index;  // -1: none
    } cases[] = {
        {"particle_star", false, 2}, {"star", false, -1}, {"star", true, 2},     {"particle", true, 0},
        {"spark", false, 3},         {"", true, 0},       {"missing", true, -1},
    };
    // Pointer distance from the table's start gives the index. "particle" is part of both 0 and 2,
    // and the lowest index is expected.
    for (const Case& c : cases) {
        EmbeddedImage* e = EmbeddedImage_Find(c.name, c.part);
        EXPECT_EQ(e ? int(e - g_EmbeddedImages) : -1, c.index) << c.name << " " << c.part;
    }
    EXPECT_EQ(EmbeddedImage_Find(nullptr, true), nullptr);
    // Entries point at the page chunk's records in place; an image without one has none.
    ASSERT_NE(g_EmbeddedImages[2].entry, nullptr);
    EXPECT_EQ(g_EmbeddedImages[2].entry->w, 8);
    EXPECT_EQ(g_EmbeddedImages[2].entry->originalWidth, 10);
    EXPECT_EQ(g_EmbeddedImages[1].name, nullptr);
    EXPECT_EQ(g_EmbeddedImages[3].entry, nullptr);
}

TEST_F(TextureChunks, GroupsListsAndRemapping)
{
    // The five lists are textures, sprites, spine sprites, fonts and tilesets, in that order.
    gamedata::TextureGroupRecord a{"Default", {{0, 1}, {3}, {}, {2, 5}, {}}};
    // Page 1 is in both groups, so a search by texture has two candidates.
    gamedata::TextureGroupRecord c{"ui", {{1, 7}, {}, {}, {}, {4}}};
    Built b = Build({}, {a, c});
    uint32_t size = 0;
    uint8_t* body = b.Body("TGIN", &size);
    ASSERT_TRUE(TextureGroupInfo_Load(body, size, b.file.data()));
    ASSERT_EQ(g_NumTextureGroupInfo, 2);
    // Pages 0 and 1 became textures 10 and 11; 7 names no page and stays.
    const int ids[2] = {10, 11};
    TextureGroupInfo_RemapIndices(ids, 2);
    TextureGroupInfo* d = TextureGroupInfo_Find("Default");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->numTextures, 2);
    EXPECT_EQ(d->textures[0], 10);
    EXPECT_EQ(d->textures[1], 11);
    ASSERT_EQ(d->numSprites, 1);
    EXPECT_EQ(d->sprites[0], 3);
    ASSERT_EQ(d->numFonts, 2);
    EXPECT_EQ(d->fonts[1], 5);
    EXPECT_EQ(d->numSpineSprites, 0);
    TextureGroupInfo* u = TextureGroupInfo_Find("ui");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->textures[0], 11);
    EXPECT_EQ(u->textures[1], 7);
    ASSERT_EQ(u->numTilesets, 1);
    EXPECT_EQ(u->tilesets[0], 4);
    // Searches after the remap go by texture id, no longer by page index.
    EXPECT_EQ(TextureGroupInfo_FindTex(11), d);  // the first group holding it
    EXPECT_EQ(TextureGroupInfo_FindTex(7), u);
    // 3 is only a sprite of "Default"; the other lists are not searched for textures.
    EXPECT_EQ(TextureGroupInfo_FindTex(3), nullptr);
    EXPECT_EQ(TextureGroupInfo_Find("Ui"), nullptr);
    EXPECT_EQ(TextureGroupInfo_Find(nullptr), nullptr);
}

TEST_F(TextureChunks, VersionsNotReadLeaveTheTablesEmpty)
{
    Built b = Build({{"x", 0}}, {{"g", {{0}, {}, {}, {}, {}}}}, 2, 2);
    uint32_t size = 0;
    uint8_t* body = b.Body("EMBI", &size);
    EXPECT_FALSE(EmbeddedImages_Load(body, size, b.file.data()));
    EXPECT_EQ(g_NumEmbeddedImages, 0);
    body = b.Body("TGIN", &size);
    EXPECT_FALSE(TextureGroupInfo_Load(body, size, b.file.data()));
    EXPECT_EQ(g_NumTextureGroupInfo, 0);
    // Version 0 of the groups reads as 1 does.
    Built v0 = Build({}, {{"g", {{0}, {}, {}, {}, {}}}}, 1, 0);
    // Replaces the pointer into b; body and base must come from the same file.
    body = v0.Body("TGIN", &size);
    EXPECT_TRUE(TextureGroupInfo_Load(body, size, v0.file.data()));
    EXPECT_EQ(g_NumTextureGroupInfo, 1);
}

TEST_F(TextureChunks, CountsPastTheChunkAreRefused)
{
    Built b = Build({{"x", 0}}, {{"g", {{0}, {}, {}, {}, {}}}});
    uint32_t size = 0;
    uint8_t* body = b.Body("EMBI", &size);
    uint32_t many = 1000;
    // Overwrites the record count at byte 4 of the body. The chunk's size stays as written for one
    // record, so 1000 cannot fit.
    std::memcpy(body + 4, &many, 4);
    EXPECT_FALSE(EmbeddedImages_Load(body, size, b.file.data()));
    EXPECT_EQ(g_NumEmbeddedImages, 0);
    body = b.Body("TGIN", &size);
    // The groups keep their count at the same offset, and it is patched separately so that each
    // loader meets its own bad count.
    std::memcpy(body + 4, &many, 4);
    EXPECT_FALSE(TextureGroupInfo_Load(body, size, b.file.data()));
    EXPECT_EQ(g_NumTextureGroupInfo, 0);
}

}  // namespace
