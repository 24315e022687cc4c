#pragma once
// The script grid: a fixed-size two-dimensional array of values, row 0 first, with operations
// over single cells, rectangles, disks and regions copied from another grid. The game keeps its
// board in one, so single-cell access stays a bounds test and an index.
#include <cstdint>

#include "runner/core/value.h"

class DS_GCProxy;

enum : int {
    DS_GRID_SET = 1,
    DS_GRID_ADD = 2,
    DS_GRID_MULTIPLY = 3,
};

// Clipped cell ranges of a rectangle or a disk; empty when x1 > x2 or y1 > y2.
struct DS_GridArea {
    int x1, y1, x2, y2;
    bool Empty() const { return x1 > x2 || y1 > y2; }
};

class CDS_Grid {
public:
    CDS_Grid(int width, int height);
    ~CDS_Grid();
    CDS_Grid(const CDS_Grid&) = delete;
    CDS_Grid& operator=(const CDS_Grid&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // One unsigned compare per axis (negative coordinates wrap to huge values); a grid without
    // cells may still carry a negative size, which the cell test must not take for a big one.
    bool InRange(int x, int y) const
    {
        return m_pCells && (uint32_t)x < (uint32_t)m_width && (uint32_t)y < (uint32_t)m_height;
    }
    RValue* Cell(int x, int y) const { return &m_pCells[x + y * m_width]; }
    bool HasCells() const { return m_pCells != nullptr; }

    // Stores a copy of the value without a bounds check; callers check.
    void Set(int x, int y, const RValue* value);
    // Applies the operation to one cell; false (nothing done) outside the grid.
    bool Cell_Operation(int op, int x, int y, const RValue* value);
    void Region_Operation(int op, int x1, int y1, int x2, int y2, const RValue* value);
    void Disk_Operation(int op, double xm, double ym, double r, const RValue* value);
    void Grid_Operation(int op, const CDS_Grid* source, int x1, int y1, int x2, int y2, int xpos, int ypos);

    void Resize(int width, int height);
    void Clear(const RValue* value);
    void Assign(const CDS_Grid* source);

    DS_GridArea Rectangle(int x1, int y1, int x2, int y2) const;
    DS_GridArea DiskBounds(double xm, double ym, double r) const;
    static bool InDisk(int x, int y, double xm, double ym, double r)
    {
        double dx = x - xm, dy = y - ym;
        return dx * dx + dy * dy <= r * r;
    }

    // Statistics and searches over a rectangle (x outer, y inner, both ascending) or a disk.
    double Sum(int x1, int y1, int x2, int y2) const;
    double Mean(int x1, int y1, int x2, int y2) const;
    double DiskSum(double xm, double ym, double r) const;
    double DiskMean(double xm, double ym, double r) const;
    // The cell of greatest (sign 1) or least (sign -1) value, the earliest on ties; null for an
    // empty area. mixed reports whether strings and other values met on the way.
    const RValue* Extreme(int x1, int y1, int x2, int y2, int sign, bool* mixed) const;
    const RValue* DiskExtreme(double xm, double ym, double r, int sign, bool* mixed) const;
    // The first equal cell, or false.
    bool Find(int x1, int y1, int x2, int y2, const RValue* value, int* fx, int* fy) const;
    bool DiskFind(double xm, double ym, double r, const RValue* value, int* fx, int* fy) const;

    void Shuffle();
    void Sort(int column, bool ascending);

    char* WriteToString() const;
    bool ReadFromString(const char* text, bool legacy);

    void MarkOnlyChildren4GC(uint32_t* bitmap, int bitCount);

    DS_GCProxy* m_pProxy = nullptr;

private:
    int64_t CellCount() const { return m_pCells ? (int64_t)m_width * m_height : 0; }
    void Store(RValue* dest, const RValue* src);
    void DoOperation(int op, RValue* cell, const RValue* value);
    void FreeCells();

    RValue* m_pCells = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

void CDS_Grid_Destroy(void* grid);

// Grids up to this many cells; a bigger request is refused and leaves a grid without cells.
constexpr int64_t kDsGridMaxCells = int64_t(1) << 26;
