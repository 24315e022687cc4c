// labels: sprites gl
// links: EGL
// Sprites with local frames on a real offscreen context: drawn at a position they read back
// their frame's pixels there; the frame a sub-image picks; culling against the room view; the
// sprite list's run-time adds, deletes and copies; stream forms that lie about their sizes; an
// instance's draw; tiling over the view; and the end of a load from the web.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/stream.h"
#include "runner/core/value.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_hooks.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/display.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/bitmap32.h"
#include "runner/gfx/image_readers.h"
#include "runner/gfx/texture_tiled.h"
#include "runner/gfx/texture_value.h"
#include "tests/draw/room_view.h"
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
        RoomView_Up(kSize);
        g_States.SetSamplerState(0, eSS_MagFilter, 0);
        g_States.SetSamplerState(0, eSS_MinFilter, 0);
        g_States.Flush();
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
        RoomView_Down();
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

// Instances the draw hook answers for: a stand-in pointer per placement.
std::map<const void*, SSpriteInstanceView> s_instances;

bool FakeInstanceView(CInstance* instance, SSpriteInstanceView* out)
{
    auto it = s_instances.find(instance);
    if (it == s_instances.end()) return false;
    *out = it->second;
    return true;
}

CInstance* FakeInstance(int n) { return reinterpret_cast<CInstance*>(uintptr_t(0x1000 + 16 * n)); }

