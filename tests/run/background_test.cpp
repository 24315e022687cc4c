// labels: draw_builtins gamedata gl
// links: vx_gamedata_writer EGL
// Backgrounds: the BGND records the writer makes, read by the loader (tileset fields only from
// version 2 in the new generation, tile ids in place after the head), the list's names and
// slots, and a room's worth of drawing offscreen: a tiled background under two sprites.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/draw/background.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_hooks.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/bitmap32.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/image_readers.h"
#include "runner/run/functions/graphic_functions.h"
#include "tests/builtins/builtin_call.h"
#include "tests/gfx/draw_fixture.h"
#include "tests/run/gamedata_fixture.h"
#include "tools/gamedata/background_writer.h"

namespace {

using namespace gamedata;

// Tests here load whole game data files made in memory. Background_Init runs after the base set-up
// and again before the base tear-down, so the indices 0, 1 and 2 that the tests expect count from
// an empty list.
class BackgroundChunk : public GameDataTest {
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        // The loader asks this hook which generation of game data it reads. It has to answer true
        // before Load, because tileset fields are kept for the new generation alone.
        g_SpriteHooks.newGeneration = [] { return true; };
        Background_Init();
    }
    void TearDown() override
    {
        Background_Init();
        g_SpriteHooks = {};
        GameDataTest::TearDown();
    }
};

// Builds a file with three records, each for a different path through the loader: a version 1
// tileset, a slot with no record, and a full tileset that names no page entry.
std::vector<uint8_t> BackgroundFile()
{
    GameDataWriter w;
    HeaderInfo h;
    h.projectName = "backgrounds";
    WriteHeader(w, h);
    // The untrimmed size, 12 x 10, differs from the other sizes in the entry, so a loader that
    // took the wrong pair would show up in GetWidth and GetHeight.
    WriteTexturePages(w, {TexturePageEntry{0, 0, 8, 8, 1, 2, 6, 5, 12, 10, 0}});
    BackgroundRecord old;
    old.name = "bg_old";
    old.entry = 0;
    old.transparent = true;
    // The tile fields below are filled in all the same, so the test can tell fields that were
    // skipped from fields that were never there.
    old.tilesetVersion = 1;
    old.tileWidth = old.tileHeight = 16;
    old.tileCount = 1, old.framesPerTile = 1, old.tileIds = {9};
    BackgroundRecord empty;
    // An absent record still takes its index, which is why bg_tiles ends up at 2 and not at 1.
    empty.present = false;
    BackgroundRecord tiles;
    tiles.name = "bg_tiles";
    tiles.tileWidth = 8, tiles.tileHeight = 4;
    tiles.hBorder = 2, tiles.vBorder = 1;
    tiles.tileColumns = 5;
    // The id list holds one id per frame of each tile: 3 tiles x 2 frames = the 6 ids below.
    tiles.tileCount = 3, tiles.framesPerTile = 2;
    // Cut to 32 bits this would read back as 705032704.
    tiles.frameTime = 5000000000LL;  // past 32 bits
    tiles.tileIds = {10, 11, 20, 21, 30, 31};
    WriteBackgrounds(w, {old, empty, tiles});
    return w.Finish();
}

TEST_F(BackgroundChunk, RecordsKeepTilesetFieldsFromVersionTwoAndTheirTileIdsInPlace)
{
    ASSERT_TRUE(Load(BackgroundFile())) << console;
    ASSERT_EQ(Background_Number(), 3);

    CBackground* old = Background_Data(0);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->GetWidth(), 12) << "the page entry's untrimmed size";
    EXPECT_EQ(old->GetHeight(), 10);
    EXPECT_TRUE(old->GetTransparent());
    EXPECT_FALSE(old->HasLocalTPE());
    EXPECT_EQ(old->m_tileWidth, 0) << "version 1 keeps no tileset fields";
    EXPECT_EQ(old->m_tileCount, 0);
    EXPECT_EQ(old->m_tileIds, nullptr);

    EXPECT_FALSE(Background_Exists(1));
    EXPECT_STREQ(Background_Name(1), "<undefined>");

    CBackground* t = Background_Data(2);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetTPE(), nullptr);
    EXPECT_EQ(std::vector<int>({t->m_tileWidth, t->m_tileHeight, t->m_hBorder, t->m_vBorder, t->m_tileColumns,
                                t->m_framesPerTile, t->m_tileCount}),
              std::vector<int>({8, 4, 2, 1, 5, 2, 3}));
    EXPECT_EQ(t->m_frameTime, 5000000000LL);
    ASSERT_NE(t->m_tileIds, nullptr);
    EXPECT_EQ(std::vector<int32_t>(t->m_tileIds, t->m_tileIds + 6), (std::vector<int32_t>{10, 11, 20, 21, 30, 31}));

    EXPECT_EQ(Background_Find("bg_tiles"), 2);
    // Deleting leaves a hole that is not used again: the count stays 3, so the next empty
    // background goes to index 3 although 1 and 2 are free, and its default name carries that
    // index.
    EXPECT_TRUE(Background_Delete(2));
    EXPECT_EQ(Background_Find("bg_tiles"), -1) << "a deleted background is not found by its name";
    EXPECT_FALSE(Background_Delete(2));
    EXPECT_EQ(Background_Number(), 3) << "deleting empties the slot";
    EXPECT_EQ(Background_AddEmpty(), 3);
    EXPECT_STREQ(Background_Name(3), "__newbackground3");
}

