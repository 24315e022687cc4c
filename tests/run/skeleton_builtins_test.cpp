// labels: skeleton gl
// links: EGL vx_gamedata_writer
// The skeleton built-ins called by name on an offscreen context: a skeleton sprite drawn where
// its bones put its regions (clipped, and with per-slot blend modes restored after), the calling
// instance's animation, slot colour and attachment control, the bounds arrays, and the errors of
// the list built-ins in their order.
#include <string>
#include <vector>

#include "runner/data/ds_builtins.h"
#include "runner/data/ds_handles.h"
#include "runner/data/ds_native.h"
#include "runner/draw/skeleton_instance.h"
#include "runner/draw/skeleton_sprite.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/image_readers.h"
#include "runner/instance/instance.h"
#include "runner/run/functions/graphic_functions.h"
#include "runner/run/wiring/skeleton_wiring.h"
#include "tests/builtins/builtin_call.h"
#include "tests/core/gc_fixture.h"
#include "tests/draw/sprite_slot.h"
#include "tests/gfx/draw_fixture.h"
#include "tools/gamedata/skeleton_writer.h"

namespace {

// An 8 x 8 page: red on the left half, green on the right.
std::vector<uint8_t> Page()
{
    std::vector<uint8_t> px(8 * 8 * 4, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &px[size_t(y * 8 + x) * 4];
            p[x < 4 ? 0 : 1] = 0xFF;
            p[3] = 0xFF;
        }
    std::vector<uint8_t> png;
    EncodePNG32(px.data(), 8, 8, &png);
    return png;
}

// A red square of 8 at the root and a green one 10 along an arm that turns a quarter up over a
// second; a clip ends 10 right of the root, through the middle of the green square.
const char kJson[] = R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root"}],
  "slots": [{"name": "body", "bone": "root", "attachment": "red", "blend": "additive"},
            {"name": "clip", "bone": "root", "attachment": "cut"},
            {"name": "hand", "bone": "arm", "attachment": "green"},
            {"name": "hit", "bone": "root", "attachment": "box"}],
  "skins": [{"name": "default", "attachments": [
    {"slot": "body", "name": "red", "type": "region", "path": "red", "size": [8, 8]},
    {"slot": "hand", "name": "green", "type": "region", "path": "green", "x": 10, "size": [8, 8]},
    {"slot": "clip", "name": "cut", "type": "clip", "end": "hand", "vertices": [-30, -30, 10, -30, 10, 30, -30, 30]},
    {"slot": "hit", "name": "box", "type": "box", "vertices": [-4, -4, 4, -4, 4, 4, -4, 4]}]},
    {"name": "other"}],
  "animations": [{"name": "turn", "duration": 1, "timelines": [{"bone": "arm", "type": "rotate", "keys": [[0, 0], [1, 90]]}]},
                 {"name": "rest", "duration": 2}]})";

class SkeletonBuiltins : public DrawWindow {
protected:
    void SetUp() override
    {
        m_world.Up();
        DrawWindow::SetUp();
        if (IsSkipped()) return;
        g_States.SetSamplerState(0, eSS_MagFilter, 0);
        g_States.SetSamplerState(0, eSS_MinFilter, 0);
        Sprite_Init();
        static bool s_registered = false;
        if (!s_registered) {
            InitGraphicFunctions();
            InitDataStructuresFunctions();
        }
        s_registered = true;
        gamedata::SkeletonBlock s;
        s.json = kJson;
        s.atlas = "page p.png 8 8\nregion red 0 0 4 8\nregion green 4 0 4 8\n";
        gamedata::SkeletonImage im;
        im.width = im.height = 8;
        im.bytes = Page();
        s.images.push_back(im);
        gamedata::ChunkBody b(0);
        gamedata::WriteSkeletonBlock(b, s);
        m_block = b.Bytes();
        m_sprite = SkeletonSprite();
        ASSERT_GE(m_sprite, 0);
        std::vector<uint8_t> px(4 * 4 * 4, 0xFF);
        m_bitmap = Sprite_Add_BIN(px.data(), 4, 4, 1, false, false, 0, 0);
        m_self = CInstance::Alloc(16, 16, 100001, -1, false);
        m_self->SetSpriteIndex(m_sprite);
    }
    void TearDown() override
    {
        if (g_UsingGL2 == 1) {
            delete m_self;
            FINALIZE_Sprite_Main();
        }
        g_SpinePerSlotBlendmodes = false;
        DrawWindow::TearDown();
        m_world.Down();
    }
    // Another skeleton sprite read from the block; -1 when it does not read.
    int SkeletonSprite()
    {
        CSprite* spr = NewTestSprite();
        spr->m_kind = SPRITE_KIND_SKELETON;
        const bool read = spr->LoadSkeletonBlock(m_block.data(), m_block.data() + m_block.size());
        EXPECT_TRUE(read && spr->m_skeleton && spr->m_skeleton->HasData())
            << (spr->m_skeleton ? spr->m_skeleton->Error() : "no skeleton");
        if (read && spr->m_skeleton && spr->m_skeleton->HasData()) return AddTestSprite(spr);
        delete spr;
        return -1;
    }
    Val Call(const char* name, std::initializer_list<Val> args) { return CallBuiltin(name, args, m_self); }
    std::string Raised(const char* name, std::initializer_list<Val> args)
    {
        try {
            Call(name, args);
        } catch (const VXKVLException& e) {
            return e.what();
        }
        return "";
    }