TEST_F(SpriteDraw, AnInstancesDrawHonoursItsScaleAngleBlendAndAlpha)
{
    // Two 2 x 2 white frames; the second's left column is red: frames tell by the red column.
    std::vector<uint8_t> px = Strip(2, 2, {kWhite, kWhite});
    px[size_t((0 * 4 + 2) * 4 + 1)] = px[size_t((0 * 4 + 2) * 4 + 2)] = 0;
    px[size_t((1 * 4 + 2) * 4 + 1)] = px[size_t((1 * 4 + 2) * 4 + 2)] = 0;
    CSprite* s = Sprite_Data(Sprite_Add_BIN(px.data(), 4, 2, 2, false, false, 0, 0));
    ASSERT_EQ(s->m_numb, 2);
    g_SpriteHooks.instanceView = FakeInstanceView;
    struct Probe {
        int x, y;
        uint32_t colour;
    };
    struct Case {
        const char* what;
        SSpriteInstanceView view;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"plain, frame 0", {20, 20, 1, 1, 0, 0xFFFFFF, 1, 0}, {{20, 20, kWhite}, {21, 21, kWhite}, {22, 20, kClear}}},
        // Image index 3.7 truncates to 3, frame 1: the red column shows.
        {"frame 3.7 wraps to 1", {20, 20, 1, 1, 0, 0xFFFFFF, 1, 3.7f}, {{20, 20, kRed}, {21, 20, kWhite}}},
        // At the frame count and below zero the index wraps as well.
        {"frame 2 wraps to 0", {20, 20, 1, 1, 0, 0xFFFFFF, 1, 2}, {{20, 20, kWhite}, {21, 20, kWhite}}},
        {"frame -1.5 wraps to 1", {20, 20, 1, 1, 0, 0xFFFFFF, 1, -1.5f}, {{20, 20, kRed}, {21, 20, kWhite}}},
        {"scaled 3 x 2", {10, 10, 3, 2, 0, 0xFFFFFF, 1, 1}, {{12, 13, kRed}, {15, 13, kWhite}, {16, 10, kClear}}},
        // Turned a quarter anticlockwise: the frame's x axis runs up the screen from (30, 30).
        {"turned 90 degrees", {30, 30, 2, 1, 90, 0xFFFFFF, 1, 1}, {{30, 28, kRed}, {30, 26, kWhite}, {28, 28, kClear}}},
        {"blended green", {40, 40, 1, 1, 0, 0x00FF00, 1, 0}, {{40, 40, kGreen}}},
        {"half transparent", {40, 40, 1, 1, 0, 0xFFFFFF, 0.5f, 0}, {{40, 40, 0xFF808080u}}},
        // A script's huge index still picks a frame.
        {"huge index", {50, 50, 1, 1, 0, 0xFFFFFF, 1, 3e30f}, {{51, 50, kWhite}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        s_instances[FakeInstance(n)] = c.view;
        m_gl.Clear(0, 0, 0, 1);
        s->Draw(FakeInstance(n++));
        for (const Probe& p : c.probes) {
            const uint32_t got = Room(p.x, p.y);
            if (p.colour == 0xFF808080u) {
                EXPECT_NEAR(int(got & 0xFF), 0x80, 2) << c.what;
            } else {
                EXPECT_EQ(got, p.colour) << c.what << " at " << p.x << "," << p.y;
            }
        }
    }
    // The simple form takes the position and frame but neither scale nor blend.
    m_gl.Clear(0, 0, 0, 1);
    s_instances[FakeInstance(99)] = {10, 10, 4, 4, 45, 0x00FF00, 1, 1};
    s->DrawSimple(FakeInstance(99));
    EXPECT_EQ(Room(10, 10), kRed);
    EXPECT_EQ(Room(11, 11), kWhite);
    EXPECT_EQ(Room(12, 10), kClear);
    // An instance the hook does not know draws nothing.
    m_gl.Clear(0, 0, 0, 1);
    s->Draw(FakeInstance(1000));
    s->DrawSimple(FakeInstance(1000));
    EXPECT_EQ(Room(20, 20), kClear);
    s_instances.clear();
}

bool s_camera3D = false;
bool Camera3D() { return s_camera3D; }

TEST_F(SpriteDraw, ATiledSpriteFillsTheView)
{
    // A 4 x 4 frame: a red top-left quarter on blue, drawn from its local page entry.
    std::vector<uint8_t> px = Strip(4, 4, {kBlue});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            uint8_t* p = &px[size_t((y * 4 + x) * 4)];
            p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
        }
    CSprite* s = Sprite_Data(Sprite_Add_BIN(px.data(), 4, 4, 1, false, false, 0, 0));
    ASSERT_NE(s->GetTPE(0), nullptr);
    auto expected = [](int x, int y, int ox, int oy) {
        int fx = ((x - ox) % 4 + 4) % 4, fy = ((y - oy) % 4 + 4) % 4;
        return fx < 2 && fy < 2 ? kRed : kBlue;
    };
    m_gl.Clear(0, 0, 0, 1);
    // Started inside the view, the tiles still reach back to its left and top edges.
    s->DrawTiled(0, 9, 6, 1, 1, true, true, 0, 0, kSize, kSize, 0xFFFFFF, 1);
    int wrong = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) wrong += Room(x, y) != expected(x, y, 9, 6);
    EXPECT_EQ(wrong, 0);

    struct Case {
        const char* what;
        bool htile, vtile, camera3D;
        int x, y;
        uint32_t colour;
    };
    const Case cases[] = {
        {"across only: the band's rows", true, false, false, 50, 3, kRed},
        {"across only: below the band", true, false, false, 50, 7, kClear},
        {"down only: the column", false, true, false, 2, 62, kRed},
        {"down only: beside it", false, true, false, 6, 60, kClear},
        {"a 3D camera draws it once", true, true, true, 2, 3, kRed},
        {"a 3D camera: no copy", true, true, true, 6, 3, kClear},
    };
    g_SpriteHooks.camera3DActive = Camera3D;
    g_pfnTileCamera3D = Camera3D;
    for (const Case& c : cases) {
        s_camera3D = c.camera3D;
        m_gl.Clear(0, 0, 0, 1);
        s->DrawTiled(0, 1, 2, 1, 1, c.htile, c.vtile, 0, 0, kSize, kSize, 0xFFFFFF, 1);
        EXPECT_EQ(Room(c.x, c.y), c.colour) << c.what;
    }
    g_pfnTileCamera3D = nullptr;
    s_camera3D = false;
}

std::vector<std::pair<std::string, SSpriteWebLoad>> s_requests;
std::string s_console;

