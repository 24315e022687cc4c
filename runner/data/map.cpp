/*
 * Stores key/value pairs in bucket chains and, once the chains grow long, in a second index by
 * full hash. A lookup hashes the key with DS_MapHash, narrows to a bucket or a same-hash list, and
 * then compares keys, so a hash match alone never decides. New pairs go in through Append and
 * leave through Unlink and then FreeNode; these keep chains, count and index in step. Iteration
 * follows the buckets, so its order is not plain insertion order. The text readers empty the map
 * before they fill it again.
 */
#include "runner/data/map.h"

#include <cstring>

#include "runner/core/checksum.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/hash_map.h"
#include "runner/core/memory.h"
#include "runner/core/ref_string.h"
#include "runner/core/stream.h"
#include "runner/data/compare.h"
#include "runner/data/ds_handles.h"
#include "runner/data/ds_values.h"
#include "runner/data/gc_proxy.h"

uint32_t DS_MapHash(const RValue* key)
{
    switch (KIND_RValue(key)) {
    case VALUE_STRING: {
        const char* text = key->pRefString ? key->pRefString->get() : nullptr;
        return CalcCRC_string(text);
    }
    // These kinds hash by the 8 bytes of their 64-bit field, not by what they refer to, so a later
    // change to an array's contents does not move its entry.
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_VEC3:
    case VALUE_OBJECT:
    case VALUE_VEC4:
    case VALUE_MATRIX:
    case VALUE_ACCESSOR:
        return CalcCRC(&key->v64, 8);
    case VALUE_UNDEFINED:
    case VALUE_UNSET:
        return 0;
    default: {
        double d;
        switch (KIND_RValue(key)) {
        case VALUE_REAL:
        case VALUE_BOOL:
            d = key->val;
            break;
        case VALUE_INT32:
            d = (double)key->v32;
            break;
        case VALUE_INT64:
        case VALUE_ITERATOR:
            // Above 2^53 neighbouring integers can round to one double: 9007199254740993 hashes as
            // 9007199254740992. Such keys share a hash, and the comparison in Find has to tell
            // them apart.
            d = (double)key->v64;
            break;
        default:
            // Kinds without a case of their own hash like the real 0.
            d = 0.0;
            break;
        }
        uint8_t bytes[8];
        memcpy(bytes, &d, 8);
        return CalcCRC(bytes, 8);
    }
    }
}

CDS_Map::CDS_Map(int buckets)
{
    m_bucketCount = buckets < 1 ? 1 : buckets;
    m_buckets = (CDS_MapBucket*)VXAlloc(sizeof(CDS_MapBucket) * (size_t)m_bucketCount);
    // Zero bytes make first and last null, which is how an empty chain is recognised.
    memset(m_buckets, 0, sizeof(CDS_MapBucket) * (size_t)m_bucketCount);
}

CDS_Map::~CDS_Map()
{
    // The nodes are reached through the buckets, so they must be freed before the bucket array is.
    Clear();
    VXFree(m_buckets);
}

// The pointer must really be a CDS_Map, since the cast checks nothing. Null does nothing, as
// delete ignores it.
void CDS_Map_Destroy(void* map) { delete static_cast<CDS_Map*>(map); }

void CDS_Map::Store(RValue* dest, const RValue* src) { DS_StoreCopy(m_pProxy, DS_TYPE_MAP, this, dest, src); }

// Chains longer than this on average are worth an index: a miss walks the whole chain.
constexpr int kIndexedChain = 4;

CDS_MapNode* CDS_Map::Find(const RValue* key) const { return Find(key, DS_MapHash(key)); }

