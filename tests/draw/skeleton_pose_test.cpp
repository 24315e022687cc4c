// labels: skeleton
// Skeleton instances posed frame by frame: a two-bone arm against values worked out by hand,
// mixing from one animation into another, events at the frames that cross them, the step
// across the loop's end, and the bounding polygons with the collision tests against them.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/draw/skeleton_instance.h"
#include "runner/draw/skeleton_sprite.h"
#include "runner/draw/sprite.h"

namespace {

// One page with one region, no texture: enough for attachments to find their region.
const char kAtlas[] = "page arm.png 64 64\nregion bar 0 0 10 4\n";

// Root at the skeleton's place; the upper arm turns from 0 to 90 degrees over a second while the
// forearm, 10 along it, turns back by half as much.
const char kArm[] = R"({
  "bones": [{"name": "root"},
            {"name": "upper", "parent": "root", "length": 10},
            {"name": "lower", "parent": "upper", "x": 10, "length": 10}],
  "slots": [{"name": "fore", "bone": "lower", "attachment": "bar"},
            {"name": "body", "bone": "root", "attachment": "hitbox"}],
  "skins": [{"name": "default", "attachments": [
    {"slot": "fore", "name": "bar", "type": "region", "x": 5},
    {"slot": "body", "name": "hitbox", "type": "box", "vertices": [-10, -10, 10, -10, 10, 10, -10, 10]}]}],
  "events": [{"name": "step", "int": 3, "string": "left"}, {"name": "land"}],
  "animations": [
    {"name": "swing", "duration": 1, "timelines": [
      {"bone": "upper", "type": "rotate", "keys": [[0, 0], [1, 90]]},
      {"bone": "lower", "type": "rotate", "keys": [[0, 0], [1, -45]]},
      {"type": "event", "keys": [[0.51, "step"], [0.75, "land", {"string": "thud"}]]}]},
    {"name": "up", "duration": 1, "timelines": [{"bone": "upper", "type": "rotate", "keys": [[0, 90]]}]}
  ]})";

struct Fixture {
    std::unique_ptr<skel::Atlas> atlas;
    std::unique_ptr<skel::SkeletonData> data;
    std::string error;

    Fixture()
    {
        atlas = skel::ParseAtlas(kAtlas, sizeof kAtlas - 1, "", nullptr, &error);
        if (atlas) data = skel::ReadSkeletonJson(kArm, sizeof kArm - 1, atlas.get(), &error);
    }
};

double Get(const SkeletonBoneValues& v, const char* key)
{
    for (const SSkeletonMapValue& m : v)
        if (m.key == key) return m.real;
    ADD_FAILURE() << "no " << key;
    return NAN;
}

struct Seen {
    std::string name, text;
    int track, integer;
    int frame;
};
std::vector<Seen> s_seen;
int s_frame = 0;
int s_updates = 0;

void OnEvent(CInstance*, const SSkeletonEventInfo& e)
{
    s_seen.push_back({e.name, e.stringValue, e.track, e.intValue, s_frame});
}
void OnUpdate(CInstance*) { ++s_updates; }

class SkeletonPose : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(f.data) << f.error;
        inst = std::make_unique<CSkeletonInstance>(nullptr);
        inst->SetupSkeletonData(f.data.get());
        g_SkeletonHooks = {};
        g_SkeletonHooks.animationEvent = OnEvent;
        g_SkeletonHooks.animationUpdate = OnUpdate;
        s_seen.clear();
        s_updates = 0;
    }
    void TearDown() override
    {
        g_SkeletonHooks = {};
        CSkeletonSprite::ms_drawInstance = nullptr;
    }
    Fixture f;
    std::unique_ptr<CSkeletonInstance> inst;
};

