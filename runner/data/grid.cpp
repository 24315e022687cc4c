/*
 * Stores a grid's values in one block, row after row, and runs the set, add and multiply
 * operations over cells, rectangles, disks and regions of another grid. The area methods clip
 * their range first and then hand each cell to DoOperation, so the cell access itself needs no
 * test. New values enter through Store, which keeps the collector's proxy up to date. The block
 * and the two sizes must change together, because FreeCells counts the cells to release from the
 * sizes.
 */
#include "runner/data/grid.h"

#include <cmath>
#include <cstring>

#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/memory.h"
#include "runner/core/strings.h"
#include "runner/data/ds_handles.h"
#include "runner/data/ds_values.h"
#include "runner/data/gc_proxy.h"

namespace {

// Cells for a size, all the real 0 (all bytes zero); null when the size has no cells or is too
// big to hold (reported, so that a script sees why its grid stayed empty).
RValue* NewCells(int width, int height)
{
    if (width < 1 || height < 1) return nullptr;
    // Multiplied in 64 bits: 70000 x 70000 is 4,900,000,000, which would overflow an int before
    // the limit could refuse it.
    int64_t n = (int64_t)width * height;
    if (n > kDsGridMaxCells) {
        VXError("Grid of %d x %d cells is too large", width, height);
        return nullptr;
    }
    size_t bytes = sizeof(RValue) * (size_t)n;
    RValue* cells = (RValue*)VXAlloc(bytes);
    memset(cells, 0, bytes);
    return cells;
}

}  // namespace

CDS_Grid::CDS_Grid(int width, int height) { Resize(width, height); }

CDS_Grid::~CDS_Grid()
{
    FreeCells();
    DS_ProxyDetach(m_pProxy);
}

void CDS_Grid_Destroy(void* grid) { delete static_cast<CDS_Grid*>(grid); }

void CDS_Grid::FreeCells()
{
    // Must run while m_width and m_height still describe the block, or too few or too many cells
    // are released.
    int64_t n = CellCount();
    for (int64_t i = 0; i < n; ++i) FREE_RValue(&m_pCells[i]);
    VXFree(m_pCells);
    m_pCells = nullptr;
}

void CDS_Grid::Store(RValue* dest, const RValue* src) { DS_StoreCopy(m_pProxy, DS_TYPE_GRID, this, dest, src); }

void CDS_Grid::Set(int x, int y, const RValue* value)
{
    RValue* cell = Cell(x, y);
    // The value may be this very cell's content: copy before releasing.
    RValue old = *cell;
    *cell = MakeUndefined();
    // The cell is undefined by now, as Store needs a destination with nothing to release.
    Store(cell, value);
    FREE_RValue(&old);
}

void CDS_Grid::DoOperation(int op, RValue* cell, const RValue* value)
{
    uint32_t ck = KIND_RValue(cell), vk = KIND_RValue(value);
    switch (op) {
    case DS_GRID_SET:
        break;
    case DS_GRID_ADD:
        if (ck == VALUE_STRING && vk == VALUE_STRING) {
            const char* a = VXStringText(cell);
            const char* b = VXStringText(value);
            size_t la = a ? strlen(a) : 0, lb = b ? strlen(b) : 0;
            // The joined text is cut to 1023 bytes, the first operand having priority: 1000 bytes
            // plus 100 keeps all of the first and 23 of the second.
            if (la > 1023) la = 1023;
            if (lb > 1023 - la) lb = 1023 - la;
            char joined[1024];
            memcpy(joined, a ? a : "", la);
            memcpy(joined + la, b ? b : "", lb);
            joined[la + lb] = '\0';
            VXCreateString(cell, joined);
            return;
        }
        // Adding a string to a non-string, or anything involving an object, replaces the cell: 5
        // added to "abc" leaves 5.
        if (ck == VALUE_STRING || vk == VALUE_STRING || ck == VALUE_OBJECT || vk == VALUE_OBJECT) break;
        {
            // Both operands are read before the release, since the cell is one of them.
            double sum = REAL_RValue_Ex(cell) + REAL_RValue_Ex(value);
            FREE_RValue(cell);
            *cell = MakeReal(sum);
        }
        return;
    case DS_GRID_MULTIPLY:
        // A string on either side leaves the cell as it was.
        if (ck == VALUE_STRING || vk == VALUE_STRING) return;
        {
            double product = REAL_RValue_Ex(cell) * REAL_RValue_Ex(value);
            FREE_RValue(cell);
            *cell = MakeReal(product);
        }
        return;
    default:
        return;
    }
    // Reached by set and by the adds that can't be summed or joined. The old content is released
    // last, in case the value shares it.
    RValue old = *cell;
    *cell = MakeUndefined();
    Store(cell, value);
    FREE_RValue(&old);
}