// The hash must be DS_MapHash of the same key. The tolerance of the comparison applies only among
// nodes of that exact hash, so two reals that differ slightly but hash apart stay separate
// entries.
CDS_MapNode* CDS_Map::Find(const RValue* key, uint32_t h) const
{
    if (m_index) {
        // The same-hash list runs oldest first, as the chain does, so the same node matches.
        CDS_MapNode* const* head = m_index->Find(h);
        for (CDS_MapNode* n = head ? *head : nullptr; n; n = n->sameHash)
            if (VXCompareVal(&n->key, key, theprec, false) == 0) return n;
        return nullptr;
    }
    // The mask picks the bucket: with 256 buckets, hash 0x1234 gives 0x1234 & 0xFF = 0x34. A
    // bucket mixes different hashes, so the stored hash is tested first and spares most of the
    // full comparisons.
    for (CDS_MapNode* n = m_buckets[h & (uint32_t)(m_bucketCount - 1)].first; n; n = n->next)
        if (n->hash == h && VXCompareVal(&n->key, key, theprec, false) == 0) return n;
    return nullptr;
}

// Adds the node at the tail of its same-hash list, so the node must be newer than those already
// indexed. Putting it at the head would make Find return a different entry once the index exists.
void CDS_Map::IndexNode(CDS_MapNode* node)
{
    node->sameHash = nullptr;
    CDS_MapNode** head = m_index->Find(node->hash);
    if (!head) {
        m_index->Insert(node->hash, node);
        return;
    }
    CDS_MapNode* tail = *head;
    while (tail->sameHash) tail = tail->sameHash;
    tail->sameHash = node;
}

void CDS_Map::BuildIndex()
{
    m_index = new HashIndex();
    m_index->Reserve(m_count);
    // Nodes of one hash share a bucket and lie there in insertion order, so this walk hands them
    // to IndexNode oldest first.
    for (CDS_MapNode* n = FirstNode(); n; n = NextNode(n)) IndexNode(n);
}

void CDS_Map::DropIndex()
{
    delete m_index;
    m_index = nullptr;
}

// Links a new node at the end of its bucket without looking for an equal key; callers that want
// unique keys must call Find first.
void CDS_Map::Append(uint32_t hash, const RValue* key, const RValue* value)
{
    CDS_MapNode* n = new CDS_MapNode;
    n->sameHash = nullptr;
    n->hash = hash;
    // Both fields become valid empty values before Store writes to them, because new leaves the
    // node's plain fields unset.
    n->key = MakeUndefined();
    n->value = MakeUndefined();
    Store(&n->key, key);
    Store(&n->value, value);
    CDS_MapBucket& b = m_buckets[hash & (uint32_t)(m_bucketCount - 1)];
    n->next = nullptr;
    n->prev = b.last;
    if (b.last) b.last->next = n;
    else b.first = n;
    b.last = n;
    ++m_count;
    if (m_index) IndexNode(n);
    else if (m_count > kIndexedChain * m_bucketCount) BuildIndex();
}

// Takes the node out of its chain and the index but does not free it. It relies on the node's hash
// and links, so it has to run before FreeNode.
void CDS_Map::Unlink(CDS_MapNode* node)
{
    CDS_MapBucket& b = m_buckets[node->hash & (uint32_t)(m_bucketCount - 1)];
    if (node->prev) node->prev->next = node->next;
    else b.first = node->next;
    if (node->next) node->next->prev = node->prev;
    else b.last = node->prev;
    --m_count;
    if (!m_index) return;
    CDS_MapNode** head = m_index->Find(node->hash);
    if (!head) return;
    // head points at the index's own slot, so writing through it promotes the next node of that
    // hash. When there is none the hash itself is removed, or the index would keep a pointer to a
    // node about to be freed.
    if (*head == node) {
        if (node->sameHash) *head = node->sameHash;
        else m_index->Delete(node->hash);
        return;
    }
    for (CDS_MapNode* p = *head; p; p = p->sameHash) {
        if (p->sameHash == node) {
            p->sameHash = node->sameHash;
            return;
        }
    }
}

void CDS_Map::FreeNode(CDS_MapNode* node)
{
    FREE_RValue(&node->key);
    FREE_RValue(&node->value);
    delete node;
}

bool CDS_Map::Add(const RValue* key, const RValue* value)
{
    const uint32_t h = DS_MapHash(key);
    if (Find(key, h)) return false;
    Append(h, key, value);
    return true;
}

