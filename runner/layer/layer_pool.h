#pragma once
// A pool of one kind of layer record. Records are made in batches, each batch twice the last;
// the most recently given back record is handed out first. Records are never freed while the
// pool lives.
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
        if (m_free.empty()) {
            if (m_initialBatch == 0) m_initialBatch = m_batch;
            MakeBatch(m_batch);
            m_batch *= 2;
        }
        T* r = m_free.back();
        m_free.pop_back();
        return r;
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
        if (m_initialBatch) m_batch = m_initialBatch;
    }

    int FreeCount() const { return int(m_free.size()); }
    int NextBatch() const { return m_batch; }
    bool Empty() const { return m_batches.empty(); }

private:
    struct Batch {
        T* records;
        int count;
    };
    void MakeBatch(int n)
    {
        Batch b{new T[size_t(n)], n};
        m_batches.push_back(b);
        // The last record made is the first handed out.
        for (int i = 0; i < n; ++i) m_free.push_back(&b.records[i]);
    }

    std::vector<T*> m_free;
    std::vector<Batch> m_batches;
    int m_batch;
    int m_initialBatch = 0;
};
