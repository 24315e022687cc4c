// The grid table, the cells, and the breadth-first search over one queue shared by every grid.
// The queue only grows, by doubling, so a search allocates nothing once it is large enough.
#include "runner/run/functions/motion_grid.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runner/core/error.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/instance/instance.h"
#include "runner/instance/path.h"

namespace {

// A grid's handle is its position here. A destroyed grid leaves a null slot, so the other handles
// keep their meaning.
std::vector<CGrid*> s_grids;
std::vector<SPathPoint> s_walkBack;  // reused, like the queue

// The search queue: a ring of cell indices whose capacity is a power of two.
int32_t* g_pPathBuff = nullptr;
// -1 means that no ring has been allocated yet; QueuePush makes it on first use.
int g_path_currsize = -1;
int g_path_head = 0, g_path_tail = 0, g_path_queue_count = 0;

// Empties the ring but keeps its memory for the next search.
void QueueReset() { g_path_head = g_path_tail = g_path_queue_count = 0; }

// Head is the next slot to write and tail the oldest entry. The ring counts as full with one slot
// still unused, so 4096 slots hold 4095 cells. Wrapping by mask works only while the capacity is a
// power of two, which doubling preserves.
void QueuePush(int32_t cell)
{
    if (g_path_currsize < 0) {
        g_path_currsize = 4096;
        g_pPathBuff = new int32_t[g_path_currsize];
    } else if (((g_path_head + 1) & (g_path_currsize - 1)) == g_path_tail) {
        const int grown = g_path_currsize * 2;
        auto* buffer = new int32_t[grown];
        // Copies in queue order, which unwraps the ring. With capacity 4096, tail 10 and 4095
        // entries, entry 0 comes from slot 10 and entry 4086 from slot 0. Afterwards tail is 0 and
        // head is 4095, the first slot behind the copied entries.
        for (int n = 0; n < g_path_queue_count; ++n) buffer[n] = g_pPathBuff[(g_path_tail + n) & (g_path_currsize - 1)];
        delete[] g_pPathBuff;
        g_pPathBuff = buffer;
        g_path_currsize = grown;
        g_path_tail = 0;
        g_path_head = g_path_queue_count;
    }
    g_pPathBuff[g_path_head] = cell;
    g_path_head = (g_path_head + 1) & (g_path_currsize - 1);
    ++g_path_queue_count;
}

// Does not test for an empty ring; the caller must have seen g_path_queue_count above 0, as the
// loop in FindPath does.
int32_t QueuePop()
{
    const int32_t cell = g_pPathBuff[g_path_tail];
    g_path_tail = (g_path_tail + 1) & (g_path_currsize - 1);
    --g_path_queue_count;
    return cell;
}

// Larger grids would not fit the cell array's index.
constexpr int64_t kMaxCells = 1 << 24;

}  // namespace

// The trailing () zeroes the cells, so a new grid is entirely free. The one extra element is not
// part of m_cellCount and keeps the array non-empty when columns or rows is 0. The product for
// m_cellCount is taken in 32 bits and relies on the limit checked in Motion_Grid_Create.
CGrid::CGrid(int left, int top, int columns, int rows, int cellWidth, int cellHeight)
    : m_left(left),
      m_top(top),
      m_cellWidth(cellWidth),
      m_cellHeight(cellHeight),
      m_columns(columns),
      m_rows(rows),
      m_cells(new int32_t[size_t(columns) * size_t(rows) + 1]()),
      m_cellCount(columns * rows)
{
}

CGrid::~CGrid() { delete[] m_cells; }

int32_t CGrid::Get(int column, int row) const { return Inside(column, row) ? m_cells[Index(column, row)] : -1; }

// A cell outside the grid is ignored. Values above 0 share their range with the step numbers of a
// search, and ClearMarks turns them back to 0.
void CGrid::Set(int column, int row, int32_t value)
{
    if (Inside(column, row)) m_cells[Index(column, row)] = value;
}

void CGrid::SetAll(int32_t value) { std::fill(m_cells, m_cells + m_cellCount, value); }

