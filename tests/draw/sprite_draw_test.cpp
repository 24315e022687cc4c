// labels: sprites gl
// links: EGL
// Sprites with local frames on a real offscreen context: drawn at a position they read back
// their frame's pixels there; the frame a sub-image picks; culling against the room view; the
// sprite list's run-time adds, deletes and copies; and stream forms that lie about their sizes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/stream.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_hooks.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/display.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/bitmap32.h"
#include "runner/gfx/image_readers.h"
#include "tests/gfx/gl_context.h"

namespace {

constexpr int kSize = 64;
constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0xFF00FF00, kBlue = 0xFFFF0000, kWhite = 0xFFFFFFFF;
constexpr uint32_t kClear = 0xFF000000;

std::map<std::string, std::vector<uint8_t>> s_files;

uint8_t* ReadFake(const char* name, int* length)
{
    auto it = s_files.find(name);
    if (it == s_files.end()) return nullptr;
    auto* p = static_cast<uint8_t*>(malloc(it->second.size() + 1));
    memcpy(p, it->second.data(), it->second.size());
    *length = int(it->second.size());
    return p;
}
bool ExistsFake(const char* name) { return s_files.count(name) != 0; }

// w x h pixels per frame, frames side by side, each frame one colour (0xAABBGGRR).
std::vector<uint8_t> Strip(int w, int h, const std::vector<uint32_t>& colours)
{
    const int n = int(colours.size());
    std::vector<uint8_t> px(size_t(w * n * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * n; ++x)
            for (int k = 0; k < 4; ++k)
                px[size_t((y * w * n + x) * 4 + k)] = uint8_t(colours[size_t(x / w)] >> (8 * k));
    return px;
}

class SpriteDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_fInhibitDefaultOutput = true;
        if (!m_gl.Create(kSize, kSize)) GTEST_SKIP() << "no offscreen GL: " << m_gl.Error();
        InitTextureResources();
        g_States.SetSamplerState(0, eSS_MagFilter, 0);
        g_States.SetSamplerState(0, eSS_MinFilter, 0);
        g_States.Flush();
        g_DeviceWidth = g_DeviceHeight = kSize;
        g_GraphicsInitialised = true;
        g_RenderTargetActive = 1;
        Graphics::SetViewPort(0, 0, kSize, kSize);
        GR_D3D_Set_View_Area(0, 0, kSize, kSize, 0);
        DirtyRoomExtents();
        g_SpriteHooks.readFile = ReadFake;
        g_SpriteHooks.fileExists = ExistsFake;
        Sprite_Init();
    }
    void TearDown() override
    {
        FINALIZE_Sprite_Main();
        g_SpriteHooks = {};
        s_files.clear();
        CSprite::ms_ignoreCull = false;
        GR_Texture_End();
        g_GraphicsInitialised = false;
        g_DeviceWidth = g_DeviceHeight = 0;
        m_gl.Destroy();
        g_fInhibitDefaultOutput = false;
    }
    // The pixel at room (x, y): the view puts room y downwards.
    uint32_t Room(int x, int y)
    {
        Graphics::Flush();
        return m_gl.Pixel(x, kSize - 1 - y);
    }
    OffscreenGL m_gl;
};

TEST_F(SpriteDraw, DrawnAtAPositionItsFramesPixelsAreThere)
{
    // Frame 1 is red on its left half and blue on its right; the origin is its centre.
    std::vector<uint8_t> px = Strip(2, 4, {kGreen, kGreen, kRed, kBlue});
    int index = Sprite_Add_BIN(px.data(), 8, 4, 2, false, false, 2, 2);
    ASSERT_GE(index, 0);
    CSprite* s = Sprite_Data(index);
    ASSERT_EQ(s->m_numb, 2);
    ASSERT_EQ(s->m_width, 4);
    m_gl.Clear(0, 0, 0, 1);
    s->Draw(1, 20, 30, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Room(18, 28), kRed);
    EXPECT_EQ(Room(19, 31), kRed);
    EXPECT_EQ(Room(20, 28), kBlue);
    EXPECT_EQ(Room(21, 31), kBlue);
    EXPECT_EQ(Room(17, 28), kClear);
    EXPECT_EQ(Room(22, 28), kClear);
    EXPECT_EQ(Room(18, 32), kClear);
}