// Only Set applies this test; Add and Replace take other kinds as well.
static bool LegalKeyKind(uint32_t k)
{
    switch (k) {
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_UNDEFINED:
    case VALUE_OBJECT:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
        return true;
    default:
        return false;
    }
}

void CDS_Map::Set(const RValue* key, const RValue* value, RValue* previous)
{
    if (!LegalKeyKind(KIND_RValue(key))) VXError("Illegal key type for ds_map");
    const uint32_t h = DS_MapHash(key);
    CDS_MapNode* n = Find(key, h);
    if (!n) {
        if (previous) COPY_RValue(previous, value);
        Append(h, key, value);
        return;
    }
    // The key takes the latest kind given; the entry keeps its place in the iteration.
    RValue oldKey = n->key;
    // The old key is held in a local and the slot emptied, so Store cannot disturb it; it is freed
    // only after the new key is in place. The stored hash stays valid because Find matched on the
    // same hash, so the node needs no relinking.
    n->key = MakeUndefined();
    Store(&n->key, key);
    FREE_RValue(&oldKey);
    RValue oldValue = n->value;
    n->value = MakeUndefined();
    Store(&n->value, value);
    if (previous) {
        *previous = oldValue;
        // The value leaves the map here, so the flags that belong to stored values are stripped.
        // Ownership passes to previous, which is why this branch does not free the old value.
        previous->kind &= ~DS_FLAGS;
    } else {
        FREE_RValue(&oldValue);
    }
}

// Unlike Set, this leaves the stored key as it is and changes only the value.
bool CDS_Map::Replace(const RValue* key, const RValue* value)
{
    const uint32_t h = DS_MapHash(key);
    CDS_MapNode* n = Find(key, h);
    if (!n) {
        Append(h, key, value);
        return false;
    }
    RValue oldValue = n->value;
    n->value = MakeUndefined();
    Store(&n->value, value);
    FREE_RValue(&oldValue);
    return true;
}

void CDS_Map::Delete(const RValue* key)
{
    // Keys are compared, not only hashes: a collision must never remove another entry.
    CDS_MapNode* n = Find(key);
    if (!n) return;
    Unlink(n);
    FreeNode(n);
}

void CDS_Map::FreeAllNodes()
{
    // The index holds bare node pointers, so it goes before the nodes do.
    DropIndex();
    for (int i = 0; i < m_bucketCount; ++i) {
        CDS_MapNode* n = m_buckets[i].first;
        // The chain is detached before its nodes are freed, so the bucket never points at freed
        // memory.
        m_buckets[i].first = m_buckets[i].last = nullptr;
        while (n) {
            CDS_MapNode* next = n->next;
            FreeNode(n);
            n = next;
        }
    }
    m_count = 0;
}

void CDS_Map::Clear()
{
    FreeAllNodes();
    DS_ProxyDetach(m_pProxy);
}

void CDS_Map::Assign(const CDS_Map* source)
{
    if (source == this) return;
    FreeAllNodes();
    // Nodes are freed without detaching this map's own proxy, and one is ensured when the source
    // has one. This comes before the copying because Append passes the proxy on through Store.
    if (source->m_pProxy) DS_ProxyEnsure(m_pProxy, DS_TYPE_MAP, this);
    for (CDS_MapNode* n = source->FirstNode(); n; n = source->NextNode(n)) Append(n->hash, &n->key, &n->value);
}

// Finds the start of the first non-empty bucket. With 256 buckets, a key of hash 0x105 added first
// sits in bucket 5, so a later key of hash 0x002 in bucket 2 is still visited before it.
CDS_MapNode* CDS_Map::FirstNode() const
{
    for (int i = 0; i < m_bucketCount; ++i)
        if (m_buckets[i].first) return m_buckets[i].first;
    return nullptr;
}

CDS_MapNode* CDS_Map::LastNode() const
{
    for (int i = m_bucketCount - 1; i >= 0; --i)
        if (m_buckets[i].last) return m_buckets[i].last;
    return nullptr;
}