bool CDS_Grid::Cell_Operation(int op, int x, int y, const RValue* value)
{
    if (!InRange(x, y)) return false;
    DoOperation(op, Cell(x, y), value);
    return true;
}

// Takes the corners in any order and clips them. On a 10 x 8 grid, (12, 3) to (5, -2) becomes
// columns 5 to 9 and rows 0 to 3. A rectangle wholly outside comes out with x1 > x2 or y1 > y2,
// which Empty reports.
DS_GridArea CDS_Grid::Rectangle(int x1, int y1, int x2, int y2) const
{
    if (!m_pCells) return {0, 0, -1, -1};
    int lx = x1 < x2 ? x1 : x2, hx = x1 < x2 ? x2 : x1;
    int ly = y1 < y2 ? y1 : y2, hy = y1 < y2 ? y2 : y1;
    DS_GridArea a;
    a.x1 = lx > 0 ? lx : 0;
    a.x2 = hx < m_width - 1 ? hx : m_width - 1;
    a.y1 = ly > 0 ? ly : 0;
    a.y2 = hy < m_height - 1 ? hy : m_height - 1;
    return a;
}

DS_GridArea CDS_Grid::DiskBounds(double xm, double ym, double r) const
{
    // Clamped in double first: a huge or non-finite centre or radius must not reach an int.
    auto lo = [](double v) { return !(v > 0.0) ? 0 : (v > 2147483647.0 ? 2147483647 : (int)v); };
    auto hi = [](double v, int size) {
        // The negated test also sends NaN, as from infinity minus infinity, to the last cell. An
        // area left of or above the grid gives -1, below any lower bound, and so is empty.
        if (!(v < (double)(size - 1))) return size - 1;
        return v < -1.0 ? -1 : (int)v;
    };
    if (!m_pCells || std::isnan(xm) || std::isnan(ym) || std::isnan(r)) return {0, 0, -1, -1};
    DS_GridArea a;
    // Rounded outwards, so the box may hold cells outside the disk: centre 2.5 with radius 1 gives
    // columns 1 to 4, and InDisk then rejects 1 and 4.
    a.x1 = lo(std::floor(xm - r));
    a.x2 = hi(std::ceil(xm + r), m_width);
    a.y1 = lo(std::floor(ym - r));
    a.y2 = hi(std::ceil(ym + r), m_height);
    return a;
}

void CDS_Grid::Region_Operation(int op, int x1, int y1, int x2, int y2, const RValue* value)
{
    DS_GridArea a = Rectangle(x1, y1, x2, y2);
    if (a.Empty()) return;
    for (int x = a.x1; x <= a.x2; ++x)
        for (int y = a.y1; y <= a.y2; ++y) DoOperation(op, Cell(x, y), value);
}

void CDS_Grid::Disk_Operation(int op, double xm, double ym, double r, const RValue* value)
{
    DS_GridArea a = DiskBounds(xm, ym, r);
    if (a.Empty()) return;
    for (int x = a.x1; x <= a.x2; ++x)
        for (int y = a.y1; y <= a.y2; ++y)
            if (InDisk(x, y, xm, ym, r)) DoOperation(op, Cell(x, y), value);
}

