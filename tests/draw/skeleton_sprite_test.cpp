// labels: skeleton
// links: vx_gamedata_writer
// Skeleton sprites from the skeleton block the game data writer makes: its scrambled texts, the
// two block forms loading the same skeleton, atlas pages taking the staged images in order,
// blocks cut short refused, the blend table, and the runtime's clipping and weighted meshes.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "runner/draw/skeleton_sprite.h"
#include "runner/draw/skeleton_text.h"
#include "runner/draw/sprite.h"
#include "runner/gfx/texture_table.h"
#include "tools/gamedata/skeleton_writer.h"

namespace {

// The second slot, "end", names no attachment, so one slot can be seen filled and the other empty.
// The first takes region "r0", which Block() puts on the first page, so the skeleton needs a block
// of at least one page. The skin "spots" has no attachments and is there to be listed.
const char kJson[] = R"({"bones": [{"name": "root"}, {"name": "tail", "parent": "root", "x": 4}],
  "slots": [{"name": "body", "bone": "root", "attachment": "a"}, {"name": "end", "bone": "tail"}],
  "skins": [{"name": "default", "attachments": [{"slot": "body", "name": "a", "type": "region", "path": "r0"}]},
            {"name": "spots"}],
  "animations": [{"name": "idle", "duration": 0.5}, {"name": "run", "duration": 1}]})";

// A PNG header of the given size: enough for a texture that is decoded only when first bound.
gamedata::SkeletonImage Image(int size)
{
    // The size fills just the low byte of the big-endian width and height, so it has to stay
    // within 1 to 255.
    gamedata::SkeletonImage im;
    im.width = im.height = size;
    const uint8_t head[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    im.bytes.assign(head, head + 8);
    const uint8_t ihdr[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, uint8_t(size), 0, 0, 0, uint8_t(size),
                            8, 6, 0, 0,  0};
    im.bytes.insert(im.bytes.end(), ihdr, ihdr + sizeof ihdr);
    // A PNG chunk's checksum covers its type and data but not the four length bytes before them:
    // 17 of the 21 bytes here. It follows the data, high byte first.
    const uint32_t crc = uint32_t(crc32(0, ihdr + 4, sizeof ihdr - 4));
    for (int shift = 24; shift >= 0; shift -= 8) im.bytes.push_back(uint8_t(crc >> shift));
    return im;
}

// Builds a block whose page and image counts can differ. The atlas text gives each page as 8 by 8
// while image i is i + 1 pixels square, so a loaded page's width tells which image it took.
std::vector<uint8_t> Block(int version, int pages, int images)
{
    gamedata::SkeletonBlock s;
    s.version = version;
    s.json = kJson;
    for (int p = 0; p < pages; ++p)
        s.atlas += "page p" + std::to_string(p) + ".png 8 8\nregion r" + std::to_string(p) + " 0 0 8 8\n";
    for (int i = 0; i < images; ++i) s.images.push_back(Image(i + 1));
    gamedata::ChunkBody b(0);
    gamedata::WriteSkeletonBlock(b, s);
    return b.Bytes();
}

// Keeps a block beside the sprite loaded from it. Members are destroyed in reverse order, so the
// bytes, declared first, outlive the sprite and pointers it may hold into them stay valid. The
// load's result is kept in ok for the test to judge, as some blocks are meant to fail.
struct Loaded {
    std::vector<uint8_t> bytes;
    CSprite sprite;
    bool ok;
    explicit Loaded(std::vector<uint8_t> b) : bytes(std::move(b))
    {
        ok = sprite.LoadSkeletonBlock(bytes.data(), bytes.data() + bytes.size());
    }
};

TEST(SkeletonText, ScramblingRoundTripsAndHidesTheText)
{
    std::string text = kJson;
    std::vector<uint8_t> bytes(text.begin(), text.end());
    SkeletonText_Scramble(bytes.data(), bytes.size());
    // Comparing the first 16 bytes is enough to show the text no longer opens readably; the round
    // trip below covers its whole length.
    EXPECT_NE(std::memcmp(bytes.data(), text.data(), 16), 0);
    SkeletonText_Unscramble(bytes.data(), bytes.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
}

TEST(SkeletonBlock, BothFormsLoadTheSameSkeleton)
{
    Loaded one(Block(1, 1, 1)), three(Block(3, 1, 1));
    ASSERT_TRUE(one.ok);
    ASSERT_TRUE(three.ok);
    for (Loaded* l : {&one, &three}) {
        ASSERT_NE(l->sprite.m_skeleton, nullptr);
        ASSERT_TRUE(l->sprite.m_skeleton->HasData()) << l->sprite.m_skeleton->Error();
        EXPECT_EQ(l->sprite.m_numb, kSkeletonFrameCount);
    }
    std::vector<std::string> a, b;
    one.sprite.m_skeleton->GetAnimationList(&a);
    three.sprite.m_skeleton->GetAnimationList(&b);
    EXPECT_EQ(a, (std::vector<std::string>{"idle", "run"}));
    EXPECT_EQ(a, b);
    // Both lists are emptied before reuse, so the next comparisons hold whether the getters append
    // or replace.
    a.clear(), b.clear();
    one.sprite.m_skeleton->GetSkinList(&a);
    EXPECT_EQ(a, (std::vector<std::string>{"default", "spots"}));
    one.sprite.m_skeleton->GetBoneList(&b);
    EXPECT_EQ(b, (std::vector<std::string>{"root", "tail"}));
    std::vector<SSkeletonSlotInfo> slots;
    three.sprite.m_skeleton->GetSlotData(&slots);
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0].attachment, "a");
    EXPECT_EQ(slots[1].bone, "tail");
    EXPECT_EQ(slots[1].attachment, "(none)");
}

