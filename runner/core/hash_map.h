// CHashMap: the one open-addressing hash map of the runner.
//
// A power-of-two table of entries {value, key, stored hash}; a stored hash of 0 marks an empty
// entry, so there is no separate occupancy array and a lookup touches one cache line per probe.
// Collisions are resolved with Robin Hood displacement and deletions with backward shift, so a
// probe can stop as soon as it meets an entry that sits closer to its home than the probe does.
// Tables grow on insertion past 0.6 of their size and shrink only when a caller asks.
//
// Keys must be trivially copyable: the table is raw zero-filled memory and entries are moved
// with plain copies. Keys of a type of their own get a hash by specialising CHashMapKeyTraits.
//
// Two departures from the plain stored-hash rule, both to keep lookups exact:
// - keys are always compared once the stored hashes agree (integer keys too: 31 bits of hash
//   cannot tell k from k + 2^31);
// - a key whose masked hash is 0 is stored with hash 1, since 0 would read as an empty entry.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "runner/core/checksum.h"
#include "runner/core/populate_ahead.h"

class VXObjectBase;

// Raw 32-bit hash and equality of a key type.
template <class Key, class Enable = void>
struct CHashMapKeyTraits;

template <class Key>
struct CHashMapKeyTraits<Key, std::enable_if_t<std::is_integral_v<Key> && sizeof(Key) <= 4>> {
    static uint32_t Hash(Key k) { return 1u + static_cast<uint32_t>(k) * 0x9E3779B1u; }
    static bool Equal(Key a, Key b) { return a == b; }
};

template <class Key>
struct CHashMapKeyTraits<Key, std::enable_if_t<std::is_integral_v<Key> && sizeof(Key) == 8>> {
    static uint32_t Hash(Key k)
    {
        return static_cast<uint32_t>((static_cast<uint64_t>(k) * 0x9E3779B97F4A7C55ull) >> 32) + 1u;
    }
    static bool Equal(Key a, Key b) { return a == b; }
};

template <class T>
struct CHashMapKeyTraits<T*> {
    static uint32_t Hash(T* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p) >> 6) * 7u + 1u; }
    static bool Equal(T* a, T* b) { return a == b; }
};

template <>
struct CHashMapKeyTraits<const char*> {
    static uint32_t Hash(const char* s) { return murmurhash(s, static_cast<int>(std::strlen(s)), 0); }
    static bool Equal(const char* a, const char* b) { return std::strcmp(a, b) == 0; }
};

// The stored form of a hash: 31 bits, never 0.
inline int CHashMapStoredHash(uint32_t raw)
{
    int h = static_cast<int>(raw & 0x7FFFFFFFu);
    return h != 0 ? h : 1;
}

template <class Key>
inline int CHashMapCalculateHash(const Key& key)
{
    return CHashMapStoredHash(CHashMapKeyTraits<Key>::Hash(key));
}

template <class Key>
inline bool CHashMapCompareKeys(const Key& a, const Key& b)
{
    return CHashMapKeyTraits<Key>::Equal(a, b);
}

template <class Key, class Value>
struct CHashMapElement {
    Value v;
    Key k;
    int hash;  // 0: empty
};

template <class Key, class Value, int N>
class CHashMap {
    static_assert(std::is_trivially_copyable_v<Key> && std::is_trivially_copyable_v<Value>,
                  "CHashMap entries are moved as raw memory");
    static_assert(N >= 1 && N <= 30, "initial size is 2^N entries");

public:
    using Element = CHashMapElement<Key, Value>;
    using ReleaseHook = void (*)(Key* key, Element* entry);

    int m_tableSize = 0;
    int m_usedCount = 0;
    int m_indexMask = 0;
    int m_growAt = 0;
    Element* m_table = nullptr;
    ReleaseHook m_releaseHook = nullptr;

    // The size of the first table, in bytes, for a caller that allocates it itself.
    static constexpr size_t kFirstTableBytes = sizeof(Element) << N;

    CHashMap() { Init(); }
    // Takes a zeroed table of 2^N entries from the allocator ::operator delete returns blocks
    // to, so it is freed as a table the map made itself.
    explicit CHashMap(Element* zeroedFirstTable)
    {
        static_assert(kFirstTableBytes < kFreshTable, "a first table this large comes from the kernel");
        m_table = zeroedFirstTable;
        m_tableSize = 1 << N;
        m_indexMask = m_tableSize - 1;
        m_growAt = static_cast<int>(static_cast<float>(m_tableSize) * 0.6f);
    }
    ~CHashMap() { FreeTable(m_table, m_tableSize); }
    CHashMap(const CHashMap&) = delete;
    CHashMap& operator=(const CHashMap&) = delete;

    // A fresh table of 2^N zeroed entries; a table the map had is freed without release calls.
    void Init()
    {
        FreeTable(m_table, m_tableSize);
        SetSize(1 << N);
    }

    int GetTableSize() const { return m_tableSize; }
    int GetUsedCount() const { return m_usedCount; }
    bool IsUsed(int pos) const { return m_table[pos].hash > 0; }
    Element& At(int pos) { return m_table[pos]; }
    const Element& At(int pos) const { return m_table[pos]; }

    int Displacement(int pos) const { return (m_tableSize + pos - (m_table[pos].hash & m_indexMask)) & m_indexMask; }

    void Insert(Key key, Value value)
    {
        if (m_usedCount > m_growAt) Grow();
        ++m_usedCount;
        Place(Element{value, key, CHashMapCalculateHash(key)});
    }

    // Position of the key's entry, or -1.
    int FindPosition(Key key) const { return FindPositionCheckKey(key); }