void CDS_Grid::Grid_Operation(int op, const CDS_Grid* source, int x1, int y1, int x2, int y2, int xpos, int ypos)
{
    DS_GridArea s = source->Rectangle(x1, y1, x2, y2);
    if (s.Empty() || !m_pCells) return;
    // Leading source columns (rows) that would land left of (above) the grid are dropped.
    int64_t dx = xpos, dy = ypos;
    // Kept in 64 bits so that a far negative target can't overflow. With source columns 2 to 5 and
    // xpos -1, sx becomes 3 and dx 0, so columns 3 to 5 land on 0 to 2.
    int64_t sx = s.x1, sy = s.y1;
    if (dx < 0) {
        sx -= dx;
        dx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        dy = 0;
    }
    int64_t w = (int64_t)s.x2 - sx + 1, h = (int64_t)s.y2 - sy + 1;
    if (w > m_width - dx) w = m_width - dx;
    if (h > m_height - dy) h = m_height - dy;
    if (w <= 0 || h <= 0) return;
    // On the same grid the regions may overlap: walk away from the side being written, as a
    // memory move does, so that no cell is read after it was overwritten.
    bool backX = sx < dx, backY = sy < dy;
    for (int64_t i = 0; i < w; ++i) {
        // With columns 0 to 2 going to 1 to 3, ox runs 2, 1, 0, so column 2 is read before column
        // 1 is written over it.
        int64_t ox = backX ? w - 1 - i : i;
        for (int64_t j = 0; j < h; ++j) {
            int64_t oy = backY ? h - 1 - j : j;
            int srcX = (int)(sx + ox), srcY = (int)(sy + oy), dstX = (int)(dx + ox), dstY = (int)(dy + oy);
            if (!source->InRange(srcX, srcY) || !InRange(dstX, dstY)) continue;
            // A copy of the source cell: with source and destination the same cell, the
            // operation would otherwise read a value it has just released.
            RValue v = MakeUndefined();
            COPY_RValue(&v, source->Cell(srcX, srcY));
            DoOperation(op, Cell(dstX, dstY), &v);
            FREE_RValue(&v);
        }
    }
}

// Keeps the cells that both sizes share and fills new ones with 0. A size below 1 is stored as
// given, with no cells behind it.
void CDS_Grid::Resize(int width, int height)
{
    RValue* cells = NewCells(width, height);
    if (!cells && width >= 1 && height >= 1) {
        // Refused as too large: no cells and a size that claims none.
        width = height = 0;
    }
    if (cells && m_pCells) {
        int w = width < m_width ? width : m_width;
        int h = height < m_height ? height : m_height;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Moved bit by bit, without the proxy, as the owner stays the same. The old slot
                // is blanked so that FreeCells doesn't release the moved value. Going from 3 to 5
                // columns, cell (1, 2) moves from index 7 to 11.
                cells[x + y * width] = *Cell(x, y);
                *Cell(x, y) = MakeUndefined();
            }
    }
    FreeCells();
    m_pCells = cells;
    m_width = width;
    m_height = height;
}

void CDS_Grid::Clear(const RValue* value)
{
    RValue v = MakeUndefined();
    // The value may sit in a cell about to be released, so a copy of it is held through the loop.
    COPY_RValue(&v, value);
    int64_t n = CellCount();
    for (int64_t i = 0; i < n; ++i) {
        FREE_RValue(&m_pCells[i]);
        Store(&m_pCells[i], &v);
    }
    FREE_RValue(&v);
}

void CDS_Grid::Assign(const CDS_Grid* source)
{
    // Without this test the grid would release its own cells before copying them.
    if (source == this) return;
    FreeCells();
    m_width = m_height = 0;
    if (source->m_pProxy) DS_ProxyEnsure(m_pProxy, DS_TYPE_GRID, this);
    Resize(source->m_width, source->m_height);
    int64_t n = CellCount();
    for (int64_t i = 0; i < n; ++i) {
        m_pCells[i] = MakeUndefined();
        Store(&m_pCells[i], &source->m_pCells[i]);
    }
}

void CDS_Grid::MarkOnlyChildren4GC(uint32_t* bitmap, int bitCount)
{
    int64_t n = CellCount();
    for (int64_t i = 0; i < n; ++i) DS_MarkValue(&m_pCells[i], bitmap, bitCount);
}