    GCWorldBeside m_world;  // the bounds and slot arrays the built-ins answer with
    std::vector<uint8_t> m_block;
    int m_sprite = -1, m_bitmap = -1;
    CInstance* m_self = nullptr;
};

constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0xFF00FF00, kClear = 0;

TEST_F(SkeletonBuiltins, DrawSkeletonPutsRegionsWhereTheBonesAreAndClips)
{
    GR_Draw_Clear(0);
    // Frame 0: the arm points right, its square centred 10 right of the root, the clip cutting
    // it at x 18.
    CallBuiltin("draw_skeleton", {m_sprite, "turn", "", 0, 8, 16, 1, 1, 0, 0xFFFFFF, 1}, nullptr);
    EXPECT_EQ(At(8, 16), kRed);
    EXPECT_EQ(At(15, 16), kGreen);
    EXPECT_EQ(At(20, 16), kClear);
    // Frame 29 of 30: the arm has turned 87 degrees, its square 10 above the root, inside the clip.
    GR_Draw_Clear(0);
    CallBuiltin("draw_skeleton", {m_sprite, "turn", "", 29, 20, 20, 1, 1, 0, 0xFFFFFF, 1}, nullptr);
    EXPECT_EQ(At(20, 20), kRed);
    EXPECT_EQ(At(20, 10), kGreen);
    EXPECT_EQ(At(28, 20), kClear);
}

TEST_F(SkeletonBuiltins, PerSlotBlendModesApplyDuringTheDrawOnly)
{
    const uint32_t before = g_States.GetRenderState(eRS_DestBlend);
    EXPECT_EQ(Call("draw_get_enable_skeleton_blendmodes", {}).v.val, 0);
    Call("draw_enable_skeleton_blendmodes", {1});
    EXPECT_EQ(Call("draw_get_enable_skeleton_blendmodes", {}).v.val, 1);
    // The body is additive: over a blue clear it adds its red.
    GR_Draw_Clear(0xFF0000);
    CallBuiltin("draw_skeleton", {m_sprite, "turn", "", 0, 8, 16, 1, 1, 0, 0xFFFFFF, 1}, nullptr);
    EXPECT_EQ(At(8, 16), 0xFFFF00FFu);
    EXPECT_EQ(g_States.GetRenderState(eRS_DestBlend), before);
}

TEST_F(SkeletonBuiltins, TheInstancesAnimationSlotsAndAttachments)
{
    EXPECT_EQ(Call("skeleton_animation_get", {}).Text(), "turn");
    EXPECT_EQ(Call("skeleton_animation_get_ext", {0}).Text(), "turn");
    EXPECT_EQ(Call("skeleton_animation_get_ext", {3}).Text(), "");
    // An unknown name still answers 1 and starts the frame over.
    m_self->i_imageindex = 7;
    EXPECT_EQ(Call("skeleton_animation_set", {"nothing"}).v.val, 1);
    EXPECT_EQ(m_self->i_imageindex, 0);
    EXPECT_EQ(Call("skeleton_animation_get", {}).Text(), "turn");
    EXPECT_EQ(Call("skeleton_animation_set", {"rest"}).v.val, 1);
    EXPECT_EQ(Call("skeleton_animation_get", {}).Text(), "rest");
    EXPECT_EQ(Call("skeleton_animation_get_duration", {"rest"}).v.val, 2);

    EXPECT_EQ(Call("skeleton_slot_colour_get", {"body"}).v.val, 4294967295.0);
    EXPECT_EQ(Call("skeleton_slot_colour_get", {"nobody"}).v.val, 4294967295.0);
    Call("skeleton_slot_color_set", {"body", 0xFF, 0.5});
    EXPECT_EQ(Call("skeleton_slot_colour_get", {"body"}).v.val, double(0xFF0000FFu));
    EXPECT_EQ(Call("skeleton_slot_alpha_get", {"body"}).v.val, 0.5);

    EXPECT_EQ(Call("skeleton_attachment_get", {"hand"}).Text(), "green");
    Call("skeleton_attachment_set", {"hand", -1});
    EXPECT_EQ(Call("skeleton_attachment_get", {"hand"}).Text(), "");
    // A sprite's attachment is made once, named after the sprite, and shown.
    Call("skeleton_attachment_set", {"hand", m_bitmap});
    Call("skeleton_attachment_set", {"hand", m_bitmap});
    const std::string name = Sprite_Name(m_bitmap);
    EXPECT_EQ(Call("skeleton_attachment_get", {"hand"}).Text(), name);
    EXPECT_EQ(Call("skeleton_attachment_create", {"made", m_sprite, 0, 0, 0, 1, 1, 0}).v.val, -1);
    EXPECT_EQ(Call("skeleton_skin_get", {}).Text(), "default");
    Call("skeleton_skin_set", {"other"});
    EXPECT_EQ(Call("skeleton_skin_get", {}).Text(), "other");
}

