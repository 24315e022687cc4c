#pragma once
// Fixed-size cell allocators of the memory manager and the value pool (private to runner/core).
#include <cstddef>
#include <cstdint>

class CBucketBase {
public:
    void* m_pages = nullptr;  // the bucket's pages, linked through each page's first 8 bytes
    void* m_freeCells = nullptr;  // never-used or returned cells, linked through their first 8 bytes
    int32_t m_cellsInUse = 0;
    int32_t m_cellsFree = 0;  // returned cells and the newest page's cells not handed out yet
    // The newest page's cells never handed out, from next to end: cells are carved from it as
    // they are asked for, so a page is touched only as far as it is used.
    uintptr_t m_carveNext = 0;
    uintptr_t m_carveEnd = 0;

    virtual void Init();
    virtual bool Check();
    virtual int GetSize() = 0;
    virtual bool Free(void* p);

    // Allocates a page when the chain is empty; answers null when no page could be had.
    void* AllocCell(bool zero);
    bool Contains(const void* p) const;
    size_t PageAllocation() const { return pageAllocation(); }

protected:
    constexpr CBucketBase(size_t cell, size_t payload, bool registered)
        : m_cell(cell), m_payload(payload), m_registered(registered)
    {
    }

    size_t pageAllocation() const { return m_payload + 16 + m_cell; }
    int cellsPerPage() const { return static_cast<int>(m_payload / m_cell) - 1; }
    uintptr_t firstCell(const void* page) const
    {
        return (reinterpret_cast<uintptr_t>(page) + 16 + m_cell) & ~(uintptr_t)(m_cell - 1);
    }
    bool addPage();
    void populateAhead(uintptr_t from, int windows);
    static constexpr uintptr_t kPopulateWindow = 256 * 1024;

    size_t m_cell;
    size_t m_payload;
    bool m_registered;  // pages come from the memory manager and enter its page list
};

template <size_t CELL, size_t PAYLOAD, bool REGISTERED>
class CBucket final : public CBucketBase {
public:
    constexpr CBucket() : CBucketBase(CELL, PAYLOAD, REGISTERED) {}
    int GetSize() override { return static_cast<int>(CELL); }
};

// The page list: answers the bucket owning a page that contains p, or null.
CBucketBase* globalPageListFindAddr(const void* p);
bool addPageToGlobalPageList(void* start, void* end);
