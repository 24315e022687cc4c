// labels: draw skeleton
// links: vx_gamedata_writer
// Vector data as the writer makes it from a vector source and as older data lays it out, read
// back into the sprite: the dictionary, the triangles and fringes, the timeline and the size and
// box taken from it, collision masks from their run-length bytes, gradient colours, and data that
// breaks its own counts or indices refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "runner/draw/sprite.h"
#include "runner/draw/sprite_hooks.h"
#include "runner/draw/sprite_list.h"
#include "runner/draw/vector_sprite.h"
#include "tools/gamedata/vector_sprite_writer.h"

namespace {

// A square with a fringe, a stroked line and two frames, one turning the square.
const char* const kSource = R"(
shape
fill solid 255 0 0 255
polygon 0 0 0 20 0 20 10 0 10
shape
fill solid 0 255 0 128
line 0 0 255 255
stroke 0 2 open 0 0 10 0
frame
place 0 1 0 0
frame
place 0 1 5 5 1 1 90
place 1 2 0 0
)";

struct Words {
    std::vector<uint8_t> b;
    Words& U(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    Words& F(float f)
    {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return U(u);
    }
    Words& Bytes(std::initializer_list<uint8_t> bytes)
    {
        b.insert(b.end(), bytes);
        while (b.size() % 4) b.push_back(0);
        return *this;
    }
    Words& Matrix(float a, float bb, float tx, float c, float d, float ty)
    {
        return F(a).F(bb).F(tx).F(c).F(d).F(ty).F(0).F(0).F(1);
    }
};

bool Read(const std::vector<uint8_t>& data, SVectorData* out, SVectorDataBlocks* blocks)
{
    return VectorData_Read(data.data(), data.data() + data.size(), out, blocks);
}

// Version 4 data as older converters wrote it: 10 bytes of shared tables (padded to 12), meshes
// of eight header words, a bitmap carrying its bytes, one frame, and one collision mask.
std::vector<uint8_t> OldData(int triangleIndex, int objectIndex)
{
    Words w;
    w.U(10).Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    w.U(2);
    // Item 0: a bitmap of a kind no decoder reads, with 5 + 1 + 0 bytes.
    w.U(2).U(7).U(42).U(2).U(1).U(5).U(1).U(0).Bytes({1, 2, 3, 4, 5, 6});
    // Item 1: a shape of one sub-shape, one solid fill, one mesh of one triangle.
    w.U(1).U(8).U(0).U(20).U(0).U(20).U(1);
    w.U(1).U(0).U(1);
    w.U(1).U(0xFF0000FFu);
    w.U(0).U(0).U(uint32_t(-1)).U(3).U(0).U(1).U(0).U(0);
    w.F(0).F(0).F(20).F(0).F(0).F(20);
    w.U(0).U(1).U(uint32_t(triangleIndex));
    // Timeline: one frame of one object; one mask of 4 x 2.
    w.U(0).U(1).F(0).F(40).F(0).F(60).U(1).U(4).U(2);
    w.U(1).F(0).F(40).F(0).F(60);
    w.U(1).U(uint32_t(objectIndex)).U(1).U(0);
    for (int i = 0; i < 4; ++i) w.U(256);
    w.U(0).U(10).U(20).U(30);
    w.F(0).F(40).F(0).F(60).Matrix(1, 0, 0, 0, 1, 0);
    w.U(3).Bytes({0x80, 0x02, 0x83});
    return w.b;
}

TEST(VectorSprite, WriterOutputReadsBackAsItsSource)
{
    const gamedata::VectorSprite v = gamedata::VectorSpriteFromText(kSource);
    SVectorData d;
    SVectorDataBlocks blocks;
    ASSERT_TRUE(Read(v.data, &d, &blocks));
    EXPECT_EQ(blocks.version, gamedata::kVectorDataVersion);
    ASSERT_EQ(d.items.size(), 2u);
    const SWF_Mesh& square = d.items[0].subShapes.at(0).meshes.at(0);
    EXPECT_EQ(square.fillStyle, 0);
    EXPECT_EQ(square.fillVerts.size(), 4u);
    EXPECT_EQ(square.fillTris.size(), 6u);
    EXPECT_EQ(square.fillAAEdges.size(), 8u);  // every outline edge
    ASSERT_EQ(square.fillAAVecs.size(), 4u);
    // Coordinates in twips; each corner's fringe points out of the square at 45 degrees.
    EXPECT_FLOAT_EQ(square.fillVerts[2].x, 400);
    EXPECT_FLOAT_EQ(square.fillVerts[2].y, 200);
    for (size_t i = 0; i < 4; ++i) {
        const SWF_Point c = square.fillVerts[i], f = square.fillAAVecs[i];
        EXPECT_NEAR(std::hypot(f.x, f.y), 1.0f, 1e-5f) << i;
        EXPECT_GT((c.x - 200) * f.x + (c.y - 100) * f.y, 0) << i;
    }
    const SWF_Mesh& line = d.items[1].subShapes.at(0).meshes.at(0);
    EXPECT_EQ(line.fillStyle, -1);
    EXPECT_EQ(line.lineStyle, 0);
    EXPECT_EQ(line.lineVerts.size(), 4u);
    EXPECT_EQ(line.lineTris.size(), 6u);
    EXPECT_EQ(line.lineAAEdges.size(), 4u);  // the two long sides
    EXPECT_EQ(d.items[1].subShapes[0].lines.at(0), 0xFFFF0000u);
    ASSERT_EQ(d.timeline.frames.size(), 2u);
    const SWF_TimelineObject& turned = d.timeline.frames[1].objects.at(0);
    EXPECT_EQ(turned.index, 0);
    EXPECT_NEAR(turned.matrix[0], 0, 1e-6f);
    EXPECT_FLOAT_EQ(turned.matrix[12], 100);  // 5 pixels
    EXPECT_EQ(d.timeline.frames[1].objects.at(1).depth, 2);
    // Bounds in pixels: the square (0..20, 0..10) and the one turned up about (5, 5) to y -15..5.
    const float want[4] = {0, 20, -15, 10};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(d.timeline.bounds[k], want[k], 1e-3f) << k;
}

TEST(VectorSprite, SpriteTakesItsSizeBoxAndFramesFromTheTimeline)
{
    const gamedata::VectorSprite v = gamedata::VectorSpriteFromText(kSource);
    struct Case {
        const char* what;
        bool inGameData, precise;
        SSpriteRect box;
        int xorigin;
    };
    const Case cases[] = {
        {"from a file", false, false, {0, -15, 20, 10}, 3},
        {"from the game data, precise", true, true, {0, -15, 20, 10}, 3},
        {"from the game data, the record's box", true, false, {7, 7, 8, 8}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSprite s;
        s.m_vectorInGameData = c.inGameData;
        s.m_preciseCollision = c.precise;
        s.m_bbox = {7, 7, 8, 8};
        s.m_xorigin = 9;
        ASSERT_TRUE(s.BuildSWFData(v.data.data(), v.data.data() + v.data.size(), 3, 4));
        EXPECT_EQ(s.m_numb, 2);
        EXPECT_EQ(s.m_width, 20);
        EXPECT_EQ(s.m_height, 10);
        EXPECT_EQ(s.m_bbox.left, c.box.left);
        EXPECT_EQ(s.m_bbox.top, c.box.top);
        EXPECT_EQ(s.m_bbox.right, c.box.right);
        EXPECT_EQ(s.m_bbox.bottom, c.box.bottom);
        EXPECT_EQ(s.m_xorigin, c.xorigin);
        EXPECT_FALSE(s.m_masksBuilt);  // the writer makes no masks
        s.Clear();
        EXPECT_EQ(s.m_vectorData, nullptr);
    }
    // No data leaves the sprite as it was.
    CSprite s;
    EXPECT_FALSE(s.BuildSWFData(nullptr, nullptr, 0, 0));
    EXPECT_EQ(s.m_vectorData, nullptr);
}

TEST(VectorSprite, OlderDataWithTablesBitmapsAndMasks)
{
    const std::vector<uint8_t> data = OldData(2, 1);
    SVectorData d;
    SVectorDataBlocks blocks;
    ASSERT_TRUE(Read(data, &d, &blocks));
    EXPECT_EQ(blocks.version, 4);
    EXPECT_EQ(blocks.jpegTableBytes, 10u);
    ASSERT_EQ(d.items.size(), 2u);
    EXPECT_EQ(d.items[0].type, SWF_ITEM_BITMAP);
    EXPECT_EQ(d.items[0].width, 2);
    EXPECT_EQ(d.items[0].blockBytes[0], 5u);
    EXPECT_EQ(d.items[1].subShapes[0].meshes[0].fillTris, (std::vector<uint16_t>{0, 1, 2}));
    const SWF_TimelineObject& o = d.timeline.frames.at(0).objects.at(0);
    // The second add keeps the green, blue and alpha adds and drops the red one.
    EXPECT_EQ(std::vector<int32_t>(o.add2, o.add2 + 4), (std::vector<int32_t>{0, 10, 20, 30}));
    EXPECT_FLOAT_EQ(d.timeline.bounds[3], 3.0f);

    // Read from a file: precise collision because it has a mask, the mask's size and its bytes.
    CSprite s;
    ASSERT_TRUE(s.BuildSWFData(data.data(), data.data() + data.size(), 0, 0));
    EXPECT_TRUE(s.m_preciseCollision);
    EXPECT_EQ(s.m_width, 4);
    EXPECT_EQ(s.m_height, 2);
    ASSERT_TRUE(s.m_masksBuilt);
    ASSERT_EQ(s.m_masks.size(), 1u);
    EXPECT_EQ(s.m_masks[0].m_mask, (std::vector<uint8_t>{1, 0, 0, 0, 1, 1, 1, 1}));
}

TEST(VectorSprite, DataThatBreaksItselfIsRefused)
{
    const std::vector<uint8_t> good = OldData(2, 1);
    SVectorData d;
    SVectorDataBlocks blocks;
    // Every cut of the data short of its end.
    for (size_t n = 0; n < good.size(); n += 4) {
        SVectorData part;
        SVectorDataBlocks b;
        const std::vector<uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(n));
        EXPECT_FALSE(Read(cut, &part, &b)) << "cut at " << n;
    }
    EXPECT_FALSE(Read(OldData(3, 1), &d, &blocks)) << "a triangle names a fourth vertex of three";
    EXPECT_FALSE(Read(OldData(2, 2), &d, &blocks)) << "an object names a third item of two";
    EXPECT_FALSE(Read(OldData(2, -1), &d, &blocks)) << "an object names item -1";
    std::vector<uint8_t> huge = good;
    huge[16] = 0xFF, huge[17] = 0xFF, huge[18] = 0xFF, huge[19] = 0x7F;  // the item count
    EXPECT_FALSE(Read(huge, &d, &blocks));
    CSprite s;
    EXPECT_FALSE(s.BuildSWFData(huge.data(), huge.data() + huge.size(), 0, 0));
    EXPECT_EQ(s.m_vectorData, nullptr);
}

TEST(VectorSprite, GradientColoursAndTexels)
{
    SWF_FillStyle s;
    s.type = SWF_FILL_GRADIENT;
    EXPECT_EQ(VectorData_SampleGradient(s, 10), 0u);  // no records
    s.records = {{0, 0xFF0000FFu}, {255, 0xFFFF0000u}};
    struct Case {
        int p;
        uint32_t want;
    };
    // Red to blue: at 128, t = 128 and each channel is rounded down on both sides.
    const Case cases[] = {
        {128, 0xFE7F007Fu}, {0, 0xFF0000FFu}, {255, 0xFFFF0000u}, {-5, 0xFF0000FFu}, {300, 0xFFFF0000u}};
    for (const Case& c : cases) EXPECT_EQ(VectorData_SampleGradient(s, c.p), c.want) << c.p;
    SWF_FillStyle later = s;
    later.records = {{100, 0xFF00FF00u}, {100, 0xFF0000FFu}, {200, 0xFFFFFFFFu}};
    EXPECT_EQ(VectorData_SampleGradient(later, 50), 0xFF00FF00u);  // before the first ratio
    EXPECT_EQ(VectorData_SampleGradient(later, 100), 0xFF00FF00u);  // equal ratios: t is 0
    EXPECT_EQ(VectorData_SampleGradient(later, 250), 0xFFFFFFFFu);  // past the last

    int w, h;
    EXPECT_EQ(VectorData_GradientTexels(s, &w, &h).size(), 256u);
    EXPECT_EQ(w, 256);
    s.gradientKind = SWF_GRADIENT_RADIAL;
    const std::vector<uint32_t> disc = VectorData_GradientTexels(s, &w, &h);
    ASSERT_EQ(disc.size(), 64u * 64u);
    EXPECT_EQ(disc[31 * 64 + 31], 0xFF0000FFu);
    for (size_t corner : {size_t(0), size_t(63), size_t(63 * 64), size_t(64 * 64 - 1)})
        EXPECT_EQ(disc[corner], 0xFFFF0000u) << corner;
    s.gradientKind = 5;
    EXPECT_TRUE(VectorData_GradientTexels(s, &w, &h).empty());
}

TEST(VectorSprite, MasksUnpackFromRuns)
{
    const uint8_t runs[] = {0x85, 0x00, 0x81};
    EXPECT_EQ(VectorData_UnpackMask(runs, 2, 7, 1), (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 0}));
    // Runs past the mask are cut off; a mask the runs do not fill keeps 0 in the rest.
    EXPECT_EQ(VectorData_UnpackMask(runs, 3, 4, 2), (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 0, 1}));
    EXPECT_EQ(VectorData_UnpackMask(runs, 1, 10, 1), (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 0, 0, 0, 0}));
}