TEST_F(SkeletonPose, ATwoBoneArmMatchesItsHandWorkedPoses)
{
    // At 30 frames a second (the room speed without a room), frame n is n / 30 seconds in. The
    // forearm's base is 10 along the upper arm: (10 cos a, -10 sin a) from the root with y down.
    struct Row {
        float frame;
        double upper, lowerX, lowerY, lowerAngle;
    };
    const Row rows[] = {
        {0, 0, 110, 50, 0},
        {10, 30, 100 + 10 * std::cos(M_PI / 6), 50 - 10 * std::sin(M_PI / 6), 30 - 15},
        {15, 45, 100 + 10 * std::cos(M_PI / 4), 50 - 10 * std::sin(M_PI / 4), 45 - 22.5},
        {24, 72, 100 + 10 * std::cos(72 * M_PI / 180), 50 - 10 * std::sin(72 * M_PI / 180), 72 - 36},
    };
    for (const Row& r : rows) {
        inst->SetAnimationTransform(r.frame, 100, 50, 1, 1, 0, nullptr, nullptr);
        SkeletonBoneValues upper, lower;
        ASSERT_TRUE(inst->GetBoneState("upper", &upper));
        ASSERT_TRUE(inst->GetBoneState("lower", &lower));
        EXPECT_NEAR(Get(upper, "angle"), r.upper, 1e-3) << "frame " << r.frame;
        EXPECT_NEAR(Get(lower, "worldX"), r.lowerX, 1e-3) << "frame " << r.frame;
        EXPECT_NEAR(Get(lower, "worldY"), r.lowerY, 1e-3) << "frame " << r.frame;
        // World angles turn the other way on screen, where y runs down.
        EXPECT_NEAR(Get(lower, "worldAngleX"), -r.lowerAngle, 1e-3) << "frame " << r.frame;
    }
    // The forearm's region: 10 by 4 centred 5 along the bone, at frame 24 pointing 36 degrees up.
    const skel::Skeleton& s = *inst->Skeleton();
    const skel::Slot& fore = s.slots[0];
    float c[8];
    skel::ComputeWorldVertices(s, fore, *fore.attachment, c);
    const double a = 36 * M_PI / 180, bx = rows[3].lowerX, by = rows[3].lowerY;
    // Corner top-right in the bone's space is (10, 2): along the bone 10, across it 2.
    EXPECT_NEAR(c[4], bx + 10 * std::cos(a) - 2 * std::sin(a), 1e-3);
    EXPECT_NEAR(c[5], by - (10 * std::sin(a) + 2 * std::cos(a)), 1e-3);
    // A negative x scale mirrors the arm about the skeleton's x.
    inst->SetAnimationTransform(24, 100, 50, -1, 1, 0, nullptr, nullptr);
    SkeletonBoneValues mirrored;
    inst->GetBoneState("lower", &mirrored);
    EXPECT_NEAR(Get(mirrored, "worldX"), 200 - rows[3].lowerX, 1e-3);
    EXPECT_NEAR(Get(mirrored, "worldY"), rows[3].lowerY, 1e-3);
}

TEST_F(SkeletonPose, MixingBlendsTheOldAnimationIntoTheNewOverItsDuration)
{
    inst->SetAnimationMix("swing", "up", 0.5f);
    inst->SetAnimationTransform(0, 0, 0, 1, 1, 0, nullptr, nullptr);
    EXPECT_TRUE(inst->SelectAnimation("up"));  // a mix was found
    const struct {
        float frame;
        double angle;
    } steps[] = {
        // 0.2 s in: 40% of the way from swing (at 0.2 s, 18 degrees) to up (90).
        {6, 18 + (90 - 18) * 0.4},
        // 0.5 s: the mix is complete.
        {15, 90},
        {20, 90},
    };
    for (const auto& s : steps) {
        inst->SetAnimationTransform(s.frame, 0, 0, 1, 1, 0, nullptr, nullptr);
        SkeletonBoneValues upper;
        inst->GetBoneState("upper", &upper);
        EXPECT_NEAR(Get(upper, "angle"), s.angle, 1e-3) << "frame " << s.frame;
    }
    // Without a mix the new animation starts at once and the step count starts again.
    EXPECT_FALSE(inst->SelectAnimation("swing"));
    EXPECT_EQ(inst->LastFrame(), 0);
    EXPECT_FALSE(inst->SelectAnimation("nothing"));
    EXPECT_EQ(inst->GetAnimation(0), "swing");
}