void CGrid::SetRectangle(int x1, int y1, int x2, int y2, int32_t value)
{
    // In 64 bits: a script may give any 32-bit corner, and the difference must not wrap.
    const int64_t w = m_cellWidth, h = m_cellHeight;
    // Both corners count as inside, in either order. With left 0 and cells 32 wide, x from 40 to
    // 100 gives columns 40/32 = 1 to 100/32 = 3. A rectangle starting at x 400 beside a grid of 10
    // columns gives c0 = 12 and c1 = 9, so the loop does not run.
    const int64_t c0 = std::max<int64_t>(0, (int64_t(std::min(x1, x2)) - m_left) / w);
    const int64_t c1 = std::min<int64_t>(m_columns - 1, (int64_t(std::max(x1, x2)) - m_left) / w);
    const int64_t r0 = std::max<int64_t>(0, (int64_t(std::min(y1, y2)) - m_top) / h);
    const int64_t r1 = std::min<int64_t>(m_rows - 1, (int64_t(std::max(y1, y2)) - m_top) / h);
    for (int64_t i = c0; i <= c1; ++i)
        for (int64_t j = r0; j <= r1; ++j) m_cells[Index(int(i), int(j))] = value;
}

void CGrid::AddInstance(CInstance* inst, bool precise)
{
    // The box is brought up to date first, since the cell range below is computed from it.
    if (inst->i_flags & INSTF_BBOX_DIRTY) inst->Compute_BoundingBox(true);
    const SInstanceBBox& b = inst->i_bbox;
    const int c0 = int(std::max<int64_t>(0, (int64_t(b.left) - m_left) / m_cellWidth));
    const int c1 = int(std::min<int64_t>(m_columns - 1, (int64_t(b.right) - m_left) / m_cellWidth));
    const int r0 = int(std::max<int64_t>(0, (int64_t(b.top) - m_top) / m_cellHeight));
    const int r1 = int(std::min<int64_t>(m_rows - 1, (int64_t(b.bottom) - m_top) / m_cellHeight));
    // Normally every cell the bounding box reaches is blocked without a closer look. A sprite with
    // a rotated-rectangle mask and no separate mask on the instance gets the collision test even
    // when the caller did not ask for it, because its box covers more than the shape does.
    if (!precise) {
        const CSprite* sprite = Sprite_Data(inst->i_spriteindex);
        precise = inst->i_maskindex < 0 && sprite && sprite->IsRotatedRect();
    }
    for (int i = c0; i <= c1; ++i)
        for (int j = r0; j <= r1; ++j) {
            int32_t& cell = m_cells[Index(i, j)];
            // Blocked cells stay blocked, so the collision test would be wasted on them.
            if (cell == kGridBlocked) continue;
            if (!precise) {
                cell = kGridBlocked;
                continue;
            }
            const int64_t cx = int64_t(m_left) + int64_t(i) * m_cellWidth;
            const int64_t cy = int64_t(m_top) + int64_t(j) * m_cellHeight;
            const float x1 = float(cx), y1 = float(cy);
            // The far edge is the cell's own last pixel: column 2 of 32-pixel cells from 0 covers
            // 64 to 95. Without the -1 the test would also reach into the next cell.
            const float x2 = float(cx + m_cellWidth - 1), y2 = float(cy + m_cellHeight - 1);
            if (inst->Collision_Rectangle(x1, y1, x2, y2, true)) cell = kGridBlocked;
        }
}

// False for a point outside the grid and also for one in a blocked cell. The outputs are written
// only when the point lies inside, so a caller must not read them after a false result.
bool CGrid::CellOf(int x, int y, int* column, int* row) const
{
    if (x < m_left || y < m_top || m_columns == 0 || m_rows == 0) return false;
    // The right and bottom edges are exclusive: 10 columns of 32 from 0 take x up to 319, and 320
    // is outside. The sum is made in 64 bits because the grid's far edge may lie beyond the 32-bit
    // range.
    if (int64_t(x) >= int64_t(m_left) + int64_t(m_cellWidth) * m_columns) return false;
    if (int64_t(y) >= int64_t(m_top) + int64_t(m_cellHeight) * m_rows) return false;
    *column = int((int64_t(x) - m_left) / m_cellWidth);
    *row = int((int64_t(y) - m_top) / m_cellHeight);
    return m_cells[Index(*column, *row)] != kGridBlocked;
}