TEST_F(SpriteDraw, TheSubImagePicksTheFrame)
{
    std::vector<uint8_t> px = Strip(4, 4, {kRed, kGreen, kBlue, kWhite});
    CSprite* s = Sprite_Data(Sprite_Add_BIN(px.data(), 16, 4, 4, false, false, 0, 0));
    struct Case {
        float subimg;
        uint32_t colour;
    };
    const Case cases[] = {{2.7f, kBlue}, {-0.5f, kWhite}, {-1, kWhite}, {9, kGreen}, {4, kRed}};
    for (const Case& c : cases) {
        m_gl.Clear(0, 0, 0, 1);
        s->Draw(c.subimg, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
        EXPECT_EQ(Room(11, 11), c.colour) << c.subimg;
    }
    // A sprite driven by a sequence draws nothing for a negative sub-image.
    static const uint8_t record[4] = {};
    s->m_sequence = record;
    m_gl.Clear(0, 0, 0, 1);
    s->Draw(-0.5f, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Room(11, 11), kClear);
    s->m_sequence = nullptr;
}

TEST_F(SpriteDraw, OutsideTheViewIsCulledUnlessCullingIsOff)
{
    std::vector<uint8_t> px = Strip(4, 4, {kRed});
    CSprite* s = Sprite_Data(Sprite_Add_BIN(px.data(), 4, 4, 1, false, false, 0, 0));
    // The room the view shows is (0, 0) to (10, 10); the sprite lies well right of it.
    SetViewExtents(0, 0, 10, 10, 0);
    DirtyRoomExtents();
    m_gl.Clear(0, 0, 0, 1);
    s->Draw(0, 40, 40, 1, 1, 0, 0xFFFFFF, 1);
    s->DrawSimple(0, 40, 40);
    EXPECT_EQ(Room(41, 41), kClear);
    CSprite::ms_ignoreCull = true;
    s->Draw(0, 40, 40, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Room(41, 41), kRed);
}

TEST_F(SpriteDraw, StretchedIgnoresTheOrigin)
{
    std::vector<uint8_t> px = Strip(4, 4, {kRed});
    CSprite* s = Sprite_Data(Sprite_Add_BIN(px.data(), 4, 4, 1, false, false, 2, 2));
    m_gl.Clear(0, 0, 0, 1);
    s->DrawStretched(0, 10, 10, 8, 4, 0xFFFFFF, 1);
    EXPECT_EQ(Room(10, 10), kRed);
    EXPECT_EQ(Room(17, 13), kRed);
    EXPECT_EQ(Room(18, 13), kClear);
    EXPECT_EQ(Room(9, 10), kClear);
}

TEST_F(SpriteDraw, AMissingFileAddGivesBackItsSlot)
{
    std::vector<uint8_t> png;
    std::vector<uint8_t> px = Strip(4, 4, {kRed, kBlue});
    ASSERT_TRUE(EncodePNG32(px.data(), 8, 4, &png));
    s_files["ship.png"] = png;
    const int before = Sprite_Number();
    EXPECT_EQ(Sprite_Add("nothere.png", 1, true, false, false, true, 0, 0), -1);
    EXPECT_EQ(Sprite_Number(), before);
    const int added = Sprite_Add("ship.png", 2, true, false, false, true, 0, 0);
    EXPECT_EQ(added, before);  // the slot the failed add had taken
    EXPECT_STREQ(Sprite_Name(added), ("__newsprite" + std::to_string(before)).c_str());
    EXPECT_EQ(Sprite_Find(Sprite_Name(added)), added);
    ASSERT_EQ(Sprite_Data(added)->m_numb, 2);
    EXPECT_EQ(Sprite_Data(added)->m_width, 4);

    const int copy = Sprite_Duplicate(added);
    ASSERT_GE(copy, 0);
    EXPECT_EQ(Sprite_Data(copy)->m_numb, 2);
    EXPECT_EQ(Sprite_Data(copy)->BitmapCount(), 2);

    const std::string name = Sprite_Name(added);
    EXPECT_TRUE(Sprite_Delete(added));
    EXPECT_EQ(Sprite_Find(name.c_str()), -1);
    EXPECT_EQ(Sprite_Number(), before + 2);
    EXPECT_FALSE(Sprite_Assign(copy, added));  // an empty source changes nothing
    EXPECT_EQ(Sprite_Data(copy)->m_numb, 2);
    EXPECT_EQ(Sprite_Add("https://example.invalid/a.png", 1, false, false, false, true, 0, 0), -1);
}

// A version-800 sprite stream of one w x h frame, with one mask of mw x mh.
CStream* SpriteStream(int w, int h, int pixelBytes, int mw, int mh)
{
    auto* st = new CStream(0);
    st->WriteInteger(800);
    st->WriteInteger(0);
    st->WriteInteger(0);
    st->WriteInteger(1);
    st->WriteInteger(800);
    st->WriteInteger(w);
    st->WriteInteger(h);
    st->WriteInteger(pixelBytes);
    std::vector<uint8_t> px(size_t(pixelBytes), 0xFF);
    st->Write(px.data(), pixelBytes);
    st->WriteBoolean(true);
    st->WriteInteger(800);
    st->WriteInteger(mw);
    st->WriteInteger(mh);
    for (int i = 0; i < 4; ++i) st->WriteInteger(0);
    for (int i = 0; i < mw * mh; ++i) st->WriteBoolean(i == 0);
    st->SetPosition(0);
    return st;
}

TEST_F(SpriteDraw, StreamFormsAreHeldToTheirSizes)
{
    struct Case {
        const char* what;
        int pixelBytes, mw, mh;
        bool loads;
    };
    const Case cases[] = {
        {"whole", 4 * 4 * 4, 4, 4, true},
        {"mask smaller than the frame", 4 * 4 * 4, 2, 2, false},
        {"pixels shorter than the bitmap", 4 * 4 * 2, 4, 4, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CStream> st(SpriteStream(4, 4, c.pixelBytes, c.mw, c.mh));
        CSprite s;
        EXPECT_EQ(s.LoadFromStream(st.get()), c.loads) << c.what;
        if (!c.loads) {
            EXPECT_EQ(s.m_numb, 0) << c.what;
            continue;
        }
        EXPECT_EQ(s.m_numb, 1);
        ASSERT_TRUE(s.m_masksBuilt);
        EXPECT_TRUE(s.PreciseCollisionPoint(0, {0, 0, 3, 3}, 0, 0, 1, 1, 0, 0, 0));
        EXPECT_FALSE(s.PreciseCollisionPoint(0, {0, 0, 3, 3}, 0, 0, 1, 1, 0, 1, 0));
    }
}

TEST_F(SpriteDraw, ADuplicateOfAPageSpriteOwnsItsFrames)
{
    // A game-data sprite: one 4x4 frame on the right half of an 8x4 page (red left, blue right).
    std::vector<uint8_t> page = Strip(4, 4, {kRed, kBlue}), png;
    ASSERT_TRUE(EncodePNG32(page.data(), 8, 4, &png));
    const int texture = GR_Texture_Create(png.data(), uint32_t(png.size()), false, false);
    VXTPageEntry entry = {4, 0, 4, 4, 0, 0, 4, 4, 4, 4, int16_t(texture)};
    const int index = Sprite_AddEmpty();
    CSprite* s = Sprite_Data(index);
    s->m_numb = 1;
    s->m_width = s->m_height = 4;
    s->m_frames = {&entry};
    ASSERT_TRUE(s->FramesInGameData());

    const int copy = Sprite_Duplicate(index);
    CSprite* d = Sprite_Data(copy);
    ASSERT_EQ(d->BitmapCount(), 1);
    EXPECT_TRUE(d->HasLocalFrames());
    EXPECT_NE(d->GetTPE(0), &entry);
    const CBitmap32* b = d->GetBitmap32(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Pixels()[0], 0);  // blue: no red
    EXPECT_EQ(b->Pixels()[2], 255);
    // The copy draws from its own texture.
    m_gl.Clear(0, 0, 0, 1);
    d->Draw(0, 5, 5, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Room(6, 6), kBlue);
}

TEST_F(SpriteDraw, GeneralDrawsThePartTurnedAboutItsPosition)
{
    // Frame 0: red left half, blue right half; the blue half drawn a quarter turn round.
    std::vector<uint8_t> px = Strip(2, 4, {kRed, kBlue});
    CSprite* s = Sprite_Data(Sprite_Add_BIN(px.data(), 4, 4, 1, false, false, 0, 0));
    m_gl.Clear(0, 0, 0, 1);
    s->DrawGeneral(0, 2, 0, 2, 4, 20, 20, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
    EXPECT_EQ(Room(20, 20), kBlue);
    EXPECT_EQ(Room(21, 23), kBlue);
    EXPECT_EQ(Room(22, 20), kClear);
    m_gl.Clear(0, 0, 0, 1);
    // Turned 90 degrees counter-clockwise on screen: the 2 x 4 part lies across, above y = 20.
    s->DrawGeneral(0, 2, 0, 2, 4, 20, 20, 1, 1, 90, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
    EXPECT_EQ(Room(21, 18), kBlue);
    EXPECT_EQ(Room(23, 19), kBlue);
    EXPECT_EQ(Room(21, 21), kClear);
}

}  // namespace