TEST_F(BackgroundChunk, ARecordWhoseTileIdsLeaveTheFileFailsTheLoad)
{
    std::vector<uint8_t> f = BackgroundFile();
    // The tile count of the last record (byte 48 of its head), made far too large.
    uint32_t body = 8;
    while (std::memcmp(&f[body], "BGND", 4) != 0) body += 8 + GameData_U32(&f[body + 4]);
    // The walk above steps from chunk to chunk by 8 bytes of head plus the stored length. Inside
    // BGND come the head (8), the record count (4) and one offset per record, so the third offset
    // lies 20 bytes in. It counts from the start of the file and can index f directly.
    const uint32_t record = GameData_U32(&f[body + 8 + 4 + 2 * 4]);
    // With 2 frames per tile and 4 bytes per id, this count asks for 2 GiB of ids, far past the
    // end of the file. No length or offset is touched, so the count is the one thing wrong.
    uint32_t huge = 0x10000000;
    std::memcpy(&f[record + 48], &huge, 4);
    EXPECT_FALSE(Load(f));
}

class BackgroundDrawing : public DrawWindow {
protected:
    void SetUp() override
    {
        DrawWindow::SetUp();
        // A skip in the base set-up returns from that function alone. Without this check the lines
        // below would go on to use graphics that were never set up.
        if (IsSkipped()) return;
        g_fInhibitDefaultOutput = true;
        // The tests compare exact pixel colours, so both filters are set before anything is drawn.
        g_States.SetSamplerState(0, eSS_MagFilter, 0);
        g_States.SetSamplerState(0, eSS_MinFilter, 0);
        Background_Init();
        Sprite_Init();
        // The table of built-in functions outlives a single test, so it is filled once per
        // process.
        static bool s_registered = false;
        if (!s_registered) InitGraphicFunctions();
        s_registered = true;
    }
    void TearDown() override
    {
        // The tear-down also runs after a skipped set-up, hence the check. Backgrounds and sprites
        // are released before the base class tears down the window they were drawn in.
        if (g_UsingGL2 == 1) {
            Background_Init();
            FINALIZE_Sprite_Main();
        }
        g_fInhibitDefaultOutput = false;
        DrawWindow::TearDown();
    }

    // Calls a built-in the way a script does, by its name and with real arguments. A failed ASSERT
    // needs a void function and leaves only this helper, so the calling test runs on.
    static void Call(const char* name, std::initializer_list<double> list)
    {
        int id = -1;
        ASSERT_TRUE(Code_Function_Find(name, &id)) << name;
        std::vector<RValue> args;
        for (double d : list) args.push_back(MakeReal(d));
        RValue result = MakeUndefined();
        the_functions[id].f_routine(result, nullptr, nullptr, int(args.size()), args.data());
        FREE_RValue(&result);
    }
};

// w x h pixels of one colour (0xAABBGGRR).
std::vector<uint8_t> Solid(int w, int h, uint32_t c)
{
    std::vector<uint8_t> px(size_t(w * h * 4));
    // Copying the whole word relies on a little-endian machine: 0xFF0000FF lands as the bytes FF
    // 00 00 FF, opaque red in RGBA order.
    for (size_t i = 0; i < px.size(); i += 4) std::memcpy(&px[i], &c, 4);
    return px;
}

