// Statistics and searches over grid rectangles and disks, and the column sort and shuffle.
#include <cstring>

#include "runner/core/conversions.h"
#include "runner/core/memory.h"
#include "runner/data/compare.h"
#include "runner/data/grid.h"
#include "runner/data/list.h"

namespace {

// Visits the cells of an area, x outer and y inner, both ascending; a disk also tests each
// cell. The visitor answers false to stop.
template <typename F>
void Visit(const CDS_Grid& g, const DS_GridArea& a, const double* disk, F&& f)
{
    if (a.Empty()) return;
    for (int x = a.x1; x <= a.x2; ++x)
        for (int y = a.y1; y <= a.y2; ++y) {
            if (disk && !CDS_Grid::InDisk(x, y, disk[0], disk[1], disk[2])) continue;
            if (!f(x, y, g.Cell(x, y))) return;
        }
}

// Only plain reals (the whole kind word 0) count towards the means and the disk sum.
bool PlainReal(const RValue* v) { return v->kind == VALUE_REAL; }

bool IsString(const RValue* v) { return KIND_RValue(v) == VALUE_STRING; }

const RValue* ExtremeOf(const CDS_Grid& g, const DS_GridArea& a, const double* disk, int sign, bool* mixed)
{
    const RValue* best = nullptr;
    bool mix = false;
    Visit(g, a, disk, [&](int, int, const RValue* cell) {
        if (!best) {
            best = cell;
            return true;
        }
        if (IsString(cell) != IsString(best)) mix = true;
        if (sign * VXCompareVal(best, cell, theprec, false) < 0) best = cell;
        return true;
    });
    if (mixed) *mixed = mix;
    return best;
}

bool FindIn(const CDS_Grid& g, const DS_GridArea& a, const double* disk, const RValue* value, int* fx, int* fy)
{
    bool found = false;
    Visit(g, a, disk, [&](int x, int y, const RValue* cell) {
        if (VXCompareVal(cell, value, theprec, false) != 0) return true;
        *fx = x;
        *fy = y;
        found = true;
        return false;
    });
    return found;
}

}  // namespace

double CDS_Grid::Sum(int x1, int y1, int x2, int y2) const
{
    double sum = 0.0;
    // Read as a built-in argument is: strings that hold numbers count, other kinds report.
    Visit(*this, Rectangle(x1, y1, x2, y2), nullptr, [&](int, int, const RValue* cell) {
        sum += VXGetReal(const_cast<RValue*>(cell), 0);
        return true;
    });
    return sum;
}

double CDS_Grid::Mean(int x1, int y1, int x2, int y2) const
{
    double sum = 0.0;
    int n = 0;
    Visit(*this, Rectangle(x1, y1, x2, y2), nullptr, [&](int, int, const RValue* cell) {
        if (PlainReal(cell)) sum += cell->val, ++n;
        return true;
    });
    return n ? sum / n : 0.0;
}

double CDS_Grid::DiskSum(double xm, double ym, double r) const
{
    double disk[3] = {xm, ym, r}, sum = 0.0;
    Visit(*this, DiskBounds(xm, ym, r), disk, [&](int, int, const RValue* cell) {
        if (PlainReal(cell)) sum += cell->val;
        return true;
    });
    return sum;
}

double CDS_Grid::DiskMean(double xm, double ym, double r) const
{
    double disk[3] = {xm, ym, r}, sum = 0.0;
    int n = 0;
    Visit(*this, DiskBounds(xm, ym, r), disk, [&](int, int, const RValue* cell) {
        if (PlainReal(cell)) sum += cell->val, ++n;
        return true;
    });
    return n ? sum / n : 0.0;
}

const RValue* CDS_Grid::Extreme(int x1, int y1, int x2, int y2, int sign, bool* mixed) const
{
    return ExtremeOf(*this, Rectangle(x1, y1, x2, y2), nullptr, sign, mixed);
}

const RValue* CDS_Grid::DiskExtreme(double xm, double ym, double r, int sign, bool* mixed) const
{
    double disk[3] = {xm, ym, r};
    return ExtremeOf(*this, DiskBounds(xm, ym, r), disk, sign, mixed);
}

bool CDS_Grid::Find(int x1, int y1, int x2, int y2, const RValue* value, int* fx, int* fy) const
{
    return FindIn(*this, Rectangle(x1, y1, x2, y2), nullptr, value, fx, fy);
}

bool CDS_Grid::DiskFind(double xm, double ym, double r, const RValue* value, int* fx, int* fy) const
{
    double disk[3] = {xm, ym, r};
    return FindIn(*this, DiskBounds(xm, ym, r), disk, value, fx, fy);
}

void CDS_Grid::Shuffle()
{
    int64_t n = CellCount();
    for (int64_t s = 0; s < 8 * n; ++s) {
        int x1 = g_DsRandom(m_width);
        int x2 = g_DsRandom(m_width);
        int y1 = g_DsRandom(m_height);
        int y2 = g_DsRandom(m_height);
        if (x1 == x2 && y1 == y2) continue;
        RValue t = *Cell(x1, y1);
        *Cell(x1, y1) = *Cell(x2, y2);
        *Cell(x2, y2) = t;
    }
}

void CDS_Grid::Sort(int column, bool ascending)
{
    if (!m_pCells || column < 0 || column >= m_width || m_height < 2) return;
    int h = m_height, sign = ascending ? 1 : -1;
    int* rows = (int*)VXAlloc(sizeof(int) * (size_t)h * 2);
    int* tmp = rows + h;
    for (int y = 0; y < h; ++y) rows[y] = y;
    // A merge sort of row numbers: the comparison is not a total order across kinds, and a
    // merge never steps outside its runs whatever the comparison answers.
    for (int width = 1; width < h; width *= 2) {
        for (int lo = 0; lo < h; lo += 2 * width) {
            int mid = lo + width < h ? lo + width : h;
            int hi = lo + 2 * width < h ? lo + 2 * width : h;
            int i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                if (sign * VXCompareVal(Cell(column, rows[j]), Cell(column, rows[i]), theprec, false) < 0)
                    tmp[k++] = rows[j++];
                else tmp[k++] = rows[i++];
            }
            while (i < mid) tmp[k++] = rows[i++];
            while (j < hi) tmp[k++] = rows[j++];
        }
        memcpy(rows, tmp, sizeof(int) * (size_t)h);
    }
    // Whole rows move to their new places; the values themselves are moved, not copied.
    size_t rowBytes = sizeof(RValue) * (size_t)m_width;
    RValue* cells = (RValue*)VXAlloc(rowBytes * (size_t)h);
    for (int y = 0; y < h; ++y) memcpy(cells + (size_t)y * m_width, Cell(0, rows[y]), rowBytes);
    VXFree(m_pCells);
    m_pCells = cells;
    VXFree(rows);
}
