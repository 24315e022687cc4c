// labels: sequences
// A node's transform from its values, and what a child takes of its parent: the origin point
// lands on the position whatever the scale and rotation; colours, gain and image speed multiply,
// colour add and image index add, a group only the parent set is taken whole.
#include <gtest/gtest.h>

#include "runner/sequence/track_eval.h"
#include "runner/sequence/track_matrix.h"

namespace {

void Apply(const vxMatrix& m, float px, float py, float* x, float* y)
{
    *x = px * m.m[0] + py * m.m[4] + m.m[12];
    *y = px * m.m[1] + py * m.m[5] + m.m[13];
}

}  // namespace

TEST(TrackMatrix, TheOriginLandsOnThePosition)
{
    struct Case {
        float x, y, sx, sy, rotation, xo, yo;
        float px, py, wantX, wantY;  // a point and where it lands
    } cases[] = {
        {10, 20, 1, 1, 0, 0, 0, 0, 0, 10, 20},
        {10, 20, 2, 3, 0, 4, 5, 4, 5, 10, 20},  // the origin itself
        {10, 20, 2, 3, 0, 4, 5, 5, 5, 12, 20},  // one unit right of it, scaled by 2
        {0, 0, 1, 1, 90, 0, 0, 1, 0, 0, -1},  // turned counter-clockwise on a y-down screen
        {5, 5, -1, 1, 0, 0, 0, 2, 0, 3, 5},  // mirrored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy << " r" << c.rotation << " p" << c.px);
        vxMatrix m;
        m.SetIdentity();
        MultiplyTrackMatrix(m, c.x, c.y, c.sx, c.sy, c.rotation, c.xo, c.yo);
        float x = 0, y = 0;
        Apply(m, c.px, c.py, &x, &y);
        EXPECT_NEAR(x, c.wantX, 1e-4);
        EXPECT_NEAR(y, c.wantY, 1e-4);
    }
}

TEST(TrackMatrix, ChildrenCombineTheirParentsValues)
{
    constexpr uint32_t kGain = 0x20, kAdd = 0x200, kMultiply = 0x400, kSpeed = 0x20000, kIndex = 0x40000;
    struct Case {
        uint32_t parentBits, childBits;
        float wantGain, wantRed, wantAddGreen, wantSpeed, wantIndex;
    } cases[] = {
        {0, 0, 0.5f, 0.5f, 0.25f, 3, 2},  // nothing set: the child keeps its values
        {kGain | kMultiply | kAdd | kSpeed | kIndex, 0, 0.8f, 0.2f, 0.1f, 2, 5},  // taken whole
        {kGain | kMultiply | kAdd | kSpeed | kIndex, kGain | kMultiply | kAdd | kSpeed | kIndex, 0.4f, 0.1f, 0.35f,
         6, 7},  // combined
        {0, kGain, 0.5f, 0.5f, 0.25f, 3, 2},  // a default parent value combines to nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.parentBits << " " << c.childBits);
        TrackEval parent, child;
        parent.paramSetMask = c.parentBits;
        if (c.parentBits) {
            parent.gain = 0.8f, parent.colourMultiply[0] = 0.2f, parent.colourAdd[1] = 0.1f;
            parent.imageSpeed = 2, parent.imageIndex = 5;
        }
        child.paramSetMask = c.childBits;
        child.gain = 0.5f, child.colourMultiply[0] = 0.5f, child.colourAdd[1] = 0.25f;
        child.imageSpeed = 3, child.imageIndex = 2;
        MergeParentValues(child, parent);
        EXPECT_FLOAT_EQ(child.gain, c.wantGain);
        EXPECT_FLOAT_EQ(child.colourMultiply[0], c.wantRed);
        EXPECT_FLOAT_EQ(child.colourAdd[1], c.wantAddGreen);
        EXPECT_FLOAT_EQ(child.imageSpeed, c.wantSpeed);
        EXPECT_FLOAT_EQ(child.imageIndex, c.wantIndex);
        EXPECT_EQ(child.paramSetMask, c.parentBits | c.childBits);
    }
}