// Stays in the chain while it can, then resumes at the bucket after the one the node's hash
// selects. The node must still be linked and alive, so a loop that deletes has to fetch the next
// node first.
CDS_MapNode* CDS_Map::NextNode(const CDS_MapNode* node) const
{
    if (node->next) return node->next;
    for (int i = (int)(node->hash & (uint32_t)(m_bucketCount - 1)) + 1; i < m_bucketCount; ++i)
        if (m_buckets[i].first) return m_buckets[i].first;
    return nullptr;
}

CDS_MapNode* CDS_Map::PrevNode(const CDS_MapNode* node) const
{
    if (node->prev) return node->prev;
    for (int i = (int)(node->hash & (uint32_t)(m_bucketCount - 1)) - 1; i >= 0; --i)
        if (m_buckets[i].last) return m_buckets[i].last;
    return nullptr;
}

// The pointer leads into the node itself and is good only while that entry exists.
const RValue* CDS_Map::FindFirst() const
{
    CDS_MapNode* n = FirstNode();
    return n ? &n->key : nullptr;
}

const RValue* CDS_Map::FindLast() const
{
    CDS_MapNode* n = LastNode();
    return n ? &n->key : nullptr;
}

// Whether every key that compares equal to this one hashes as it does: a string of text that no
// number or truth value reads from equals only a string of the same text. The keys of a hash lie
// in one bucket in insertion order, so the hashed find meets the first of them in iteration
// order, as the scan does, without walking the whole map.
static bool EqualsOnlyItsText(const RValue* key)
{
    if (KIND_RValue(key) != VALUE_STRING || !key->pRefString) return false;
    const char* text = key->pRefString->get();
    if (!text || !*text) return false;
    bool failed = false;
    // One successful conversion is enough to refuse the shortcut: "12" reads as a number, so it
    // may equal a numeric key that hashes elsewhere, and the whole map must be scanned.
    ConvertStringToDouble(text, false, &failed);
    if (!failed) return false;
    ConvertStringToInt64(text, false, &failed);
    if (!failed) return false;
    ConvertStringToBool(text, false, &failed);
    return failed;
}

// The first entry in iteration order whose key equals the given one, by comparison alone.
static CDS_MapNode* ScanFor(const CDS_Map* map, const RValue* key)
{
    if (EqualsOnlyItsText(key)) return map->Find(key);
    for (CDS_MapNode* n = map->FirstNode(); n; n = map->NextNode(n))
        if (VXCompareVal(&n->key, key, theprec, false) == 0) return n;
    return nullptr;
}

// Null means either that the key is absent or that it is the last one; the result does not tell
// which.
const RValue* CDS_Map::FindNext(const RValue* key) const
{
    CDS_MapNode* n = ScanFor(this, key);
    if (!n) return nullptr;
    n = NextNode(n);
    return n ? &n->key : nullptr;
}

const RValue* CDS_Map::FindPrevious(const RValue* key) const
{
    CDS_MapNode* n = ScanFor(this, key);
    if (!n) return nullptr;
    n = PrevNode(n);
    return n ? &n->key : nullptr;
}

char* CDS_Map::WriteToString() const
{
    CStream s(0);
    // The reader depends on this order: the leading number, the count, then each key directly
    // followed by its value.
    s.WriteInteger(403);
    s.WriteInteger(m_count);
    for (CDS_MapNode* n = FirstNode(); n; n = NextNode(n)) {
        WriteValue(&s, &n->key);
        WriteValue(&s, &n->value);
    }
    return DS_StreamText(&s);
}

bool CDS_Map::ReadFromString(const char* text)
{
    // Emptying comes first, so even a null or too short text leaves the map empty.
    Clear();
    if (!text || !text[0] || !text[1]) return false;
    // A ':' is not a hex digit, so as the second character it marks the colon form.
    if (text[1] == ':') return ReadColonForm(text);
    CStream s(0);
    s.ConvertFromString(text);
    const int mode = DS_ReadMode(&s, 400, false);
    if (mode < 0) return false;
    int32_t count = s.ReadInteger();
    // Every pair takes at least its two kind words, so a larger count is a damaged text.
    if (count < 0 || (int64_t)count > s.Remaining() / 8) return false;
    RValue key = MakeUndefined();
    RValue value = MakeUndefined();
    for (int32_t i = 0; i < count; ++i) {
        // A pair that fails part way discards everything read so far, so the caller gets a whole
        // map or an empty one.
        if (!ReadValue(&key, &s, mode) || !ReadValue(&value, &s, mode)) {
            FREE_RValue(&key);
            FREE_RValue(&value);
            Clear();
            return false;
        }
        // When the text repeats a key, Add refuses the later pair and the first one stays.
        Add(&key, &value);
        FREE_RValue(&key);
        FREE_RValue(&value);
    }
    return true;
}

