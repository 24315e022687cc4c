#include "runner/instance/int_hash.h"

#include "runner/core/memory.h"
#include "runner/instance/node_pool.h"

namespace {

// The nodes of every table; never destroyed, as tables may be cleared during static destruction.
CNodePool<Hash::Node>& Nodes()
{
    static auto* pool = new CNodePool<Hash::Node>;
    return *pool;
}

}  // namespace

// VXAlloc answers the buckets zeroed, every one empty.
Hash::Hash(int buckets, bool grows) : m_mask(buckets - 1), m_grows(grows)
{
    m_buckets = static_cast<Bucket*>(VXAlloc(sizeof(Bucket) * static_cast<size_t>(buckets)));
}

Hash::~Hash()
{
    Clear();
    VXFree(m_buckets);
}

void Hash::Rebucket(int newCount)
{
    const int oldCount = m_mask + 1;
    Bucket* old = m_buckets;
    m_buckets = static_cast<Bucket*>(VXAlloc(sizeof(Bucket) * static_cast<size_t>(newCount)));
    m_mask = newCount - 1;
    // Nodes of one key share an old bucket and a new one: taken in order, they keep their order.
    for (int i = 0; i < oldCount; ++i) {
        for (Node* n = old[i].head; n;) {
            Node* next = n->next;
            Bucket& b = m_buckets[static_cast<uint32_t>(n->key) & static_cast<uint32_t>(m_mask)];
            n->next = nullptr;
            n->prev = b.tail;
            (b.tail ? b.tail->next : b.head) = n;
            b.tail = n;
            n = next;
        }
    }
    VXFree(old);
}

void Hash::Reserve(int count)
{
    if (!m_grows) return;
    int buckets = m_mask + 1;
    // The same bound Insert keeps: fewer than two nodes a bucket before each insertion.
    while (buckets < (1 << 28) && 2 * buckets < count) buckets <<= 1;
    if (buckets > m_mask + 1) Rebucket(buckets);
}

void Hash::Insert(int32_t key, void* value)
{
    // Past two nodes a bucket on average, every lookup walks a chain that grows with the table.
    if (m_grows && m_count >= 2 * (m_mask + 1)) Rebucket(2 * (m_mask + 1));
    Node* n = Nodes().Take();
    Bucket& b = m_buckets[static_cast<uint32_t>(key) & static_cast<uint32_t>(m_mask)];
    n->key = key;
    n->value = value;
    n->next = nullptr;
    n->prev = b.tail;
    (b.tail ? b.tail->next : b.head) = n;
    b.tail = n;
    ++m_count;
}

void* Hash::Find(int32_t key) const
{
    const Bucket& b = m_buckets[static_cast<uint32_t>(key) & static_cast<uint32_t>(m_mask)];
    for (Node* n = b.head; n; n = n->next)
        if (n->key == key) return n->value;
    return nullptr;
}

void Hash::Unlink(Bucket& b, Node* n)
{
    (n->prev ? n->prev->next : b.head) = n->next;
    (n->next ? n->next->prev : b.tail) = n->prev;
    Nodes().Give(n);
    --m_count;
}

bool Hash::Delete(int32_t key)
{
    Bucket& b = m_buckets[static_cast<uint32_t>(key) & static_cast<uint32_t>(m_mask)];
    for (Node* n = b.head; n; n = n->next) {
        if (n->key != key) continue;
        Unlink(b, n);
        return true;
    }
    return false;
}

bool Hash::DeleteValue(int32_t key, const void* value)
{
    Bucket& b = m_buckets[static_cast<uint32_t>(key) & static_cast<uint32_t>(m_mask)];
    for (Node* n = b.head; n; n = n->next) {
        if (n->key != key || n->value != value) continue;
        Unlink(b, n);
        return true;
    }
    return false;
}

void Hash::Clear()
{
    for (int i = 0; i <= m_mask; ++i) {
        Node* n = m_buckets[i].head;
        while (n) {
            Node* next = n->next;
            Nodes().Give(n);
            n = next;
        }
        m_buckets[i].head = m_buckets[i].tail = nullptr;
    }
    m_count = 0;
}