TEST(VectorSprite, WriterRefusesWhatItCannotRead)
{
    const char* const bad[] = {
        "fill solid 1 2 3 4",  // before a shape
        "shape\nfill solid 1 2 3",  // three numbers
        "shape\nfill solid 1 2 3 4\npolygon 1 0 0 1 0 0 1",  // no fill 1
        "shape\nfill solid 1 2 3 4\npolygon 0 0 0 1 0",  // two points
        "shape\nfill solid 1 2 3 4\npolygon 0 0 0 2 2 2 0 0 2\nframe",  // crossing edges
        "shape\nframe\nplace 1 1 0 0",  // no shape 1
        "shape\n",  // no frame
        "shape\nwobble",
    };
    for (const char* text : bad) EXPECT_THROW(gamedata::VectorSpriteFromText(text), std::runtime_error) << text;
}

// The files sprite_add finds, by name.
std::map<std::string, std::vector<uint8_t>> s_vxsFiles;

uint8_t* ReadVxsFile(const char* name, int* length)
{
    auto it = s_vxsFiles.find(name);
    if (it == s_vxsFiles.end()) return nullptr;
    auto* p = static_cast<uint8_t*>(std::malloc(it->second.size() + 1));
    if (!it->second.empty()) std::memcpy(p, it->second.data(), it->second.size());
    *length = int(it->second.size());
    return p;
}
bool VxsFileExists(const char* name) { return s_vxsFiles.count(name) != 0; }

}  // namespace