    int FindPositionCheckKey(Key key) const
    {
        const int h = CHashMapCalculateHash(key);
        int i = h & m_indexMask;
        for (int d = 0;; ++d) {
            const Element& e = m_table[i];
            if (e.hash == 0) return -1;
            if (e.hash == h && CHashMapCompareKeys(e.k, key)) return i;
            if (Displacement(i) < d) return -1;
            i = (i + 1) & m_indexMask;
        }
    }

    // Address of the key's value, or null; valid until the next insertion or deletion.
    Value* Find(Key key)
    {
        int pos = FindPositionCheckKey(key);
        return pos < 0 ? nullptr : &m_table[pos].v;
    }
    const Value* Find(Key key) const
    {
        int pos = FindPositionCheckKey(key);
        return pos < 0 ? nullptr : &m_table[pos].v;
    }

    bool Delete(Key key)
    {
        int pos = FindPositionCheckKey(key);
        if (pos < 0) return false;
        CommonDelete(pos);
        return true;
    }

    void CommonDelete(int pos)
    {
        if (m_releaseHook) m_releaseHook(&m_table[pos].k, &m_table[pos]);
        int i = pos;
        for (;;) {
            int next = (i + 1) & m_indexMask;
            if (m_table[next].hash == 0 || Displacement(next) == 0) break;
            m_table[i] = m_table[next];
            i = next;
        }
        std::memset(static_cast<void*>(&m_table[i]), 0, sizeof(Element));
        --m_usedCount;
    }

    void Grow() { Rebuild(m_tableSize * 2); }

    // Room for `count` entries in all, so inserting up to that many never grows the table on the
    // way: one rebuild to the final size instead of one per doubling.
    void Reserve(int count)
    {
        if (count <= m_growAt) return;
        int size = m_tableSize;
        while (size < (1 << 30) && static_cast<int>(static_cast<float>(size) * 0.6f) < count) size <<= 1;
        if (size > m_tableSize) Rebuild(size);
    }

    void Shrink()
    {
        int t = static_cast<int>(static_cast<float>(m_usedCount) * 1.6666666f);
        int s = 1 << N;
        while (s < t) s <<= 1;
        if (m_tableSize < s) return;
        Rebuild(s);
    }

    // Release every entry and start again at the same size.
    void Clear()
    {
        if (m_releaseHook) {
            for (int i = 0; i < m_tableSize; ++i)
                if (m_table[i].hash > 0) m_releaseHook(&m_table[i].k, &m_table[i]);
        }
        int size = m_tableSize;
        FreeTable(m_table, size);
        SetSize(size);
    }

    // Calls f(key, value&) for every used entry in table order; f must not insert or delete.
    template <class F>
    void ForEach(F&& f)
    {
        for (int i = 0; i < m_tableSize; ++i)
            if (m_table[i].hash > 0) f(m_table[i].k, m_table[i].v);
    }

private:
    // A large table comes straight from the kernel, already zero, where a zeroing allocator and a
    // clearing here would each write it over first, and in huge pages, so the entries spread
    // over it (a room's thousands of ids, say) do not fault page by page on the thread filling it
    // (a helper backing small pages ahead is outrun from the first entries, whose probes read
    // pages all over the table). Below a megabyte the kernel's round trip costs more than it
    // saves: every growth would map fresh pages, fault them in and unmap the old table (a
    // shootdown on every core the process ran on), where the allocator hands back blocks already
    // backed.
    static constexpr size_t kFreshTable = 1024 * 1024;
    static Element* AllocTable(int size)
    {
        const size_t bytes = sizeof(Element) * static_cast<size_t>(size);
        if (bytes >= kFreshTable) {
            void* p = Memory_AllocFreshBacked(bytes);
            if (!p) throw std::bad_alloc();
            return static_cast<Element*>(p);
        }
        void* p = ::operator new(bytes);
        std::memset(p, 0, bytes);
        return static_cast<Element*>(p);
    }
    static void FreeTable(Element* t, int size)
    {
        const size_t bytes = sizeof(Element) * static_cast<size_t>(size);
        if (bytes >= kFreshTable) Memory_FreeFreshBacked(t, bytes);
        else if (t) ::operator delete(static_cast<void*>(t));
    }

    void SetSize(int size)
    {
        m_table = AllocTable(size);
        m_tableSize = size;
        m_indexMask = size - 1;
        m_growAt = static_cast<int>(static_cast<float>(size) * 0.6f);
        m_usedCount = 0;
    }

    void Rebuild(int size)
    {
        Element* old = m_table;
        int oldSize = m_tableSize;
        SetSize(size);
        for (int i = 0; i < oldSize; ++i) {
            if (old[i].hash > 0) {
                ++m_usedCount;
                Place(old[i]);
            }
        }
        FreeTable(old, oldSize);
    }

    // Robin Hood placement of an item whose count was already taken.
    void Place(Element item)
    {
        int i = item.hash & m_indexMask;
        int d = 0;
        while (m_table[i].hash != 0) {
            int e = Displacement(i);
            if (e < d) {
                Element displaced = m_table[i];
                m_table[i] = item;
                item = displaced;
                d = e;
            } else if (m_table[i].hash == item.hash && e == d && CHashMapCompareKeys(m_table[i].k, item.k)) {
                if (m_releaseHook) m_releaseHook(&m_table[i].k, &m_table[i]);
                m_table[i] = item;
                --m_usedCount;
                return;
            }
            i = (i + 1) & m_indexMask;
            ++d;
        }
        m_table[i] = item;
    }
};