TEST(SkeletonBlock, PagesTakeTheStagedImagesInOrderAndTheLastForMorePages)
{
    Loaded l(Block(3, 4, 3));
    ASSERT_TRUE(l.ok);
    const CSkeletonSprite& s = *l.sprite.m_skeleton;
    ASSERT_TRUE(s.HasData()) << s.Error();
    ASSERT_EQ(s.GetNumAtlasTextures(), 4);
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(s.GetAtlasTextureID(i));
    // Each pair is compared once. Pages 2 and 3 share the third image, so this also shows that
    // sharing an image does not mean sharing a texture.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) EXPECT_NE(ids[size_t(i)], ids[size_t(j)]);
    // Each page's size is its image's; the fourth page has a texture of its own from the third.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.Atlas()->pages[size_t(i)].width, i < 3 ? i + 1 : 3) << i;
    // An index outside the four pages gives the first page's texture on either side. Wrapping
    // would turn 5 into page 1 and clamping would give page 3, so neither would pass.
    EXPECT_EQ(s.GetAtlasTextureID(5), ids[0]);
    EXPECT_EQ(s.GetAtlasTextureID(-3), ids[0]);
    EXPECT_EQ(s.GetAtlasTextureID(2), ids[2]);
    // The region attachment draws from its page's texture.
    EXPECT_EQ(s.Data()->defaultSkin->Get(0, "a")->texture, ids[0]);
}

TEST(SkeletonBlock, CutShortOrUnknownBlocksLeaveNoSkeleton)
{
    std::vector<uint8_t> whole = Block(3, 2, 2);
    // Cut inside the texts, inside an image, and an unknown version.
    for (size_t keep : {size_t(30), whole.size() - 8}) {
        Loaded l(std::vector<uint8_t>(whole.begin(), whole.begin() + long(keep)));
        // A cut block may fail at any of three stages: the load returns false, no skeleton is
        // made, or the skeleton has no data. The order of the tests keeps the null pointer from
        // being followed.
        EXPECT_TRUE(!l.ok || !l.sprite.m_skeleton || !l.sprite.m_skeleton->HasData()) << keep;
    }
    std::vector<uint8_t> later = whole;
    // The block opens with its version, so changing this byte leaves the rest whole. Unlike a
    // damaged block, an unknown version still counts as loaded: the sprite has no skeleton and the
    // error text records why.
    later[0] = 7;
    Loaded l(later);
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.sprite.m_skeleton, nullptr);
    EXPECT_NE(std::string(g_pLastSpineError).find("Spine Error Detected"), std::string::npos);
}

TEST(SkeletonBlend, SlotModesChooseTheirFactors)
{
    // Premultiplied colours change only the source factor, from 5 to 2, in modes 0 and 1; mode 2
    // gives the same pair either way. The unknown mode 9 gets 5 and 6 even when premultiplied, so
    // it does not simply act as mode 0, which would give 2 and 6.
    const struct {
        int mode;
        bool premultiplied;
        int src, dst;
    } rows[] = {{0, false, 5, 6}, {0, true, 2, 6}, {1, false, 5, 2}, {1, true, 2, 2},
                {2, false, 9, 6}, {2, true, 9, 6}, {3, false, 2, 4}, {9, true, 5, 6}};
    for (const auto& r : rows) {
        // Zero is not an expected factor in any row, so an output left unwritten fails.
        int s = 0, d = 0;
        ConvertSpineBlend(r.mode, r.premultiplied, &s, &d);
        EXPECT_EQ(s, r.src) << r.mode << r.premultiplied;
        EXPECT_EQ(d, r.dst) << r.mode << r.premultiplied;
    }
}