TEST_F(SkeletonPose, EventsFireOnThePoseThatCrossesThemAndOnlyForADrawInstance)
{
    // Without a draw instance nothing is raised.
    for (s_frame = 1; s_frame < 30; ++s_frame)
        inst->SetAnimationTransform(float(s_frame), 0, 0, 1, 1, 0, nullptr, nullptr);
    EXPECT_TRUE(s_seen.empty());
    auto* someone = reinterpret_cast<CInstance*>(0x1000);
    CSkeletonSprite::ms_drawInstance = someone;
    // On through the loop's end and round again: 0.51 s is crossed by frame 16 (15.3), 0.75 s by
    // frame 23 (22.5).
    for (s_frame = 0; s_frame < 30; ++s_frame)
        inst->SetAnimationTransform(float(s_frame), 0, 0, 1, 1, 0, someone, nullptr);
    for (s_frame = 0; s_frame < 20; ++s_frame)
        inst->SetAnimationTransform(float(s_frame), 0, 0, 1, 1, 0, someone, nullptr);
    ASSERT_EQ(s_seen.size(), 3u);
    EXPECT_EQ(s_seen[0].name, "step");
    EXPECT_EQ(s_seen[0].frame, 16);
    EXPECT_EQ(s_seen[0].integer, 3);
    EXPECT_EQ(s_seen[0].text, "left");
    EXPECT_EQ(s_seen[1].name, "land");
    EXPECT_EQ(s_seen[1].frame, 23);
    EXPECT_EQ(s_seen[1].text, "thud");
    EXPECT_EQ(s_seen[2].name, "step");
    EXPECT_EQ(s_seen[2].frame, 16);
    EXPECT_EQ(s_seen[2].track, 0);
    // Every pose with an instance raised the update event, an unchanged one too.
    EXPECT_EQ(s_updates, 50);
    inst->SetAnimationTransform(19, 0, 0, 1, 1, 0, someone, nullptr);
    EXPECT_EQ(s_updates, 51);
    const std::vector<float> frames = inst->GetAnimationEventFrames("swing", "land");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_FLOAT_EQ(frames[0], 22.5f);
}

TEST_F(SkeletonPose, StepsAcrossTheLoopEndKeepTheirDirection)
{
    // Each case: frames posed in turn, then the upper arm's angle (3 degrees a frame) expected.
    struct Case {
        std::vector<float> frames;
        double angle;
    };
    const Case cases[] = {
        // 28 -> 29 forward, then 29 -> 1 is two frames on, not 28 back: 31 frames in, 1 in the loop.
        {{28, 29, 1}, 3},
        // 2 -> 1 backward, then 1 -> 29 is two frames back: -1 -> 29.
        {{2, 1, 29}, 87},
        // From frame 29 straight to 0 with no direction yet: 29 or more back counts as one on.
        {{29, 0}, 0},
    };
    for (const Case& c : cases) {
        CSkeletonInstance fresh(nullptr);
        fresh.SetupSkeletonData(f.data.get());
        for (float fr : c.frames) fresh.SetAnimationTransform(fr, 0, 0, 1, 1, 0, nullptr, nullptr);
        SkeletonBoneValues upper;
        fresh.GetBoneState("upper", &upper);
        EXPECT_NEAR(std::fmod(Get(upper, "angle") + 360, 90), std::fmod(c.angle, 90), 1e-2) << c.frames.back();
        EXPECT_NEAR(fresh.ImageIndex(0), c.frames.back(), 1e-3);
    }
    // SetImageIndex past the loop wraps the track and the next pose applies it.
    inst->SetAnimationTransform(0, 0, 0, 1, 1, 0, nullptr, nullptr);
    inst->SetImageIndex(0, 45);
    EXPECT_NEAR(inst->ImageIndex(0), 15, 1e-3);
    inst->SetAnimationTransform(0, 0, 0, 1, 1, 0, nullptr, nullptr);
    SkeletonBoneValues upper;
    inst->GetBoneState("upper", &upper);
    EXPECT_NEAR(Get(upper, "angle"), 45, 1e-3);
}