namespace {

// A field runs up to the first NUL, ',' or ':'.
const char* FieldEnd(const char* p)
{
    while (*p && *p != ',' && *p != ':') ++p;
    return p;
}

RValue StringField(const char* p, const char* end)
{
    // Counts whole hex pairs first so that the buffer fits exactly. "48690" has two, 48 and 69,
    // and gives "Hi"; the lone last digit is dropped.
    size_t pairs = 0;
    while (p + 2 * pairs + 1 < end && CStream::isHexdigit((unsigned char)p[2 * pairs]) &&
           CStream::isHexdigit((unsigned char)p[2 * pairs + 1]))
        ++pairs;
    char* text = (char*)VXAlloc(pairs + 1);
    for (size_t i = 0; i < pairs; ++i)
        text[i] = (char)((CStream::Hex2Int(p[2 * i]) << 4) | CStream::Hex2Int(p[2 * i + 1]));
    text[pairs] = 0;
    RValue v = DS_MakeString(text);
    VXFree(text);
    return v;
}

// Up to 16 digits, the most significant byte first; digits beyond 16 and a lone last digit are
// ignored, and bytes not given are 0.
RValue RealField(const char* p, const char* end)
{
    uint64_t bits = 0;
    int byte = 0;
    while (byte < 8 && p + 1 < end && CStream::isHexdigit((unsigned char)p[0]) &&
           CStream::isHexdigit((unsigned char)p[1])) {
        uint64_t b = (uint64_t)((CStream::Hex2Int(p[0]) << 4) | CStream::Hex2Int(p[1]));
        // For "3FF0" the byte 3F is shifted by 56 and F0 by 48, giving 0x3FF0000000000000, the
        // real 1.
        bits |= b << (8 * (7 - byte));
        ++byte;
        p += 2;
    }
    double d;
    memcpy(&d, &bits, 8);
    return MakeReal(d);
}

}  // namespace

bool CDS_Map::ReadColonForm(const char* text)
{
    const char* p = text;
    while (*p) {
        // The low two bits of the character tell the kinds: '0' is two reals, '1' a string key,
        // '2' a string value, '3' both strings. So "1:6162:3FF0," yields the key "ab" with the
        // real 1.
        int flag = *p++ & 3;
        if (!*p) break;
        ++p;  // separator
        const char* keyEnd = FieldEnd(p);
        RValue key = (flag & 1) ? StringField(p, keyEnd) : RealField(p, keyEnd);
        p = keyEnd;
        // A key with no value after it is dropped and ends the reading; the pairs before it are
        // kept.
        if (!*p) {
            FREE_RValue(&key);
            break;
        }
        ++p;  // separator
        const char* valueEnd = FieldEnd(p);
        RValue value = (flag & 2) ? StringField(p, valueEnd) : RealField(p, valueEnd);
        p = valueEnd;
        // There is no lookup here, so a repeated key makes a second entry, and Find meets the
        // earlier one.
        Append(DS_MapHash(&key), &key, &value);
        FREE_RValue(&key);
        FREE_RValue(&value);
        if (!*p) break;
        ++p;  // separator
    }
    return true;
}

void CDS_Map::MarkOnlyChildren4GC(uint32_t* bitmap, int bitCount)
{
    // Keys are marked as well as values, since a key can itself be an array or object.
    for (CDS_MapNode* n = FirstNode(); n; n = NextNode(n)) {
        DS_MarkValue(&n->key, bitmap, bitCount);
        DS_MarkValue(&n->value, bitmap, bitCount);
    }
}
