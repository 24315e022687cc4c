// Creation records that scripts add to a room for its next live copy, and the live legacy tiles.
#include <cstring>

#include "runner/core/memory.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_table.h"

namespace {

// A new block holding copies of the existing records and one more; the old block is freed when
// the room made it.
template <typename R>
R* GrowRecords(R**& list, int32_t& count, bool& ownedBlock)
{
    // One allocation holds the pointer table followed by the records. With 8-byte pointers and two
    // existing records, n is 3, the table takes bytes 0 to 23 and the records start at byte 24.
    const int n = count + 1;
    auto* block = static_cast<uint8_t*>(VXAlloc(sizeof(R*) * n + sizeof(R) * n));
    R** ptrs = reinterpret_cast<R**>(block);
    R* recs = reinterpret_cast<R*>(block + sizeof(R*) * n);
    // The old pointers may lead into the old block, so everything is copied before that block is
    // freed.
    for (int i = 0; i < count; ++i) {
        std::memcpy(&recs[i], list[i], sizeof(R));
        ptrs[i] = &recs[i];
    }
    ptrs[count] = &recs[count];
    // A list the room did not allocate is left alone. After this call the flag is true, so the
    // next growth frees this block. Record pointers obtained before a growth must not be used
    // afterwards.
    if (ownedBlock) VXFree(list);
    list = ptrs;
    count = n;
    ownedBlock = true;
    return &recs[n - 1];
}

}  // namespace

int CRoom::AddInstanceToStorage(float x, float y, int object)
{
    VXRoomInstance* r = GrowRecords(m_ppInstanceRecords, m_instanceRecordCount, m_ownsInstanceList);
    // The cast cuts toward zero, so -2.7 becomes -2.
    r->x = int32_t(x);
    r->y = int32_t(y);
    r->object = object;
    // Advances the shared counter first, so the new id is one above the highest handed out so far.
    r->id = ++room_maxid;
    // No code: an entry index of 0 would name another record's code.
    r->creationCode = -1;
    r->preCreateCode = -1;
    r->xscale = r->yscale = 1.0f;
    r->imageSpeed = 1.0f;
    r->imageIndex = 0;
    r->colour = 0xFFFFFFFF;
    r->rotation = 0.0f;
    return r->id;
}

int CRoom::AddTileToStorage(int background, int sourceX, int sourceY, int width, int height, float xscale, float yscale,
                            float x, float y, int depth, uint32_t colour)
{
    VXRoomTile* t = GrowRecords(m_ppTileRecords, m_tileRecordCount, m_ownsTileList);
    t->x = int32_t(x);
    t->y = int32_t(y);
    t->index = background;
    t->sourceX = sourceX;
    t->sourceY = sourceY;
    t->width = width;
    t->height = height;
    t->depth = depth;
    // AddTile draws from the same counter, which keeps stored and live tiles from receiving the
    // same new id.
    t->id = ++room_maxtileid;
    t->xscale = xscale;
    t->yscale = yscale;
    t->colour = colour;
    return t->id;
}

void CRoom::ClearStorageTiles()
{
    // A list owned elsewhere is only forgotten. The flag is cleared too, so the next added tile
    // starts a fresh block.
    if (m_ownsTileList) VXFree(m_ppTileRecords);
    m_ppTileRecords = nullptr;
    m_tileRecordCount = 0;
    m_ownsTileList = false;
}

// Returns the array index, not the id. The id in the passed tile is replaced by a new one.
int CRoom::AddTile(const RTile& tile)
{
    if (m_tileCount == m_tileCapacity) {
        m_tileCapacity += 10;
        m_pTiles = static_cast<RTile*>(VXRealloc(m_pTiles, sizeof(RTile) * m_tileCapacity));
    }
    RTile& t = m_pTiles[m_tileCount];
    t = tile;
    t.id = ++room_maxtileid;
    m_lastTile = m_tileCount++;
    return m_lastTile;
}

int CRoom::FindTile(int id)
{
    // Tries the last hit first. Deleting and sorting move tiles, so the remembered index counts
    // only if it is in range and the id still matches.
    if (m_lastTile >= 0 && m_lastTile < m_tileCount && m_pTiles[m_lastTile].id == id) return m_lastTile;
    for (int i = 0; i < m_tileCount; ++i)
        if (m_pTiles[i].id == id) return m_lastTile = i;
    return -1;
}

void CRoom::DeleteTile(int index)
{
    if (index < 0 || index >= m_tileCount) return;
    // Closes the gap and keeps the order: deleting index 1 of 5 moves three tiles down.
    std::memmove(&m_pTiles[index], &m_pTiles[index + 1], sizeof(RTile) * (m_tileCount - index - 1));
    if (--m_tileCount == 0) {
        VXFree(m_pTiles);
        m_pTiles = nullptr;
        // Zero capacity makes the next AddTile allocate again.
        m_tileCapacity = 0;
    }
}

// Stable insertion sort, highest depth first: 5, 10, 5 becomes 10, 5, 5 with the two fives in
// their former order. An already sorted list costs one pass.
void CRoom::SortTiles()
{
    bool sorted = true;
    for (int i = 1; i < m_tileCount && sorted; ++i) sorted = m_pTiles[i].depth <= m_pTiles[i - 1].depth;
    if (sorted) return;
    for (int i = 1; i < m_tileCount; ++i) {
        RTile t = m_pTiles[i];
        int j = i - 1;
        while (j >= 0 && m_pTiles[j].depth < t.depth) {
            m_pTiles[j + 1] = m_pTiles[j];
            --j;
        }
        m_pTiles[j + 1] = t;
    }
}

void CRoom::HideTilesDepth(float depth)
{
    // Depths are compared exactly, without a tolerance.
    for (int i = 0; i < m_tileCount; ++i)
        if (m_pTiles[i].depth == depth) m_pTiles[i].visible = false;
}

void CRoom::ShowTilesDepth(float depth)
{
    for (int i = 0; i < m_tileCount; ++i)
        if (m_pTiles[i].depth == depth) m_pTiles[i].visible = true;
}

void CRoom::DeleteTilesDepth(float depth)
{
    int kept = 0;
    // Compacts in place; kept never passes i, so no unread tile is overwritten.
    for (int i = 0; i < m_tileCount; ++i)
        if (m_pTiles[i].depth != depth) m_pTiles[kept++] = m_pTiles[i];
    m_tileCount = kept;
    if (kept == 0) {
        VXFree(m_pTiles);
        m_pTiles = nullptr;
        m_tileCapacity = 0;
    }
}

void CRoom::ShiftTilesDepth(float depth, float dx, float dy)
{
    for (int i = 0; i < m_tileCount; ++i)
        if (m_pTiles[i].depth == depth) {
            m_pTiles[i].x += dx;
            m_pTiles[i].y += dy;
        }
}

void CRoom::ChangeTilesDepth(float oldDepth, float newDepth)
{
    // Positions in the array stay as they are, so descending order returns only with the next
    // SortTiles.
    for (int i = 0; i < m_tileCount; ++i)
        if (m_pTiles[i].depth == oldDepth) m_pTiles[i].depth = newDepth;
}