TEST_F(SkeletonBuiltins, BoundsArraysAndListErrorsInTheirOrder)
{
    m_self->SkeletonAnimation()->SetAnimationTransform(0, 16, 16, 1, 1, 0, nullptr, nullptr);
    EXPECT_EQ(Call("skeleton_get_num_bounds", {}).v.val, 1);
    Val minmax = Call("skeleton_get_minmax", {});
    ASSERT_EQ(KIND_RValue(&minmax.v), uint32_t(VALUE_ARRAY));
    Val bad = Call("skeleton_get_bounds", {5});
    ASSERT_EQ(KIND_RValue(&bad.v), uint32_t(VALUE_ARRAY));
    EXPECT_EQ(Call("skeleton_get_bounds", {0}).v.kind & MASK_KIND_RVALUE, uint32_t(VALUE_ARRAY));

    const char* bad_list = "Data structure with index does not exist.";
    EXPECT_EQ(Raised("skeleton_animation_list", {m_bitmap, 99}), "skeleton_animation_list: Sprite is not a Skeleton");
    EXPECT_EQ(Raised("skeleton_animation_list", {m_sprite, 99}), bad_list);
    EXPECT_EQ(Raised("skeleton_bone_list", {m_bitmap, 99}), "skeleton_skin_list: Sprite is not a Skeleton");
    EXPECT_EQ(Raised("skeleton_slot_data", {m_bitmap, 99}), "skeleton_slot_map: Sprite is not a Skeleton");
    EXPECT_EQ(Raised("skeleton_find_slot", {16, 16, 99}), bad_list);
    const int list = dsListCreate();
    Call("skeleton_animation_list", {m_sprite, list});
    ASSERT_EQ(dsListGetSize(list), 2);
    EXPECT_STREQ(dsListGetValueString(list, 1), "rest");
    // The slots under the root: the body's region and the bounding box, the later slot first.
    Call("skeleton_find_slot", {16, 16, list});
    ASSERT_EQ(dsListGetSize(list), 2);
    EXPECT_STREQ(dsListGetValueString(list, 0), "hit");
    EXPECT_STREQ(dsListGetValueString(list, 1), "body");
    DestroyDsList(list);
}

TEST_F(SkeletonBuiltins, ASpriteIndexNamingNoSpriteLeavesNoSkeleton)
{
    SkeletonWiring_Install();
    // A sprite index that names no sprite leaves no skeleton behind to go on colliding.
    CInstance* other = CInstance::Alloc(0, 0, 100002, -1, false);
    other->SetSpriteIndex(m_sprite);
    ASSERT_NE(other->i_skeleton, nullptr);
    other->SetSpriteIndex(999);
    EXPECT_EQ(other->i_skeleton, nullptr);
    delete other;
    g_SkeletonHooks = {};
}

TEST_F(SkeletonBuiltins, DeletingASkeletonSpriteFreesThePosesOverItsData)
{
    SkeletonWiring_Install();
    const int doomed = SkeletonSprite();
    ASSERT_GE(doomed, 0);
    // Instances as rooms make them, in the id table; the asleep one is let go of too.
    CInstance* posed[3];
    int id = 100010;
    for (CInstance*& i : posed) {
        i = CInstance::Alloc(0, 0, id, -1, false);
        i->SetID(id++, true);
        i->SetSpriteIndex(doomed);
        ASSERT_NE(i->i_skeleton, nullptr);
    }
    posed[2]->i_flags |= INSTF_DEACTIVATED;
    m_self->SetID(m_self->i_id, true);
    ASSERT_NE(m_self->i_skeleton, nullptr);
    // Posing reads the sprite's data: a state left over it would read freed memory next frame.
    ASSERT_TRUE(Sprite_Delete(doomed));
    for (CInstance* i : posed) EXPECT_EQ(i->i_skeleton, nullptr);
    // An instance posed over another sprite's data keeps its state and its animation.
    ASSERT_NE(m_self->i_skeleton, nullptr);
    EXPECT_EQ(Call("skeleton_animation_get", {}).Text(), "turn");
    // Once its sprite is a skeleton sprite again the instance is posed anew.
    posed[0]->SetSpriteIndex(m_sprite);
    EXPECT_NE(posed[0]->i_skeleton, nullptr);
    for (CInstance* i : posed) delete i;
    g_SkeletonHooks = {};
}

}  // namespace
