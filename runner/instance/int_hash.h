// Chained hash table keyed by a 32-bit integer: bucket = key AND (buckets - 1), each bucket a
// doubly linked list appended at the tail, so a lookup finds the first node with the key. The
// object table and the instance id table use it; the value is untyped to keep the header light.
#pragma once

#include <cstdint>

class Hash {
public:
    struct Node {
        Node* prev;
        Node* next;
        int32_t key;
        void* value;
    };
    struct Bucket {
        Node* head;
        Node* tail;
    };

    // A power of two. A growing table doubles its buckets once it holds twice as many nodes as
    // buckets, keeping the order of nodes of the same key; a fixed one keeps its bucket order
    // for walks over BucketAt.
    explicit Hash(int buckets, bool grows = false);
    ~Hash();
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;

    void Insert(int32_t key, void* value);
    void* Find(int32_t key) const;
    // Removes the first node with the key; false when there is none.
    bool Delete(int32_t key);
    // Removes the first node with the key and that value.
    bool DeleteValue(int32_t key, const void* value);
    void Clear();
    // A growing table takes its buckets for `count` nodes at once, so filling it up to that many
    // rehashes nothing on the way; a fixed one is left as it is.
    void Reserve(int count);

    int BucketCount() const { return m_mask + 1; }
    const Bucket& BucketAt(int i) const { return m_buckets[i]; }
    int Count() const { return m_count; }

private:
    void Unlink(Bucket& b, Node* n);
    void Rebucket(int buckets);

    Bucket* m_buckets;
    int m_mask;
    int m_count = 0;
    bool m_grows;
};
