// labels: motion
#include "instance_fixture.h"
#include "runner/core/timing.h"
#include "tests/draw/sprite_slot.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/animate.h"

namespace {

// Event 7 of ev_other on object 0 does nothing but raise ends, so a test sees each time
// Instance_Animate reports the end of an animation.
class AnimateTest : public InstanceTest {
protected:
    void SetUp() override
    {
        InstanceTest::SetUp();
        MakeObject(0);
        Define(0, ev_other, 7, [this](CInstance*, CInstance*) { ++ends; });
        ASSERT_TRUE(PatchParents());
        inst = Spawn(0);
        savedPelk = g_isPelk;
        savedRate = g_GameTimer.m_frameRate;
    }
    void TearDown() override
    {
        // Both globals outlive the test, so the values found in SetUp go back before the base
        // class tears down.
        g_isPelk = savedPelk;
        g_GameTimer.m_frameRate = savedRate;
        Sprite_Init();
        InstanceTest::TearDown();
    }
    int Frames(int n, float speed = 1.0f, int kind = SPRITE_SPEED_PER_FRAME)
    {
        CSprite* s = NewTestSprite();
        s->m_numb = n;
        s->m_playbackSpeed = speed;
        s->m_playbackSpeedType = kind;
        return AddTestSprite(s);
    }
    CInstance* inst = nullptr;
    int ends = 0;
    bool savedPelk = false;
    double savedRate = 0.0;
};

// The expected index and count of end events follow from one step over a sprite of four frames.
struct WrapCase {
    bool newMode;
    float spriteSpeed;
    int speedKind;
    float index, speed;
    float expect;
    int ends;
};

TEST_F(AnimateTest, WrapTable)
{
    g_GameTimer.m_frameRate = 30.0;
    // The step is added first: 3.75 + 0.5 = 4.25 wraps to 0.25, and 0 - 1 = -1 wraps to 3.
    // Reaching 4 exactly wraps to 0. A sprite speed of 15 per second at 30 frames a second gives
    // 0.5 a step, so 1 becomes 1.5. In the last row 3.5 + 9 = 12.5 loses 4 once and stays at 8.5,
    // past the last frame.
    const WrapCase cases[] = {
        {false, 1, SPRITE_SPEED_PER_FRAME, 3.75f, 0.5f, 0.25f, 1},
        {false, 1, SPRITE_SPEED_PER_FRAME, 0.0f, -1.0f, 3.0f, 1},
        {false, 1, SPRITE_SPEED_PER_FRAME, 1.0f, 1.0f, 2.0f, 0},
        {true, 2, SPRITE_SPEED_PER_FRAME, 3.0f, 0.5f, 0.0f, 1},
        {false, 2, SPRITE_SPEED_PER_FRAME, 1.0f, 0.5f, 1.5f, 0},  // older mode ignores the sprite's speed
        {true, 15, SPRITE_SPEED_PER_SECOND, 1.0f, 1.0f, 1.5f, 0},
        {true, 1, SPRITE_SPEED_PER_FRAME, 3.5f, 9.0f, 8.5f, 1},  // wraps once per step only
    };
    for (const WrapCase& c : cases) {
        g_isPelk = c.newMode;
        inst->SetSpriteIndex(Frames(4, c.spriteSpeed, c.speedKind));
        inst->i_imageindex = c.index;
        inst->i_imagespeed = c.speed;
        ends = 0;
        Instance_Animate(inst);
        EXPECT_FLOAT_EQ(inst->i_imageindex, c.expect) << c.index << " " << c.speed;
        EXPECT_EQ(ends, c.ends) << c.index << " " << c.speed;
    }
}

TEST_F(AnimateTest, InstanceWithoutFramesNeitherEndsNorGrows)
{
    // No sprite at all, then a sprite of zero frames, where every index is already at or past the
    // frame count.
    for (int sprite : {-1, Frames(0)}) {
        inst->SetSpriteIndex(sprite);
        inst->i_imageindex = 0.0f;
        inst->i_imagespeed = 1.0f;
        ends = 0;
        for (int step = 0; step < 10; ++step) Instance_Animate(inst);
        EXPECT_EQ(ends, 0) << sprite;
        EXPECT_EQ(inst->i_imageindex, 0.0f) << sprite;
    }
}

}  // namespace