TEST(VectorSprite, SpriteAddReadsVxsFilesAndGivesBackTheSlotOfOneThatDoesNotRead)
{
    const gamedata::VectorSprite v = gamedata::VectorSpriteFromText(kSource);
    const std::vector<uint8_t> masked = OldData(2, 1);
    s_vxsFiles = {{"shape.vxs", v.data},
                  {"SHAPE.VXS", v.data},
                  {"masked.vxs", masked},
                  {"cut.vxs", std::vector<uint8_t>(v.data.begin(), v.data.begin() + std::ptrdiff_t(v.data.size() / 2))},
                  {"empty.vxs", {}},
                  {"png.vxs", {0x89, 'P', 'N', 'G'}}};
    g_SpriteHooks.readFile = ReadVxsFile;
    g_SpriteHooks.fileExists = VxsFileExists;
    Sprite_Init();
    struct Case {
        const char* file;
        bool added, precise;
        int width;
    };
    const Case cases[] = {
        {"shape.vxs", true, false, 20},   {"SHAPE.VXS", true, false, 20}, {"masked.vxs", true, true, 4},
        {"cut.vxs", false, false, 0},     {"empty.vxs", false, false, 0}, {"png.vxs", false, false, 0},
        {"missing.vxs", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const int before = Sprite_Number();
        const int index = Sprite_Add(c.file, 1, true, true, false, true, 3, 4);
        if (!c.added) {
            EXPECT_EQ(index, -1);
            EXPECT_EQ(Sprite_Number(), before);
            continue;
        }
        ASSERT_EQ(index, before);
        const CSprite* s = Sprite_Data(index);
        EXPECT_EQ(s->m_kind, SPRITE_KIND_VECTOR);
        EXPECT_EQ(s->m_width, c.width);
        EXPECT_EQ(s->m_preciseCollision, c.precise);  // a file's masks decide, not the argument
        EXPECT_EQ(s->m_xorigin, 3);
        EXPECT_EQ(s->m_yorigin, 4);
        EXPECT_EQ(s->m_bboxMode, BBOX_MODE_AUTOMATIC);
    }
    // The alpha form reads images only.
    EXPECT_EQ(Sprite_Add_Alpha("shape.vxs", 1, false, false, 0, 0), -1);
    FINALIZE_Sprite_Main();
    g_SpriteHooks = {};
    s_vxsFiles.clear();
}