TEST_F(BackgroundDrawing, ATiledBackgroundUnderTwoSpritesShowsEachWhereItWasDrawn)
{
    // An 8 x 8 background: a horizontal gradient from black to white, so each column has its own
    // grey; tiled from (3, 0) across the whole window.
    const int bg = Background_AddEmpty();
    Background_Data(bg)->CreateGradient(8, 8, 0x000000, 0xFFFFFF, 0, false);
    EXPECT_TRUE(Background_Data(bg)->HasLocalTPE());
    ASSERT_TRUE(Background_Data(bg)->DrawTiled(3, 0, 1, 1, true, true, 0, 0, kSize, kSize, 0xFFFFFF, 1));

    // With its origin at (2, 2), the 4 x 4 sprite drawn at (10, 10) covers 8 to 11 both ways, so
    // (12, 12) is background again.
    const int red = Sprite_Add_BIN(Solid(4, 4, 0xFF0000FF).data(), 4, 4, 1, false, false, 2, 2);
    // Drawn at (20, 4) with twice the width, the 2 x 6 sprite covers x 20 to 23 and y 4 to 9.
    const int green = Sprite_Add_BIN(Solid(2, 6, 0xFF00FF00).data(), 2, 6, 1, false, false, 0, 0);
    Call("draw_sprite", {double(red), 0, 10, 10});
    // Scaled by 2 across, its origin at its top-left.
    Call("draw_sprite_ext", {double(green), 0, 20, 4, 2, 1, 0, double(0xFFFFFF), 1});

    // The gradient's column k has grey round(k * 255 / 8); a copy starts at x = 3 and every 8.
    const auto grey = [](int k) {
        // For example, column 1 is 31.875, which rounds to 32, and column 7 is 223.125, which
        // rounds to 223.
        const uint32_t g = uint32_t(std::lrint(k * 255.0 / 8));
        return 0xFF000000u | g << 16 | g << 8 | g;
    };
    EXPECT_EQ(At(3, 0), grey(0));
    EXPECT_EQ(At(2, 30), grey(7)) << "the copy before (3, 0) reaches the window's left edge";
    // A pixel's column is (x - 3) modulo 8: 29 gives 26, so column 2. In the same way 12 gives 1
    // and 24 gives 5.
    EXPECT_EQ(At(29, 31), grey(2));
    EXPECT_EQ(At(8, 8), 0xFF0000FFu) << "the red sprite's origin is its centre";
    EXPECT_EQ(At(11, 11), 0xFF0000FFu);
    EXPECT_EQ(At(12, 12), grey(1)) << "just past the red sprite";
    EXPECT_EQ(At(20, 4), 0xFF00FF00u);
    EXPECT_EQ(At(23, 9), 0xFF00FF00u) << "the green sprite is twice as wide";
    EXPECT_EQ(At(24, 9), grey(5));
}

TEST_F(BackgroundDrawing, RunTimeFormsOwnTheirImageAndCopiesOfGameDataImagesReadItBack)
{
    // A 0 x 0 background stretches to nothing.
    const int empty = Background_AddEmpty();
    EXPECT_FALSE(Background_Data(empty)->DrawStretched(0, 0, 10, 10, 0xFFFFFF, 1));
    EXPECT_EQ(LitCount(), 0);

    // A colour background stores red in red (0xBBGGRR 0x0000FF).
    const int red = Background_AddEmpty();
    Background_Data(red)->CreateColor(4, 4, 0x0000FF, false);
    ASSERT_TRUE(Background_Data(red)->DrawStretched(0, 0, 8, 8, 0xFFFFFF, 1));
    EXPECT_EQ(At(7, 7), 0xFF0000FFu);
    EXPECT_FALSE(Lit(8, 8));

    // A background whose image lies on a page, as the game data's do: a record and its entry.
    const int page = GR_Texture_Create_And_Fill(16, 16, Solid(16, 16, 0xFF00FF00).data(), 16 * 16 * 4);
    // One buffer plays both the record (the first 64 bytes) and the file that its offsets count
    // from, with the page entry right behind the record.
    std::vector<uint8_t> data(64 + 24, 0);
    // A 6 x 6 piece at (2, 2) of the green page, with nothing trimmed, so the background's size is
    // 6 as well.
    VXTPageEntry e{2, 2, 6, 6, 0, 0, 6, 6, 6, 6, int16_t(page)};
    std::memcpy(&data[64], &e, sizeof e);
    const uint32_t entryAt = 64;
    // Byte 16 of the record holds the offset of its page entry.
    std::memcpy(&data[16], &entryAt, 4);
    CBackground fromData;
    fromData.LoadFromChunk(data.data(), data.data(), true);
    ASSERT_EQ(fromData.GetWidth(), 6);

    const int source = Background_AddEmpty();
    Background_Data(source)->Assign(&fromData);
    EXPECT_EQ(Background_Data(source)->GetTPE(), fromData.GetTPE()) << "a game-data entry is shared";
    // Unlike Assign, which shares the entry, duplicating reads the pixels back from the texture
    // and gives the copy a bitmap and an entry of its own.
    const int dup = Background_Duplicate(source);
    ASSERT_GE(dup, 0);
    CBackground* d = Background_Data(dup);
    ASSERT_NE(d->GetBitmap(), nullptr) << "the copy owns the pixels read back";
    EXPECT_TRUE(d->HasLocalTPE());
    EXPECT_GE(d->GetTextureID(), 0);
    EXPECT_EQ(d->GetBitmap()->GetWidth(), 6);
    EXPECT_EQ(d->GetBitmap()->Pixels()[1], 0xFF) << "green read back from the page";
    EXPECT_EQ(Background_Duplicate(99), -1);
}

