// The grid's text form: version 603, width, height, then the cells column by column.
#include "runner/core/memory.h"
#include "runner/core/stream.h"
#include "runner/data/compare.h"
#include "runner/data/grid.h"

char* CDS_Grid::WriteToString() const
{
    CStream s(0);
    s.WriteInteger(603);
    s.WriteInteger(m_width);
    s.WriteInteger(m_height);
    if (m_pCells)
        for (int x = 0; x < m_width; ++x)
            for (int y = 0; y < m_height; ++y) WriteValue(&s, Cell(x, y));
    return DS_StreamText(&s);
}

bool CDS_Grid::ReadFromString(const char* text, bool legacy)
{
    if (!text) return false;
    CStream s(0);
    s.ConvertFromString(text);
    const int mode = DS_ReadMode(&s, 600, legacy);
    if (mode < 0) return false;
    int32_t width = s.ReadInteger();
    int32_t height = s.ReadInteger();
    // Saved texts come from files a user can edit: a size whose cells the remaining bytes cannot
    // hold (each value takes at least its kind word, the legacy form 16 bytes) is refused before
    // anything is allocated, and the grid stays as it was.
    // A negative size, or a side no grid can have, names no grid.
    if (width < 0 || height < 0 || width > kDsGridMaxCells || height > kDsGridMaxCells) return false;
    int64_t cells = (int64_t)width * height;
    int64_t least = mode == DS_READ_LEGACY ? 16 : 4;
    if (cells > s.Remaining() / least || cells > kDsGridMaxCells) return false;

    FreeCells();
    m_width = m_height = 0;
    Resize(width, height);
    RValue v = MakeUndefined();
    if (m_pCells)
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) {
                if (!ReadValue(&v, &s, mode)) {
                    // A damaged nested value: nothing half-read is kept.
                    FreeCells();
                    m_width = m_height = 0;
                    Resize(width, height);
                    return false;
                }
                Set(x, y, &v);
                FREE_RValue(&v);
            }
    return true;
}
