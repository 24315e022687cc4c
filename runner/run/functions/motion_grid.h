// Path-finding grids: cells laid over part of the room, blocked by hand, by rectangle or by
// instances, searched breadth-first for the path with the fewest cell moves between two points.
#pragma once

#include <cstdint>

class CInstance;
class CPath;

constexpr int32_t kGridFree = 0;
constexpr int32_t kGridBlocked = -1;

class CGrid {
public:
    CGrid(int left, int top, int columns, int rows, int cellWidth, int cellHeight);
    virtual ~CGrid();
    CGrid(const CGrid&) = delete;
    CGrid& operator=(const CGrid&) = delete;

    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    bool Inside(int column, int row) const { return column >= 0 && column < m_columns && row >= 0 && row < m_rows; }
    // -1 for a cell outside the grid.
    int32_t Get(int column, int row) const;
    void Set(int column, int row, int32_t value);
    void SetAll(int32_t value);
    void SetRectangle(int x1, int y1, int x2, int y2, int32_t value);
    void AddInstance(CInstance* inst, bool precise);
    // True with the path filled from start to goal; false leaves the path as it was.
    bool FindPath(CPath* path, int xstart, int ystart, int xgoal, int ygoal, bool diagonal);
    // Every cell as a filled rectangle: red when blocked, green when free.
    void Draw() const;

private:
    int Index(int column, int row) const { return column * m_rows + row; }
    bool CellOf(int x, int y, int* column, int* row) const;
    void BuildPath(CPath* path, int startIndex, int goalIndex, int xstart, int ystart, int xgoal, int ygoal,
                   bool diagonal);
    void ClearMarks();

    int32_t m_left, m_top, m_cellWidth, m_cellHeight, m_columns, m_rows;
    int32_t* m_cells;
    int32_t m_cellCount;
};

// The grid table. Creation refuses non-positive cell sizes and negative counts with an error
// and -1; an oversized grid is refused the same way.
int Motion_Grid_Create(int left, int top, int columns, int rows, int cellWidth, int cellHeight);
void Motion_Grid_Destroy(int handle);
CGrid* Motion_Grid_Get(int handle);
int CountMpGridEntries(int* length);
void FINALIZE_Motion_Grid();
