// labels: runner gl
// links: EGL
// The collision tree's debugging view by the pixels it lights: an instance's box outlined in
// white, a branch's box widened by its level in that level's colour, and boxes off the screen
// left out.
#include "runner/run/drawing/collision_tree_draw.h"
#include "tests/gfx/draw_fixture.h"

namespace {

using CollisionTreeDraw = DrawWindow;

TEST_F(CollisionTreeDraw, LeavesInWhiteAndBranchesWidenedInTheirLevelsColour)
{
    CCollisionTree tree;
    tree.Insert({4, 4, 10, 10}, nullptr);
    DrawCollisionTree(tree);
    // One leaf under the root: only the entry's box, in white.
    EXPECT_EQ(At(4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(At(10, 7), 0xFFFFFFFFu);
    EXPECT_FALSE(Lit(7, 7));
    // The border of 24 pixels and nothing else; a line may leave its last pixel dark.
    EXPECT_GE(LitCount(), 23);
    EXPECT_LE(LitCount(), 24);

    // Seven entries split the root: level 1's children are outlined a pixel wider, in green.
    for (int k = 0; k < 6; ++k) tree.Insert({16 + k, 16, 18 + k, 18}, nullptr);
    tree.Insert({100, 100, 120, 120}, nullptr);
    ASSERT_EQ(tree.Root()->level, 1);
    GR_Draw_Clear(0);
    DrawCollisionTree(tree);
    EXPECT_EQ(At(3, 3), 0xFF00FF00u) << std::hex << At(3, 3);
    EXPECT_EQ(At(4, 4), 0xFFFFFFFFu);
}

}  // namespace