std::vector<uint8_t> s_fileBytes;
// Stands in for the file reader and hands out s_fileBytes whatever the name. The block comes from
// malloc and passes to the caller; nothing here frees it.
uint8_t* ReadFake(const char*, int* length)
{
    auto* p = static_cast<uint8_t*>(malloc(s_fileBytes.size() + 1));
    std::memcpy(p, s_fileBytes.data(), s_fileBytes.size());
    *length = int(s_fileBytes.size());
    return p;
}
bool ExistsFake(const char*) { return true; }
std::vector<std::string> s_lines;
// Keeps each console call as one string, so a report is counted only if it arrives whole, line end
// included, in a single call.
void Capture(const char* text, bool) { s_lines.push_back(text); }

TEST_F(BackgroundDrawing, FilesAreDecodedByTheirSignatureAndBadOnesReported)
{
    g_SpriteHooks.readFile = ReadFake;
    g_SpriteHooks.fileExists = ExistsFake;
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePNG32(Solid(3, 2, 0xFF00FF00).data(), 3, 2, &png));
    struct Case {
        std::vector<uint8_t> bytes;
        int width;  // 0: nothing decoded
    };
    // The bad rows hold little more than the opening bytes of a JPEG, a GIF and a BMP: enough to
    // pick a reader, too little to give an image. The file name's ending tells nothing about the
    // format.
    const std::vector<Case> cases = {
        {png, 3},
        {{0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4}, 0},  // a JPEG that does not decode
        {{'G', 'I', 'F', '8', '9', 'a', 0, 0}, 0},
        {{'B', 'M', 0, 0, 0, 0}, 0},
    };
    ConsoleSinkFn saved = g_pConsoleSink;
    g_pConsoleSink = Capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes[0]);
        s_fileBytes = c.bytes;
        // Cleared for each case, so the count below covers one Background_Add alone.
        s_lines.clear();
        const int index = Background_Add("image.bin", false, false, false);
        ASSERT_GE(index, 0) << "a file that is there always gives a background";
        EXPECT_EQ(Background_Data(index)->GetWidth(), c.width);
        // The image readers may say more; the background's own report is there once when nothing
        // decodes.
        const long reports =
            std::count(s_lines.begin(), s_lines.end(), "Failed to decode background data in image.bin\n");
        EXPECT_EQ(reports, c.width ? 0 : 1);
    }
    g_pConsoleSink = saved;
    // The fake says that every file exists, so the -1 comes from the web address and not from a
    // missing file.
    EXPECT_EQ(Background_Add("http://example.invalid/a.png", false, false, false), -1);
    // The fixture's tear-down does not reset the hooks, so they are cleared here to keep the fakes
    // out of later tests.
    g_SpriteHooks = {};
}

TEST_F(BackgroundDrawing, AnImageLargerThanTexturesCanBeBecomesOpaqueRedOfTheLargestSize)
{
    // The limit depends on the driver, so the bitmap's width and the expected report are both
    // worked out from it.
    const int limit = Graphics::GetMaxTextureSize();
    ASSERT_GT(limit, 0);
    // Only the width is too large. The replacement is cut to the limit in that direction and keeps
    // its height of 1.
    CBitmap32 wide(limit + 5, 1);
    ConsoleSinkFn saved = g_pConsoleSink;
    g_pConsoleSink = Capture;
    s_lines.clear();
    CBackground b;
    b.CreateFromBitmap(&wide, false, false, false, false);
    g_pConsoleSink = saved;
    const std::string report = "Error creating background: image width or height exceeds maximum texture size of " +
                               std::to_string(limit) + "\n";
    EXPECT_EQ(std::count(s_lines.begin(), s_lines.end(), report), 1);
    EXPECT_EQ(b.GetWidth(), limit);
    EXPECT_EQ(b.GetHeight(), 1);
    ASSERT_NE(b.GetBitmap(), nullptr);
    // Red in the red byte, so the texture shows red.
    EXPECT_EQ(std::vector<int>(b.GetBitmap()->Pixels(), b.GetBitmap()->Pixels() + 4),
              (std::vector<int>{255, 0, 0, 255}));
    // The replacement is a working background: it has a texture and can be drawn like one made
    // from a good image.
    ASSERT_TRUE(b.DrawStretched(0, 0, 4, 4, 0xFFFFFF, 1));
    EXPECT_EQ(At(1, 1), 0xFF0000FFu);
}

}  // namespace
