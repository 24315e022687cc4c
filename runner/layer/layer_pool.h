#pragma once
// A pool of one kind of layer record. Records are made in batches, each batch twice the last;
// the most recently given back record is handed out first, then the newest batch's records from
// its last to its first. Records are never freed while the pool lives. A batch's records are
// handed out straight from the batch, not listed one by one when it is made: a room placing
// thousands of instances takes its elements without a free list as long as the room.
//
// A batch reserved for a known count (a room about to place that many) comes straight from the
// kernel, its pages backed ahead on a helper, and each record is made only when it is handed out,
// from the batch's first to its last: the records are written once, in order, as they are taken,
// where a batch made whole would fault in and write every page of it before the first is used.
#include <new>
#include <vector>

#include "runner/core/populate_ahead.h"

template <class T>
class ObjectPool {
public:
    explicit ObjectPool(int batch) : m_batch(batch) {}
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    ~ObjectPool() { Destroy(); }

    // Makes one batch of the current size without changing the size of the next.
    void Fill()
    {
        if (m_initialBatch == 0) m_initialBatch = m_batch;
        MakeBatch(m_batch);
    }

    T* GetFromPool()
    {
        if (!m_free.empty()) {
            T* r = m_free.back();
            m_free.pop_back();
            return r;
        }
        if (m_uncarved == 0) {
            if (m_initialBatch == 0) m_initialBatch = m_batch;
            MakeBatch(m_batch);
            m_batch *= 2;
        }
        return Carve();
    }

    // Enough free records for `count` more to be taken without a batch made on the way: the
    // shortfall in one reserved batch, handed out after every record already free. The size of
    // the next doubling batch is left as it is.
    void Reserve(int count)
    {
        const int more = count - FreeCount();
        if (more <= 0) return;
        if (m_initialBatch == 0) m_initialBatch = m_batch;
        void* p = Memory_AllocFresh(sizeof(T) * size_t(more));
        if (!p) {
            MakeBatch(more);
            return;
        }
        ListUncarved();
        m_batches.push_back(Batch{static_cast<T*>(p), more, true});
        m_uncarved = more;
    }

    // The record goes back in its new state.
    void ReturnToPool(T* r)
    {
        *r = T();
        m_free.push_back(r);
    }

    // Every record of the pool, handed out or not, for the owner's own release; a reserved batch's
    // records not yet made hold nothing and are passed over.
    template <class F>
    void ForEachRecord(F&& f)
    {
        for (Batch& b : m_batches)
            for (int i = 0, made = Made(b); i < made; ++i) f(&b.records[i]);
    }

    void Destroy()
    {
        for (Batch& b : m_batches) {
            if (!b.reserved) {
                delete[] b.records;
                continue;
            }
            for (int i = 0, made = Made(b); i < made; ++i) b.records[i].~T();
            Memory_FreeFresh(b.records, sizeof(T) * size_t(b.count));
        }
        m_batches.clear();
        m_free.clear();
        m_uncarved = 0;
        if (m_initialBatch) m_batch = m_initialBatch;
    }

    int FreeCount() const { return int(m_free.size()) + m_uncarved; }
    int NextBatch() const { return m_batch; }
    bool Empty() const { return m_batches.empty(); }

private:
    struct Batch {
        T* records;
        int count;
        bool reserved;  // from Memory_AllocFresh, records made as they are handed out
    };

    // Records of the batch made so far: all but a reserved newest batch's uncarved ones.
    int Made(const Batch& b) const { return b.reserved && &b == &m_batches.back() ? b.count - m_uncarved : b.count; }

    T* Carve()
    {
        Batch& b = m_batches.back();
        if (!b.reserved) return &b.records[--m_uncarved];
        T* r = &b.records[b.count - m_uncarved--];
        return new (r) T();
    }

    // What the newest batch has not handed out becomes free, behind every record given back, in
    // the order it would have been handed out.
    void ListUncarved()
    {
        if (m_uncarved == 0) return;
        std::vector<T*> rest;
        while (m_uncarved > 0) rest.push_back(Carve());
        m_free.insert(m_free.begin(), rest.rbegin(), rest.rend());
    }

    void MakeBatch(int n)
    {
        ListUncarved();
        Batch b{new T[size_t(n)], n, false};
        m_batches.push_back(b);
        m_uncarved = 0;
        if (m_free.empty()) {
            m_uncarved = n;
            return;
        }
        // A batch made while records are free (a fill of a used pool) goes out before them.
        for (int i = 0; i < n; ++i) m_free.push_back(&b.records[i]);
    }

    std::vector<T*> m_free;  // given back, the most recent last
    int m_uncarved = 0;  // records of the newest batch not yet handed out, from its start
    std::vector<Batch> m_batches;
    int m_batch;
    int m_initialBatch = 0;
};
