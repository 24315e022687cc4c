// labels: rooms
// links: vx_gamedata_writer
// The per-step motion of a room's layers, and instances placed on a layer.
#include "runner/core/timing.h"
#include "tests/draw/sprite_slot.h"
#include "runner/draw/sprite_list.h"
#include "runner/layer/layer.h"
#include "runner/layer/layer_hooks.h"
#include "tests/run/rooms_fixture.h"

namespace {

// Links elements into a layer in order.
void Fill(CLayer& layer, std::initializer_list<CLayerElementBase*> elements)
{
    // Appends each element at the tail, so the argument order is the order in which the layer's
    // chain is walked. The elements are linked by address, not copied, so they must live as long
    // as the layer is used.
    for (CLayerElementBase* e : elements) {
        e->m_layer = &layer;
        // The back link has to be read before m_pLastElement moves on. With an empty layer it is
        // null, and the element then becomes the head instead of hanging off an old tail.
        e->m_blink = layer.m_pLastElement;
        (layer.m_pLastElement ? layer.m_pLastElement->m_flink : layer.m_pFirstElement) = e;
        layer.m_pLastElement = e;
        ++layer.m_elementCount;
    }
}

}  // namespace

// Gives each test a current room with no template behind it, a step rate of 60 and two known
// sprites. Tests build layers on the stack, hook them in with Link and step them with
// UpdateLayers.
class RoomLayersTest : public RoomTest {
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        live = new CRoom();
        Run_Room_Set(live);
        savedRate = g_GameTimer.m_frameRate;
        // The expected values for speeds in frames a second depend on this rate: 15 frames a
        // second become 0.25 of a frame a step.
        g_GameTimer.SetFrameRate(60);
        Sprite_Init();
        auto* four = NewTestSprite();
        four->m_numb = 4;
        fourFrames = AddTestSprite(four);
        auto* skeleton = NewTestSprite();
        // A kind 2 sprite counts as one frame whatever m_numb says. Nine is set so that a wrap by
        // m_numb would show: 0.5 + 1 would stay 1.5 instead of coming back to 0.5.
        skeleton->m_kind = 2;
        skeleton->m_numb = 9;
        skeletonSprite = AddTestSprite(skeleton);
    }
    void TearDown() override
    {
        // The layers were locals of the test body and are gone by now, so the room must let go of
        // them before anything walks its list.
        live->m_pFirstLayer = live->m_pLastLayer = nullptr;
        Sprite_Init();
        g_GameTimer.SetFrameRate(savedRate);
        RoomTest::TearDown();
    }
    // Appends a layer to the live room, in the same way as Fill does for elements. The room only
    // points at it, so the caller has to unlink it before it goes out of scope.
    void Link(CLayer& layer)
    {
        layer.m_pPrev = live->m_pLastLayer;
        (live->m_pLastLayer ? live->m_pLastLayer->m_pNext : live->m_pFirstLayer) = &layer;
        live->m_pLastLayer = &layer;
        ++live->m_layerCount;
    }

    double savedRate = 0;
    int fourFrames = -1, skeletonSprite = -1;
};