// Floods outward from the start, writing into each reached cell its step number, which is one more
// than that of the cell it was reached from. BuildPath then follows falling numbers from the goal
// back to the start. The marks live in the grid itself, so they have to be cleared before
// returning.
bool CGrid::FindPath(CPath* path, int xstart, int ystart, int xgoal, int ygoal, bool diagonal)
{
    if (!path) return false;
    QueueReset();
    int sc, sr, gc, gr;
    // Returning here needs no clean-up, as no cell has been marked yet.
    if (!CellOf(xstart, ystart, &sc, &sr) || !CellOf(xgoal, ygoal, &gc, &gr)) return false;
    const int start = Index(sc, sr), goal = Index(gc, gr);
    // Marks start at 1 because 0 means free. A start that counted as free would be entered again
    // from its neighbours.
    m_cells[start] = 1;
    QueuePush(start);
    bool found = false;
    while (g_path_queue_count > 0) {
        const int cell = QueuePop();
        if (cell == goal) {
            found = true;
            break;
        }
        // Neighbours by index: a column is m_rows cells, so left and right are m_rows away.
        const int c = cell / m_rows, r = cell - c * m_rows;
        const int32_t* cells = m_cells;
        const int rows = m_rows;
        const bool hasLeft = c > 0, hasRight = c<m_columns - 1, hasUp = r> 0, hasDown = r < rows - 1;
        // All four directions are judged before any of them is marked. The diagonal tests further
        // down use these flags, and would fail for every diagonal if they looked at the cells
        // after marking.
        const bool left = hasLeft && cells[cell - rows] == 0, right = hasRight && cells[cell + rows] == 0;
        const bool up = hasUp && cells[cell - 1] == 0, down = hasDown && cells[cell + 1] == 0;
        const int32_t n = m_cells[cell] + 1;
        // A cell is marked when it is queued, not when it is taken out, so no cell enters the
        // queue twice.
        auto mark = [&](int index) {
            m_cells[index] = n;
            QueuePush(index);
        };
        if (left) mark(cell - rows);
        if (right) mark(cell + rows);
        if (up) mark(cell - 1);
        if (down) mark(cell + 1);
        if (!diagonal) continue;
        // A diagonal step needs both cells beside it to be open, so the path does not squeeze past
        // the corner of a blocked cell.
        if (down && left && cells[cell - rows + 1] == 0) mark(cell - rows + 1);
        if (up && left && cells[cell - rows - 1] == 0) mark(cell - rows - 1);
        if (down && right && cells[cell + rows + 1] == 0) mark(cell + rows + 1);
        if (up && right && cells[cell + rows - 1] == 0) mark(cell + rows - 1);
    }
    if (found) BuildPath(path, start, goal, xstart, ystart, xgoal, ygoal, diagonal);
    // Needed after a failed search too: marks left behind are not 0, so the next search would
    // treat those cells as closed.
    ClearMarks();
    return found;
}

void CGrid::BuildPath(CPath* path, int startIndex, int goalIndex, int xstart, int ystart, int xgoal, int ygoal,
                      bool diagonal)
{
    // Collected from the goal back and handed over at once in start-to-goal order: adding the
    // points one by one would recompute the path after each.
    std::vector<SPathPoint>& points = s_walkBack;
    points.clear();
    points.push_back({float(xgoal), float(ygoal), 100.0f});
    // Reverses Index: with 10 rows, cell 23 is column 2, row 3.
    int c = goalIndex / m_rows, r = goalIndex % m_rows;
    auto value = [&](int column, int row) { return Inside(column, row) ? m_cells[Index(column, row)] : -1; };
    while (Index(c, r) != startIndex) {
        // Each step back looks for the mark one lower, for instance 4, 3, 2 and then 1 at the
        // start, so the loop ends after as many moves as the search counted.
        const int32_t want = m_cells[Index(c, r)] - 1;
        // A diagonal step back must pass the same corners the search let it pass: both
        // orthogonal neighbours it crosses must be open cells, or it would cut a blocked corner.
        auto corner = [&](int dc, int dr) {
            return value(c + dc, r + dr) == want && value(c + dc, r) != kGridBlocked &&
                   value(c, r + dr) != kGridBlocked;
        };
        int nc = c, nr = r;
        // Straight steps are tried before diagonal ones, so where both lead to a cell with the
        // wanted mark the straight one is taken.
        if (value(c - 1, r) == want) nc = c - 1;
        else if (value(c + 1, r) == want) nc = c + 1;
        else if (value(c, r - 1) == want) nr = r - 1;
        else if (value(c, r + 1) == want) nr = r + 1;
        else if (diagonal && corner(-1, 1)) nc = c - 1, nr = r + 1;
        else if (diagonal && corner(1, 1)) nc = c + 1, nr = r + 1;
        else if (diagonal && corner(-1, -1)) nc = c - 1, nr = r - 1;
        else if (diagonal && corner(1, -1)) nc = c + 1, nr = r - 1;
        else break;  // cannot happen on a grid the search just marked
        c = nc;
        r = nr;
        // The start cell's centre is left out, since the exact start point is added after the
        // loop. Cells between the ends give their centre: column 2 of 32-pixel cells from 0 gives
        // x = 64 + 16 = 80. If start and goal share a cell, the path is just the two given points.
        if (Index(c, r) != startIndex)
            points.push_back({float(int64_t(m_left) + int64_t(c) * m_cellWidth + m_cellWidth / 2),
                              float(int64_t(m_top) + int64_t(r) * m_cellHeight + m_cellHeight / 2), 100.0f});
    }
    points.push_back({float(xstart), float(ystart), 100.0f});
    std::reverse(points.begin(), points.end());
    path->Clear();
    path->SetKind(0);
    path->SetClosed(false);
    path->AddPoints(points.data(), int(points.size()));
}

