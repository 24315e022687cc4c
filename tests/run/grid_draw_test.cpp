// labels: motion game_builtins gl
// links: EGL vx_run
// mp_grid_draw on a real offscreen context: each cell a filled rectangle, red when blocked and
// green when free, at the grid's own place.
#include "runner/run/functions/motion_grid.h"
#include "tests/gfx/draw_fixture.h"

namespace {

using GridDraw = DrawWindow;

TEST_F(GridDraw, CellsAreRedWhenBlockedAndGreenWhenFree)
{
    int handle = Motion_Grid_Create(4, 2, 2, 2, 6, 5);
    ASSERT_GE(handle, 0);
    CGrid* grid = Motion_Grid_Get(handle);
    grid->Set(1, 0, kGridBlocked);
    grid->Draw();
    struct Case {
        int x, y;
        uint32_t colour;  // as read back: 0xAABBGGRR
    };
    const Case cases[] = {
        {6, 4, 0xFF008000u},  // column 0, row 0: free
        {12, 4, 0xFF0000FFu},  // column 1, row 0: blocked
        {6, 9, 0xFF008000u},  // column 0, row 1
        {12, 9, 0xFF008000u},  // column 1, row 1
        {2, 4, 0u},  // left of the grid
    };
    for (const Case& c : cases) EXPECT_EQ(At(c.x, c.y), c.colour) << c.x << "," << c.y;
    Motion_Grid_Destroy(handle);
}

}  // namespace