TEST_F(SkeletonPose, BoundsFollowThePoseAndCollideByCrossingEdges)
{
    SSpriteRect box;
    // No pose yet, no polygons: the instance keeps its ordinary box.
    EXPECT_FALSE(inst->ComputeBoundingBox(&box, 0, 100, 100, 1, 1, 0));
    inst->SetAnimationTransform(0, 100, 100, 1, 1, 0, nullptr, nullptr);
    ASSERT_TRUE(inst->ComputeBoundingBox(&box, 0, 100, 100, 2, 2, 0));
    EXPECT_EQ(box.left, 80);
    EXPECT_EQ(box.top, 80);
    EXPECT_EQ(box.right, 120);
    EXPECT_EQ(box.bottom, 120);
    EXPECT_EQ(inst->GetNumBoundingBoxAttachments(), 1);
    std::string name;
    int points = 0;
    std::vector<float> xy;
    ASSERT_TRUE(inst->GetBoundingBoxAttachment(0, &name, &points, &xy));
    EXPECT_EQ(name, "hitbox");
    EXPECT_EQ(points, 4);
    EXPECT_FALSE(inst->GetBoundingBoxAttachment(1, &name, &points, &xy));

    const struct {
        const char* what;
        float x1, y1, x2, y2;
        bool hit;
    } rects[] = {
        {"around the polygon: the diagonal crosses it", 80, 80, 120, 120, true},
        {"over one edge", 105, 95, 125, 105, true},
        {"wholly inside, touching no edge", 95, 95, 105, 105, false},
        {"beside it", 115, 80, 130, 120, false},
    };
    for (const auto& r : rects)
        EXPECT_EQ(inst->RectangleCollision(0, 100, 100, 1, 1, 0, r.x1, r.y1, r.x2, r.y2), r.hit) << r.what;
    EXPECT_TRUE(inst->PointCollision(0, 100, 100, 1, 1, 0, 109, 91));
    EXPECT_FALSE(inst->PointCollision(0, 100, 100, 1, 1, 0, 111, 100));
    EXPECT_TRUE(inst->LineCollision(0, 100, 100, 1, 1, 0, 50, 100, 150, 100));
    // Turned by 45 degrees the square's corner reaches out to 100 + 10 * sqrt(2).
    EXPECT_TRUE(inst->PointCollision(0, 100, 100, 1, 1, 45, 113.5f, 100));

    CSkeletonInstance other(nullptr);
    other.SetupSkeletonData(f.data.get());
    // Overlapping squares meet; one inside the other (scaled up around the same place) does not.
    EXPECT_TRUE(inst->SkeletonCollision(0, 100, 100, 1, 1, 0, &other, 0, 115, 105, 1, 1, 0));
    EXPECT_FALSE(inst->SkeletonCollision(0, 100, 100, 1, 1, 0, &other, 0, 100, 100, 3, 3, 0));
    EXPECT_FALSE(inst->SkeletonCollision(0, 100, 100, 1, 1, 0, &other, 0, 200, 100, 1, 1, 0));

    // An ellipse over the polygon's edge meets it; one far off does not.
    EXPECT_TRUE(inst->EllipseCollision(0, 100, 100, 1, 1, 0, SSpriteRect{104, 96, 116, 104}));
    EXPECT_FALSE(inst->EllipseCollision(0, 100, 100, 1, 1, 0, SSpriteRect{140, 96, 150, 104}));
}

TEST_F(SkeletonPose, SlotsColoursSkinsAndAttachmentsAnswerTheirDefaults)
{
    EXPECT_EQ(inst->GetSlotColour("fore"), 0xFFFFFFFFu);
    inst->SetSlotColour("fore", 0x0000FF);
    EXPECT_EQ(inst->GetSlotColour("fore"), 0xFF0000FFu);
    EXPECT_EQ(inst->GetSlotColour("missing"), 0xFFFFFFFFu);
    EXPECT_EQ(inst->GetSlotAlpha("missing"), 1.0f);
    EXPECT_EQ(inst->GetSkin(), "default");
    EXPECT_EQ(inst->GetAttachment("fore"), "bar");
    inst->SetAttachment("fore", nullptr, false);
    EXPECT_EQ(inst->GetAttachment("fore"), "");
    inst->SetAttachment("fore", "bar", false);
    EXPECT_EQ(inst->GetAttachment("fore"), "bar");
    EXPECT_EQ(inst->FindAttachment("fore", "made"), nullptr);
    inst->CreateAttachment("made", "page", -1, 4, 4, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    ASSERT_NE(inst->FindAttachment("body", "made"), nullptr);
    inst->SetAttachment("body", "made", false);
    EXPECT_EQ(inst->GetAttachment("body"), "made");

    // The world position given equal to the current one writes the local position instead.
    inst->SetAnimationTransform(0, 100, 50, 1, 1, 0, nullptr, nullptr);
    SkeletonBoneValues now;
    inst->GetBoneState("lower", &now);
    EXPECT_TRUE(inst->SetBoneState(
        "lower", {{"worldX", Get(now, "worldX")}, {"worldY", Get(now, "worldY")}, {"x", 4}, {"y", 0}}));
    SkeletonBoneValues after;
    inst->GetBoneState("lower", &after);
    EXPECT_EQ(Get(after, "x"), 4);
    // A world position elsewhere is brought into the parent's space: 20 right of the root with
    // the upper arm straight is x 20 along it.
    EXPECT_TRUE(inst->SetBoneState("lower", {{"worldX", 120}, {"worldY", 50}}));
    inst->GetBoneState("lower", &after);
    EXPECT_NEAR(Get(after, "x"), 20, 1e-4);
    EXPECT_NEAR(Get(after, "y"), 0, 1e-4);
    EXPECT_FALSE(inst->SetBoneState("nobody", {}));
}

}  // namespace