// Only values above 0 are step marks, so blocked cells at -1 are kept.
void CGrid::ClearMarks()
{
    for (int n = 0; n < m_cellCount; ++n)
        if (m_cells[n] > 0) m_cells[n] = 0;
}

int Motion_Grid_Create(int left, int top, int columns, int rows, int cellWidth, int cellHeight)
{
    if (cellWidth <= 0 || cellHeight <= 0) {
        VXError("mp_grid_create: the cell width and height must be above 0");
        return -1;
    }
    // The product is made in 64 bits: 70000 by 70000 would wrap in 32. A count of 0 is accepted
    // and gives a grid in which CellOf finds no point.
    if (columns < 0 || rows < 0 || int64_t(columns) * rows > kMaxCells) {
        VXError("mp_grid_create: a grid of %d by %d cells cannot be made", columns, rows);
        return -1;
    }
    auto* grid = new CGrid(left, top, columns, rows, cellWidth, cellHeight);
    // The lowest empty slot is used first: after handle 1 of three is destroyed, the next grid
    // gets handle 1 again. An old handle kept by a script can therefore name a newer grid.
    for (size_t n = 0; n < s_grids.size(); ++n)
        if (!s_grids[n]) {
            s_grids[n] = grid;
            return int(n);
        }
    s_grids.push_back(grid);
    return int(s_grids.size()) - 1;
}

void CGrid::Draw() const
{
    constexpr uint32_t kBlockedColour = 0x0000FF, kFreeColour = 0x008000;  // 0xBBGGRR
    for (int i = 0; i < m_columns; ++i)
        for (int j = 0; j < m_rows; ++j) {
            uint32_t c = m_cells[Index(i, j)] == kGridBlocked ? kBlockedColour : kFreeColour;
            float x1 = float(int64_t(m_left) + int64_t(i) * m_cellWidth);
            float y1 = float(int64_t(m_top) + int64_t(j) * m_cellHeight);
            GR_Draw_Rectangle_Ext(x1, y1, x1 + float(m_cellWidth), y1 + float(m_cellHeight), c, c, c, c, false);
        }
}

// Null for a handle out of range as well as for a destroyed grid, so one test by the caller covers
// both.
CGrid* Motion_Grid_Get(int handle)
{
    return handle >= 0 && size_t(handle) < s_grids.size() ? s_grids[size_t(handle)] : nullptr;
}

void Motion_Grid_Destroy(int handle)
{
    CGrid* grid = Motion_Grid_Get(handle);
    if (!grid) return;
    delete grid;
    // The slot is emptied rather than erased, because erasing would shift the handles of the grids
    // behind it.
    s_grids[size_t(handle)] = nullptr;
}

// Returns the number of living grids, while length receives the number of slots, empty ones
// included.
int CountMpGridEntries(int* length)
{
    int live = 0;
    for (CGrid* g : s_grids)
        if (g) ++live;
    if (length) *length = int(s_grids.size());
    return live;
}

// Also releases the shared queue and the walk-back list. With the capacity back at -1, a later
// push allocates the ring afresh. Empty slots need no test, since deleting null does nothing.
void FINALIZE_Motion_Grid()
{
    for (CGrid* g : s_grids) delete g;
    s_grids.clear();
    s_grids.shrink_to_fit();
    delete[] g_pPathBuff;
    g_pPathBuff = nullptr;
    s_walkBack.clear();
    s_walkBack.shrink_to_fit();
    g_path_currsize = -1;
    QueueReset();
}