TEST_F(RoomLayersTest, BackgroundsAndSpritesAdvanceByTheirSpeedTypeAndWrapOnce)
{
    struct Case {
        const char* what;
        int sprite;  // -2: the four-frame sprite, -3: the skeleton sprite, else as is
        int speedType;
        float speed, index, expected;
    };
    // Speed type 0 divides by the step rate, type 1 adds the speed as it is. Wrapping adds or
    // takes off the frame count once: 3.9 + 0.2 = 4.1 gives 0.1, 0.2 - 0.5 = -0.3 gives 3.7, and 3
    // + 1 = 4 gives 0, so the end itself already wraps.
    const Case cases[] = {
        {"frames a second at 60 a second", -2, 0, 15.0f, 0.0f, 0.25f},
        {"frames a step past the end", -2, 1, 0.2f, 3.9f, 0.1f},
        {"backwards below 0", -2, 1, -0.5f, 0.2f, 3.7f},
        {"exactly at the end", -2, 1, 1.0f, 3.0f, 0.0f},
        {"a skeleton sprite has one frame", -3, 1, 1.0f, 0.5f, 0.5f},
        {"a missing sprite does not wrap", 7, 1, 1.0f, 2.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sprite indices are known only once SetUp has run, so the table holds placeholders.
        // Index 7 goes through unchanged and must name no sprite.
        const int sprite = c.sprite == -2 ? fourFrames : c.sprite == -3 ? skeletonSprite : c.sprite;
        // A background keeps its frame in this separate data, a sprite element keeps it in itself.
        // Both get the same numbers, so one expected value checks both paths.
        CBackKV2 data;
        data.index = sprite;
        data.speedType = c.speedType;
        data.imageSpeed = c.speed;
        data.imageIndex = c.index;
        CLayerBackgroundElement background;
        background.m_type = LAYER_ELEMENT_BACKGROUND;
        background.m_pBackground = &data;
        CLayerSpriteElement spriteElement;
        spriteElement.m_type = LAYER_ELEMENT_SPRITE;
        spriteElement.m_spriteIndex = sprite;
        spriteElement.m_speedType = c.speedType;
        spriteElement.m_imageSpeed = c.speed;
        spriteElement.m_imageIndex = c.index;
        CLayer layer;
        Fill(layer, {&background, &spriteElement});
        live->m_pFirstLayer = live->m_pLastLayer = nullptr;
        Link(layer);
        live->UpdateLayers();
        EXPECT_NEAR(data.imageIndex, c.expected, 1e-5);
        EXPECT_NEAR(spriteElement.m_imageIndex, c.expected, 1e-5);
        // This round's layer dies at the closing brace, so the room is emptied before that.
        live->m_pFirstLayer = live->m_pLastLayer = nullptr;
    }
}

// Deactivated instance elements sit at the end of a layer: the pass stops there and goes on with
// the next layer, and every layer scrolls.
TEST_F(RoomLayersTest, LayersScrollAndStopAtTheFirstDeactivatedInstance)
{
    MakeObjects();
    CInstance* sleeper = live->AddInstance(0, 0, 0);
    // The flag is set directly, which leaves the element where the test puts it, between two
    // backgrounds.
    sleeper->i_flags |= INSTF_DEACTIVATED;
    CBackKV2 before, after, other;
    for (CBackKV2* b : {&before, &after, &other}) {
        b->index = fourFrames;
        b->imageSpeed = 1;
        b->speedType = LAYER_SPEED_PER_STEP;
    }
    CLayerBackgroundElement e1, e2, e3;
    e1.m_pBackground = &before;
    e2.m_pBackground = &after;
    e3.m_pBackground = &other;
    for (CLayerBackgroundElement* e : {&e1, &e2, &e3}) e->m_type = LAYER_ELEMENT_BACKGROUND;
    CLayerInstanceElement asleep;
    asleep.m_type = LAYER_ELEMENT_INSTANCE;
    asleep.m_pInstance = sleeper;
    asleep.m_instanceID = sleeper->i_id;
    CLayer first, second;
    first.m_hspeed = 1.5f;
    first.m_vspeed = -2;
    second.m_xoffset = 10;
    second.m_hspeed = 1;
    // If the pass merely skipped the sleeper, e2 would advance to 2 just as e1 does.
    Fill(first, {&e1, &asleep, &e2});
    Fill(second, {&e3});
    Link(first);
    Link(second);
    // Two steps show that offsets add up from where they stood: 1.5 twice is 3, -2 twice is -4,
    // and 10 + 1 + 1 is 12.
    live->UpdateLayers();
    live->UpdateLayers();
    EXPECT_FLOAT_EQ(first.m_xoffset, 3.0f);
    EXPECT_FLOAT_EQ(first.m_yoffset, -4.0f);
    EXPECT_FLOAT_EQ(second.m_xoffset, 12.0f);
    EXPECT_FLOAT_EQ(before.imageIndex, 2.0f);
    EXPECT_FLOAT_EQ(after.imageIndex, 0.0f) << "after a deactivated instance nothing animates";
    EXPECT_FLOAT_EQ(other.imageIndex, 2.0f);
}

TEST_F(RoomLayersTest, AnInstanceOnALayerTakesTheLayersDepth)
{
    MakeObjects();
    CLayer layer;
    layer.m_depth = -300;
    // The cast picks the overload that takes a layer. Without a layer no instance is made, which
    // the check of the list head below also relies on.
    EXPECT_EQ(live->AddInstance(0, 0, static_cast<CLayer*>(nullptr), 0), nullptr);
    CInstance* inst = live->AddInstance(0, 0, &layer, 2);
    ASSERT_NE(inst, nullptr);
    EXPECT_FLOAT_EQ(inst->i_depth, -300.0f);
    EXPECT_EQ(live->m_Active.head, inst);
}

// A tilemap steps through its tileset's frames at the tileset's rate, whatever the room's speed;
// one whose tileset is missing keeps its frame.
TEST_F(RoomLayersTest, TilemapsStepThroughTheirTilesetsFrames)
{
    // The hook table is global, so it is copied here and put back at the end for the tests that
    // follow.
    const SLayerHooks saved = g_LayerHooks;
    // Tileset 2: four frames a tile, a frame every 50 ms, so at 60 steps a second a third of a
    // frame a step.
    g_LayerHooks.tileset = [](int index, STilesetInfo* out) {
        // Returning false is how a tileset is reported missing, which is what index 9 below gets.
        if (index != 2) return false;
        out->framesPerTile = 4;
        out->frameTime = 50000;
        return true;
    };
    CLayerTilemapElement animated, missing;
    animated.m_tilesetIndex = 2;
    // Starting at 3.5 puts the wrap in the second step: 3.83 is still below 4, then 4.17 becomes
    // 0.17.
    animated.m_frame = 3.5f;
    missing.m_tilesetIndex = 9;
    missing.m_frame = 1.25f;
    CLayer layer;
    Fill(layer, {&animated, &missing});
    Link(layer);
    live->UpdateLayers();
    EXPECT_NEAR(animated.m_frame, 3.5f + 1.0f / 3.0f, 1e-5);
    live->UpdateLayers();
    EXPECT_NEAR(animated.m_frame, 3.5f + 2.0f / 3.0f - 4.0f, 1e-5) << "wraps at the frames of a tile";
    EXPECT_FLOAT_EQ(missing.m_frame, 1.25f);
    g_LayerHooks = saved;
}
