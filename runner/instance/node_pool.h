// A free list of fixed-size nodes carved from blocks, for the small link nodes the instance tables
// make one per instance (object instance lists, the instance id table). A room placing thousands
// of instances then takes its nodes one after another from the same block: no allocator call and
// no allocator lock per node, and nodes of instances made together sit together in memory, so
// the walks and lookups that follow them read memory in order. A freed node is taken by the next
// one made. The tables that use it are the main thread's alone, so the pool takes no lock.
#pragma once

#include <cstddef>
#include <new>

#include "runner/core/memory.h"
#include "runner/core/populate_ahead.h"

template <class T, size_t kNodesPerBlock = 1024>
class CNodePool {
    union Cell {
        Cell* next;
        alignas(T) unsigned char bytes[sizeof(T)];
    };
    struct Block {
        Block* next;
        Cell cells[kNodesPerBlock];
    };

public:
    CNodePool() = default;
    CNodePool(const CNodePool&) = delete;
    CNodePool& operator=(const CNodePool&) = delete;
    ~CNodePool()
    {
        while (m_blocks) {
            Block* next = m_blocks->next;
            VXFree(m_blocks);
            m_blocks = next;
        }
    }

    // Raw storage for one T, uninitialised.
    T* Take()
    {
        Cell* c = m_free;
        if (c) {
            m_free = c->next;
        } else {
            if (m_carved == kNodesPerBlock) {
                // Not zeroed: every cell is written before it is handed out or linked.
                auto* b = static_cast<Block*>(MemoryManager::Alloc(sizeof(Block), __FILE__, __LINE__, false));
                if (!b) throw std::bad_alloc();
                // A second block means a run of instances: the helper backs the block's pages
                // while its first cells are used, instead of each page faulting on this thread.
                if (m_blocks) Memory_PopulateAhead(b, sizeof(Block));
                b->next = m_blocks;
                m_blocks = b;
                m_carved = 0;
            }
            c = &m_blocks->cells[m_carved++];
        }
        ++m_live;
        return reinterpret_cast<T*>(c->bytes);
    }

    void Give(T* node)
    {
        if (!node) return;
        Cell* c = reinterpret_cast<Cell*>(node);
        c->next = m_free;
        m_free = c;
        --m_live;
    }

    size_t Live() const { return m_live; }

private:
    Block* m_blocks = nullptr;
    size_t m_carved = kNodesPerBlock;  // cells of the newest block handed out
    Cell* m_free = nullptr;
    size_t m_live = 0;
};