void FakeHttpGet(const char* url, SSpriteWebLoad* load)
{
    s_requests.emplace_back(url, *load);
    delete load;
}

void Sink(const char* text, bool) { s_console += text; }

TEST_F(SpriteDraw, AWebLoadEndsWithTheBytesOrWithout)
{
    g_SpriteHooks.httpGet = FakeHttpGet;
    g_pConsoleSink = Sink;
    const int index = Sprite_Add("https://example.invalid/ship.png", 2, true, true, false, true, 1, 1);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(Sprite_Exists(index));
    EXPECT_EQ(Sprite_Data(index)->m_numb, 0);
    EXPECT_EQ(Sprite_Find(Sprite_Name(index)), index);
    ASSERT_EQ(s_requests.size(), 1u);
    const SSpriteWebLoad load = s_requests[0].second;
    EXPECT_EQ(load.index, index);
    EXPECT_EQ(load.flags, kWebLoadPrecise | kWebLoadTransparent | kWebLoadPreload);

    std::vector<uint8_t> png;
    std::vector<uint8_t> px = Strip(4, 4, {kRed, kBlue});
    ASSERT_TRUE(EncodePNG32(px.data(), 8, 4, &png));
    const std::vector<uint8_t> junk = {0xFF, 0xD8, 0x00, 0x01};
    struct Case {
        const char* what;
        int status;
        const std::vector<uint8_t>* data;
        bool arrived;
        int frames;
        bool message;
    };
    const Case cases[] = {
        {"not found", 404, &png, true, 0, false},
        {"no bytes", 0, nullptr, false, 0, false},
        {"bytes that are no image", 200, &junk, true, 0, true},
        {"a PNG", 200, &png, true, 2, false},
    };
    for (const Case& c : cases) {
        s_console.clear();
        const uint8_t* bytes = c.data ? c.data->data() : nullptr;
        const int length = c.data ? int(c.data->size()) : 0;
        EXPECT_EQ(Sprite_WebLoadDone(load, "https://example.invalid/ship.png", c.status, bytes, length), c.arrived)
            << c.what;
        EXPECT_EQ(Sprite_Data(index)->m_numb, c.frames) << c.what;
        EXPECT_EQ(
            s_console.find("Failed to decode data in Sprite_Add https://example.invalid/ship.png") != std::string::npos,
            c.message)
            << c.what << ": " << s_console;
    }
    EXPECT_EQ(Sprite_Data(index)->m_width, 4);
    EXPECT_EQ(Sprite_Data(index)->m_xorigin, 1);
    // A replacement from the web starts a download and answers false until the bytes come.
    EXPECT_FALSE(Sprite_Replace(index, "http://example.invalid/b.png", 1, false, false, false, true, 0, 0));
    EXPECT_EQ(s_requests.size(), 2u);
    // A load whose slot was deleted meanwhile changes nothing.
    ASSERT_TRUE(Sprite_Delete(index));
    EXPECT_TRUE(Sprite_WebLoadDone(load, "u", 200, png.data(), int(png.size())));
    g_pConsoleSink = nullptr;
    s_requests.clear();
}

TEST_F(SpriteDraw, ALocalFramesEntryResolvesAsATextureWhileTheSpriteHasIt)
{
    std::vector<uint8_t> px = Strip(2, 2, {kRed, kBlue});
    const int index = Sprite_Add_BIN(px.data(), 4, 2, 2, false, false, 0, 0);
    VXTPageEntry* e = Sprite_Data(index)->GetTPE(1);
    ASSERT_NE(e, nullptr);
    RValue v = MakeReal(0);
    v.kind = VALUE_PTR;
    v.ptr = e;
    TextureRef ref = GR_Texture_Resolve(&v);
    EXPECT_EQ(ref.kind, TextureArg::Entry);
    EXPECT_EQ(ref.id, Sprite_Data(index)->GetTextureID(1));
    // Once the sprite is gone the address is no entry any more.
    ASSERT_TRUE(Sprite_Delete(index));
    EXPECT_EQ(GR_Texture_Resolve(&v).kind, TextureArg::Illegal);
}

}  // namespace
