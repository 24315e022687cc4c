#pragma once
// The script map: a fixed number of buckets chosen at creation, keys of any kind found with
// the structures' tolerance, iteration by bucket index then insertion order.
#include <cstdint>

#include "runner/core/value.h"

class DS_GCProxy;
template <class Key, class Value, int N>
class CHashMap;

struct CDS_MapNode {
    CDS_MapNode* prev;
    CDS_MapNode* next;
    // The next newer node of the same hash while the map keeps its hash index.
    CDS_MapNode* sameHash;
    uint32_t hash;
    RValue key;
    RValue value;
};

struct CDS_MapBucket {
    CDS_MapNode* first;
    CDS_MapNode* last;
};

// CRC-32 of the key's bytes (strings by text, references by address, numbers as a double), so
// that the real 3, the int32 3 and the int64 3 land together.
uint32_t DS_MapHash(const RValue* key);

class CDS_Map {
public:
    // Fewer than one bucket gets one: the store always exists.
    explicit CDS_Map(int buckets = 256);
    ~CDS_Map();
    CDS_Map(const CDS_Map&) = delete;
    CDS_Map& operator=(const CDS_Map&) = delete;

    int Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    int BucketCount() const { return m_bucketCount; }

    CDS_MapNode* Find(const RValue* key) const;
    bool Exists(const RValue* key) const { return Find(key) != nullptr; }
    // False, changing nothing, when the key is present.
    bool Add(const RValue* key, const RValue* value);
    // Native producers: a string key with the text when one is given, otherwise the real.
    bool Add(const char* key, double real, const char* text);
    // Checks the key's kind; a present key keeps its place. previous (when given) receives a
    // copy of the former value, or of the new one for a new key.
    void Set(const RValue* key, const RValue* value, RValue* previous = nullptr);
    // True when the key was present and its value replaced; otherwise adds.
    bool Replace(const RValue* key, const RValue* value);
    void Delete(const RValue* key);
    void Clear();
    void Assign(const CDS_Map* source);

    // Iteration order; the keys keep their nested flags, callers clear them.
    CDS_MapNode* FirstNode() const;
    CDS_MapNode* LastNode() const;
    CDS_MapNode* NextNode(const CDS_MapNode* node) const;
    CDS_MapNode* PrevNode(const CDS_MapNode* node) const;
    const RValue* FindFirst() const;
    const RValue* FindLast() const;
    const RValue* FindNext(const RValue* key) const;
    const RValue* FindPrevious(const RValue* key) const;

    // The text form; the caller owns the text (VXFree). Null for a map that writes no bytes.
    char* WriteToString() const;
    bool ReadFromString(const char* text);

    void MarkOnlyChildren4GC(uint32_t* bitmap, int bitCount);

    uint32_t m_stamp = 0;
    DS_GCProxy* m_pProxy = nullptr;

private:
    using HashIndex = CHashMap<uint32_t, CDS_MapNode*, 4>;

    // The key's node given its hash, so that an operation that may add hashes the key once.
    CDS_MapNode* Find(const RValue* key, uint32_t hash) const;
    void Append(uint32_t hash, const RValue* key, const RValue* value);
    void Unlink(CDS_MapNode* node);
    void IndexNode(CDS_MapNode* node);
    void BuildIndex();
    void DropIndex();
    void FreeAllNodes();
    void FreeNode(CDS_MapNode* node);
    void Store(RValue* dest, const RValue* src);
    bool ReadColonForm(const char* text);

    CDS_MapBucket* m_buckets;
    int32_t m_bucketCount;
    int32_t m_count = 0;
    // Full hash to the oldest node of that hash, made once the chains grow long (the bucket
    // count never grows, and the iteration order is the buckets'); null until then.
    HashIndex* m_index = nullptr;
};

void CDS_Map_Destroy(void* map);
