// labels: gamedata
// links: vx_gamedata_writer
#include "runner/gfx/gfx_chunks.h"
#include "runner/gfx/gl/texture.h"
#include "tests/run/gamedata_fixture.h"

namespace {
gamedata::TexturePageEntry Page(int16_t texture)
{
    gamedata::TexturePageEntry e{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, uint16_t(texture)};
    return e;
}
}  // namespace

// TXTR creates one texture per entry and rewrites byte 20 of every page entry in place.
TEST_F(GameDataTest, TexturesAreCreatedAndPagesRewritten)
{
    for (bool newGeneration : {true, false}) {
        SCOPED_TRACE(newGeneration);
        SetUp();
        gamedata::GameDataWriter w;
        gamedata::HeaderInfo h = Header();
        h.generation = newGeneration ? 2 : 1;
        gamedata::WriteHeader(w, h);
        gamedata::WriteTexturePages(w, {Page(1), Page(0), Page(2), Page(-1)});
        gamedata::WriteTextures(w, {{1, 0, {'R', 'A', 'W', ' ', 1}}, {0, 77, {'P', 'N', 'G'}}}, newGeneration);
        GR_Texture_Init();
        GR_Texture_Create(nullptr, 0, false, false);  // left from before: the load starts afresh
        GR_Texture_Create(nullptr, 0, false, false);
        file = w.Finish();
        ASSERT_TRUE(GetResolution(file.data(), file.size()));
        ASSERT_TRUE(LoadGameData(file.data(), file.size())) << GameData_Error();
        ASSERT_EQ(g_TextureIds.size(), 2u);
        ASSERT_EQ(tex_numb, 2);  // the load starts the texture table afresh
        EXPECT_EQ(g_TextureIds[0], 0);
        Texture* t0 = GR_Texture_Get_Surface(0);
        Texture* t1 = GR_Texture_Get_Surface(1);
        EXPECT_EQ(t0->source[0], 'R');
        EXPECT_EQ(t1->source[0], 'P');
        EXPECT_LE(t1->source + t1->sourceLength, file.data() + file.size());
        EXPECT_EQ(t1->mipLevels, newGeneration ? 77 : 0);
        // Only bit 0 of the entry lets the global texture scale shrink the image.
        EXPECT_EQ(t0->flags, 0u);
        EXPECT_EQ(t1->flags, (newGeneration ? kTexMarkedForMips : 0u) | kTexNoScale);
        std::vector<int16_t> stored;
        for (uint32_t i = 0; i < 4; ++i) {
            const uint8_t* e = file.data() + GameData_U32(g_pTPAG + 4 + 4 * i);
            stored.push_back(int16_t(e[20] | e[21] << 8));
            EXPECT_EQ(e[0], 1);  // the other fields stay
        }
        EXPECT_EQ(stored, (std::vector<int16_t>{int16_t(g_TextureIds[1]), int16_t(g_TextureIds[0]), 2, -1}));
        size_t whats = 0;
        for (size_t at = console.find("what!!!!\n"); at != std::string::npos; at = console.find("what!!!!\n", at + 1))
            ++whats;
        EXPECT_EQ(whats, 2u);  // index 2 is past the two textures, -1 below them
    }
}

TEST_F(GameDataTest, TextureDataOutsideTheFileIsRefused)
{
    gamedata::GameDataWriter w;
    gamedata::WriteHeader(w, Header());
    gamedata::WriteTexturePages(w, {});
    gamedata::WriteTextures(w, {{0, 0, {1, 2, 3, 4}}}, true);
    std::vector<uint8_t> f = w.Finish();
    for (size_t at = 8; at + 8 <= f.size(); at += 8 + GameData_U32(&f[at + 4])) {
        if (GameData_U32(&f[at]) != ChunkTag("TXTR")) continue;
        uint32_t entry = GameData_U32(&f[at + 12]);
        GameData_PutU32(&f[entry + 8], uint32_t(f.size()));  // data offset: the first byte past the end
    }
    EXPECT_FALSE(Load(f));
    EXPECT_NE(GameData_Error().find("texture data"), std::string::npos) << GameData_Error();
}
