// labels: sprites
// links: vx_gamedata_writer
// Sprite records made by the game data writer, read back by the sprite list: both record forms
// in both generations, the frame table pointing into the page chunk, packed masks in their bit
// order, the separate-masks flag, the culling radius, and records that leave the data refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "tools/gamedata/chunks.h"
#include "tools/gamedata/sprite_writer.h"
#include "tools/gamedata/writer.h"

namespace {

using gamedata::SpriteRecord;

struct BuiltSprites {
    std::vector<uint8_t> file;
    uint32_t sprtAt = 0, sprtSize = 0, tpagAt = 0;
};

uint32_t SpriteU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

BuiltSprites BuildSprites(const std::vector<SpriteRecord>& sprites, bool newGeneration)
{
    gamedata::GameDataWriter w;
    gamedata::WriteTexturePages(w, {{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}, {4, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}});
    gamedata::WriteSprites(w, sprites, newGeneration);
    BuiltSprites b;
    b.file = w.Finish();
    for (uint32_t at = 8; at + 8 <= b.file.size(); at += 8 + SpriteU32(&b.file[at + 4])) {
        if (std::memcmp(&b.file[at], "SPRT", 4) == 0) b.sprtAt = at + 8, b.sprtSize = SpriteU32(&b.file[at + 4]);
        if (std::memcmp(&b.file[at], "TPAG", 4) == 0) b.tpagAt = at + 8;
    }
    return b;
}

bool LoadSprites(BuiltSprites& b, bool newGeneration)
{
    uint8_t* base = b.file.data();
    return Sprite_Load(base + b.sprtAt, b.sprtSize, base, base + b.file.size(), newGeneration);
}

SpriteRecord SpriteOf(const char* name, int frames, int masks)
{
    SpriteRecord r;
    r.name = name;
    r.width = 10;
    r.height = 3;
    r.bboxLeft = 1, r.bboxTop = 0, r.bboxRight = 8, r.bboxBottom = 2;
    r.xorigin = 5, r.yorigin = 1;
    for (int i = 0; i < frames; ++i) r.entries.push_back(i % 2);
    for (int i = 0; i < masks; ++i) r.masks.push_back(std::vector<uint8_t>(30, uint8_t(i == 0)));
    return r;
}

class SpriteChunk : public ::testing::Test {
protected:
    void TearDown() override { Sprite_Init(); }
};

TEST_F(SpriteChunk, RecordFormsReadAsWritten)
{
    struct Case {
        const char* what;
        bool versioned;
        int version;
        bool newGeneration;
        int frames, masks;
        int wantFrames;  // frames the reader finds
        float wantSpeed;
        bool wantSeparate;
    };
    const Case cases[] = {
        {"plain, new generation", false, 0, true, 2, 2, 2, 30.0f, true},
        {"plain, old generation", false, 0, false, 3, 1, 3, 30.0f, false},
        {"plain without frames, new generation (count follows)", false, 0, true, 0, 0, 0, 30.0f, true},
        {"versioned 1 carries speed", true, 1, true, 2, 1, 2, 12.5f, false},
        {"versioned 2 adds a sequence word", true, 2, true, 1, 1, 1, 12.5f, true},
        {"versioned 3 adds a nine-slice word", true, 3, true, 2, 2, 2, 12.5f, true},
        {"versioned, old generation: no frames", true, 1, false, 2, 1, 0, 30.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteRecord r = SpriteOf("spr_a", c.frames, c.masks);
        r.versioned = c.versioned;
        r.version = c.version;
        r.speed = 12.5f;
        r.speedType = 1;
        r.collision = 2;
        BuiltSprites b = BuildSprites({r, SpriteOf("spr_b", 1, 1)}, c.newGeneration);
        ASSERT_TRUE(LoadSprites(b, c.newGeneration));
        ASSERT_EQ(Sprite_Number(), 2);
        CSprite* s = Sprite_Data(0);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_numb, c.wantFrames);
        EXPECT_EQ(s->m_width, 10);
        EXPECT_EQ(s->m_height, 3);
        EXPECT_EQ(s->m_bbox.left, 1);
        EXPECT_EQ(s->m_bbox.right, 8);
        EXPECT_EQ(s->m_bbox.bottom, 2);
        EXPECT_EQ(s->m_xorigin, 5);
        EXPECT_TRUE(s->IsRotatedRect());
        EXPECT_FALSE(s->IsPrecise());
        EXPECT_EQ(s->m_playbackSpeed, c.wantSpeed);
        EXPECT_EQ(s->m_packedMaskCount, c.masks);
        if (c.masks > 0) EXPECT_EQ(s->m_separateMasks, c.wantSeparate);
        // The frame table points at the page chunk's entries, in place.
        for (int i = 0; i < s->m_numb; ++i)
            EXPECT_EQ(reinterpret_cast<uint8_t*>(s->GetTPE(i)),
                      b.file.data() + SpriteU32(&b.file[b.tpagAt + 4 + 4 * (i % 2)]));
        // The next record was found where the writer put it: the words before were read exactly.
        EXPECT_STREQ(Sprite_Name(1), "spr_b");
        EXPECT_EQ(Sprite_Find("spr_a"), 0);
        EXPECT_EQ(Sprite_Data(1)->m_numb, c.newGeneration ? 1 : 0);  // spr_b is versioned
        Sprite_Init();
    }
}

TEST_F(SpriteChunk, PackedMasksKeepTheirBitOrder)
{
    // Ten pixels wide: two bytes a row; pixel 8 is the top bit of the row's second byte.
    std::vector<uint8_t> mask(30, 0);
    mask[1 * 10 + 8] = 1;
    mask[2 * 10 + 0] = 1;
    std::vector<uint8_t> packed = gamedata::PackMask(mask, 10, 3);
    ASSERT_EQ(packed.size(), 6u);
    EXPECT_EQ(packed[2], 0x00);
    EXPECT_EQ(packed[3], 0x80);
    EXPECT_EQ(packed[4], 0x80);

    SpriteRecord r = SpriteOf("spr", 3, 0);
    r.masks = {mask};
    BuiltSprites b = BuildSprites({r}, true);
    ASSERT_TRUE(LoadSprites(b, true));
    CSprite* s = Sprite_Data(0);
    EXPECT_FALSE(s->m_separateMasks);  // three frames, one mask for all
    s->UnpackWADMask();
    ASSERT_TRUE(s->m_masksBuilt);
    ASSERT_EQ(s->MaskCount(), 1);
    EXPECT_EQ(s->Mask(0)->m_mask, mask);
}

TEST_F(SpriteChunk, ZeroOffsetLeavesAnEmptySlot)
{
    SpriteRecord gap;
    gap.present = false;
    BuiltSprites b =
        BuildSprites({SpriteOf("a", 1, 0), SpriteOf("b", 1, 0), SpriteOf("c", 1, 0), gap, SpriteOf("e", 1, 0)}, true);
    ASSERT_TRUE(LoadSprites(b, true));
    EXPECT_FALSE(Sprite_Exists(3));
    EXPECT_STREQ(Sprite_Name(3), "<undefined>");
    EXPECT_EQ(Sprite_Data(4)->m_index, 4);
    EXPECT_EQ(CountSprites(), 4);
}

TEST_F(SpriteChunk, CullingRadiusReachesTheFarthestCorner)
{
    SpriteRecord r = SpriteOf("spr", 1, 0);
    r.width = r.height = 10;
    r.xorigin = r.yorigin = 0;
    BuiltSprites b = BuildSprites({r}, true);
    ASSERT_TRUE(LoadSprites(b, true));
    EXPECT_EQ(Sprite_Data(0)->m_cullRadius, 15);  // ceil(sqrt(200))
}

TEST_F(SpriteChunk, RecordsRunningPastTheDataAreRefused)
{
    SpriteRecord r = SpriteOf("spr", 2, 2);
    BuiltSprites b = BuildSprites({r}, true);
    // Cut the file inside the record's masks: the reader must not take them.
    const uint32_t record = SpriteU32(&b.file[b.sprtAt + 4]);
    uint8_t* base = b.file.data();
    EXPECT_FALSE(Sprite_Load(base + b.sprtAt, b.sprtSize, base, base + record + 80, true));
    EXPECT_FALSE(Sprite_Exists(0));
}

}  // namespace
