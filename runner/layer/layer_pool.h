#pragma once
// A pool of one kind of layer record. Records are made in batches, each batch twice the last;
// the most recently given back record is handed out first, then the newest batch's records from
// its last to its first. Records are never freed while the pool lives. A batch's records are
// handed out straight from the batch, not listed one by one when it is made: a room placing
// thousands of instances takes its elements without a free list as long as the room.
#include <vector>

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
        return &m_batches.back().records[--m_uncarved];
    }

    // The record goes back in its new state.
    void ReturnToPool(T* r)
    {
        *r = T();
        m_free.push_back(r);
    }

    // Every record of the pool, handed out or not, for the owner's own release.
    template <class F>
    void ForEachRecord(F&& f)
    {
        for (Batch& b : m_batches)
            for (int i = 0; i < b.count; ++i) f(&b.records[i]);
    }

    void Destroy()
    {
        for (Batch& b : m_batches) delete[] b.records;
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
    };
    void MakeBatch(int n)
    {
        // What the last batch has not handed out stays free, behind every record given back.
        if (m_uncarved > 0) {
            std::vector<T*> rest;
            for (int i = 0; i < m_uncarved; ++i) rest.push_back(&m_batches.back().records[i]);
            m_free.insert(m_free.begin(), rest.begin(), rest.end());
        }
        Batch b{new T[size_t(n)], n};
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