TEST(SkeletonRuntime, ClippingCutsTrianglesToThePolygonAndWeightsBlendBones)
{
    const char atlasText[] = "page p.png 10 10\nregion r 0 0 10 10\n";
    // Each vertex's weights are a bone count, then bone index, x, y and weight for each bone. The
    // second vertex reads 2, then (4, 0) on bone 0 and (4, 0) on bone 1, half each: 0.5 * (4, 0) +
    // 0.5 * (4, 10).
    const char json[] = R"({"bones": [{"name": "root"}, {"name": "up", "parent": "root", "y": 10}],
      "slots": [{"name": "clip", "bone": "root", "attachment": "c"}, {"name": "m", "bone": "root", "attachment": "m"}],
      "skins": [{"attachments": [
        {"slot": "clip", "name": "c", "type": "clip", "end": "m", "vertices": [0, 0, 10, 0, 0, 10]},
        {"slot": "m", "name": "m", "type": "mesh", "path": "r", "uvs": [0, 0, 1, 0],
         "triangles": [], "weights": [1, 0, 0, 0, 1, 2, 0, 4, 0, 0.5, 1, 4, 0, 0.5]}]}]})";
    std::string error;
    auto atlas = skel::ParseAtlas(atlasText, sizeof atlasText - 1, "", nullptr, &error);
    ASSERT_TRUE(atlas) << error;
    auto data = skel::ReadSkeletonJson(json, sizeof json - 1, atlas.get(), &error);
    ASSERT_TRUE(data) << error;
    // With y up the second bone stands at +10. The direction is set before the world transforms
    // are worked out, and those must exist before any vertices are computed.
    skel::SetYDown(false);
    skel::Skeleton s(data.get());
    s.UpdateWorldTransform();
    // The second vertex is half on the root, half on the bone 10 above: (4, 5).
    float w[4];
    skel::ComputeWorldVertices(s, s.slots[1], *s.slots[1].attachment, w);
    EXPECT_FLOAT_EQ(w[2], 4);
    EXPECT_FLOAT_EQ(w[3], 5);

    skel::SkeletonClipping clip;
    clip.ClipStart(s, s.slots[0], *s.slots[0].attachment);
    ASSERT_TRUE(clip.IsClipping());
    // A 10 by 10 square, uv = position / 10, cut to the triangle below its diagonal: area 50.
    const float square[8] = {0, 0, 10, 0, 10, 10, 0, 10}, uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    // The two triangles share the diagonal from (0, 0) to (10, 10). The clip edge x + y = 10
    // crosses both and leaves 25 of each.
    const uint16_t tris[6] = {0, 1, 2, 2, 3, 0};
    clip.ClipTriangles(square, tris, 6, uvs);
    double area = 0;
    const std::vector<float>& v = clip.clippedVertices;
    for (size_t t = 0; t + 2 < clip.clippedTriangles.size(); t += 3) {
        const float* a = &v[clip.clippedTriangles[t] * 2u];
        const float* b = &v[clip.clippedTriangles[t + 1] * 2u];
        const float* c = &v[clip.clippedTriangles[t + 2] * 2u];
        // Half the cross product is a triangle's area. Taking it without sign and summing makes
        // the check independent of winding and of how the clipper splits the pieces.
        area += std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2;
    }
    EXPECT_NEAR(area, 50, 1e-3);
    // The area alone would not show where the pieces lie, so each vertex must also be on the inner
    // side of the clip edge. Its uv must still be its position / 10, which holds for the new
    // vertices on the cut only if uvs are interpolated along with positions.
    for (size_t i = 0; i < v.size(); i += 2) {
        EXPECT_LE(v[i] + v[i + 1], 10.001f);
        EXPECT_NEAR(clip.clippedUVs[i], v[i] / 10, 1e-5);
        EXPECT_NEAR(clip.clippedUVs[i + 1], v[i + 1] / 10, 1e-5);
    }
    // Clipping lasts until the slot named as its end has been passed, here index 1, so ending slot
    // 0 leaves it running.
    clip.ClipEnd(0);
    EXPECT_TRUE(clip.IsClipping());  // the end slot is "m"
    clip.ClipEnd(1);
    EXPECT_FALSE(clip.IsClipping());
}

}  // namespace
