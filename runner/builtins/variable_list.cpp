/*
 * Keeps script values in four hash buckets, each a singly linked chain with the newest entry at
 * its head. A key can be a variable id, a name or another value; it fixes the hash, and the low
 * two bits of the hash pick the bucket, so the key must be set before an entry is added. Entries
 * are drawn from a free pool shared by all lists and go back there when removed or cleared. Saving
 * turns ids into names, and loading looks those names up again to get the ids of the running game.
 */
#include "runner/builtins/variable_list.h"

#include <cinttypes>
#include <cmath>
#include <cstring>
#include <memory>

#include "runner/builtins/math_builtins.h"
#include "runner/core/array.h"
#include "runner/core/checksum.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/memory.h"
#include "runner/core/serialise.h"
#include "runner/core/strings.h"
#include "runner/core/variable_names.h"
#include "runner/data/buffer.h"
#include "runner/data/compare.h"

bool (*g_pfnVariableErrorsOption)() = nullptr;

namespace {

// The pool is chained through m_pPoolNext, apart from the bucket link m_pNext. s_freeCount has to
// change together with this head, since PoolSize reports it without walking the chain.
RVariable* s_freeEntries = nullptr;
int s_freeCount = 0;

// The value a read of a missing variable gives when the game asks for variable errors: a
// number no script would compute by chance.
constexpr double kMissingVariable = 12345678.9;

// The id is its own hash, so Find(int) can pick the bucket from the id alone: id 10 goes to bucket
// 10 & 3 = 2. The unsigned cast gives negative ids a valid bucket too; -1 lands in bucket 3.
void SetKeyId(RVariable* e, int id)
{
    e->m_key = MakeInt32(id);
    e->m_hash = uint32_t(id);
}

// A null name is stored as an empty string. The hash must come from the same CRC that Find(const
// char*) uses, or the entry would be looked for in the wrong bucket.
void SetKeyName(RVariable* e, const char* name)
{
    VXCreateString(&e->m_key, name ? name : "");
    e->m_hash = CalcCRC_string(name ? name : "");
}

void SetKeyValue(RVariable* e, const RValue& key)
{
    COPY_RValue(&e->m_key, &key);
    e->m_hash = HASH_RValue(&key);
}

// Links are not copied: the copy belongs to no bucket until Add is called on it.
void CopyEntry(RVariable* e, const RVariable& other)
{
    COPY_RValue(&e->m_key, &other.m_key);
    COPY_RValue(&e->m_value, &other.m_value);
    e->m_hash = other.m_hash;
}

// Takes a pooled entry if there is one and resets its links and value. The key is left as Release
// freed it, so each Alloc sets the key and hash right after this call.
RVariable* Fresh()
{
    RVariable* e = s_freeEntries;
    if (!e) return new RVariable();
    s_freeEntries = e->m_pPoolNext;
    --s_freeCount;
    e->m_pPoolNext = nullptr;
    e->m_pNext = nullptr;
    e->m_value = MakeReal(0.0);
    return e;
}

// Drops what the key and value hold but keeps the entry's memory, so the destructor and both Free
// overloads can share it.
void Release(RVariable* e)
{
    FREE_RValue(&e->m_key);
    FREE_RValue(&e->m_value);
    e->m_pNext = nullptr;
}

const char* NameOfId(int id)
{
    const char* name = Code_Variable_Find_Name(nullptr, -1, id);
    return name ? name : "<unknown>";
}

void WriteInt(IBuffer* buffer, int n)
{
    FREE_RValue(&buffer->scratch);
    buffer->scratch = MakeReal(n);
    buffer->Write(eBuffer_S32, &buffer->scratch);
}

}  // namespace

RVariable::RVariable(int id) { SetKeyId(this, id); }
RVariable::RVariable(const char* name) { SetKeyName(this, name); }
RVariable::RVariable(const RValue& key) { SetKeyValue(this, key); }
RVariable::RVariable(const RVariable& other) { CopyEntry(this, other); }
RVariable::RVariable(const RValue& key, const RValue& value)
{
    SetKeyValue(this, key);
    COPY_RValue(&m_value, &value);
}
RVariable::~RVariable() { Release(this); }

RVariable* CVariableList::Alloc(int id)
{
    RVariable* e = Fresh();
    SetKeyId(e, id);
    return e;
}

RVariable* CVariableList::Alloc(const char* name)
{
    RVariable* e = Fresh();
    SetKeyName(e, name);
    return e;
}

RVariable* CVariableList::Alloc(const RValue& key)
{
    RVariable* e = Fresh();
    SetKeyValue(e, key);
    return e;
}

RVariable* CVariableList::Alloc(const RVariable* other)
{
    RVariable* e = Fresh();
    CopyEntry(e, *other);
    return e;
}

void CVariableList::Free(RVariable* entry)
{
    if (!entry) return;
    Release(entry);
    entry->m_pPoolNext = s_freeEntries;
    s_freeEntries = entry;
    ++s_freeCount;
}

// New entries go to the head, so the tail is set only when the chain is empty and then stays
// right: freeing a, b, c gives c, b, a with a as the tail. These entries are not counted in
// s_freeCount.
void CVariableList::Free(RVariable* entry, RVariable** head, RVariable** tail)
{
    if (!entry) return;
    Release(entry);
    if (!*head && tail) *tail = entry;
    entry->m_pPoolNext = *head;
    *head = entry;
}

int CVariableList::PoolSize() { return s_freeCount; }

// Duplicates are not checked for. A second entry with an equal key goes in front of the first and
// hides it from Find. The entry must not be in a list already, because its m_pNext is overwritten.
void CVariableList::Add(RVariable* entry)
{
    RVariable*& bucket = m_buckets[entry->m_hash & 3];
    entry->m_pNext = bucket;
    bucket = entry;
    ++m_count;
}

// The kind is tested before v32 is read, since a name or another value can share the bucket.
RVariable* CVariableList::Find(int id) const
{
    for (RVariable* e = m_buckets[uint32_t(id) & 3]; e; e = e->m_pNext)
        if (e->IsIdKey() && e->m_key.v32 == id) return e;
    return nullptr;
}

RVariable* CVariableList::Find(const char* name) const
{
    if (!name) return nullptr;
    const uint32_t hash = CalcCRC_string(name);
    for (RVariable* e = m_buckets[hash & 3]; e; e = e->m_pNext) {
        // The full hash rejects most other names cheaply; the text comparison then settles CRC
        // collisions.
        if (e->m_hash != hash || !e->IsNameKey()) continue;
        const char* text = VXStringText(&e->m_key);
        if (text && std::strcmp(text, name) == 0) return e;
    }
    return nullptr;
}

RVariable* CVariableList::Find(const RValue& key) const
{
    const uint32_t hash = HASH_RValue(&key);
    for (RVariable* e = m_buckets[hash & 3]; e; e = e->m_pNext)
        if (e->m_hash == hash && VXCompareVal(&e->m_key, &key, g_KVLMathEpsilon, false) == 0) return e;
    return nullptr;
}

RVariable* CVariableList::Init(int id)
{
    RVariable* e = Find(id);
    if (e) return e;
    e = Alloc(id);
    Add(e);
    return e;
}

void CVariableList::SetVar(int id, int index, RValue* value)
{
    RVariable* e = Init(id);
    SET_RValue(&e->m_value, value, nullptr, index);
}

// A missing variable is not created. With variable errors off it reads as 0 and counts as success;
// with them on, the marker number is returned along with false.
bool CVariableList::GetVar(int id, int index, RValue* result)
{
    RVariable* e = Find(id);
    if (!e) {
        FREE_RValue(result);
        const bool strict = g_pfnVariableErrorsOption && g_pfnVariableErrorsOption();
        *result = MakeReal(strict ? kMissingVariable : 0.0);
        return !strict;
    }
    return GET_RValue(result, &e->m_value, nullptr, index, false, false);
}

void CVariableList::Remove(RVariable* entry)
{
    if (!entry) return;
    // The entry is matched by address, not by key, so one that is not in this list is left alone.
    // Walking the links rather than the entries lets the head of a bucket be removed like any
    // other.
    for (RVariable** link = &m_buckets[entry->m_hash & 3]; *link; link = &(*link)->m_pNext) {
        if (*link != entry) continue;
        *link = entry->m_pNext;
        Free(entry);
        --m_count;
        return;
    }
}

void CVariableList::Clear()
{
    for (RVariable*& bucket : m_buckets) {
        while (RVariable* e = bucket) {
            // The bucket moves on before Free, which clears the entry's m_pNext.
            bucket = e->m_pNext;
            Free(e);
        }
    }
    m_count = 0;
}

void CVariableList::Clear(RVariable** head, RVariable** tail)
{
    for (RVariable*& bucket : m_buckets) {
        while (RVariable* e = bucket) {
            bucket = e->m_pNext;
            Free(e, head, tail);
        }
    }
    m_count = 0;
}

void CVariableList::Assign(const CVariableList& other)
{
    // Clearing first would empty the source if a list were assigned to itself.
    if (&other == this) return;
    Clear();
    for (RVariable* bucket : other.m_buckets)
        for (RVariable* e = bucket; e; e = e->m_pNext) Add(Alloc(e));
}

CVariableList::~CVariableList() { Clear(); }

void FreeRange(CVariableList* list)
{
    if (list) list->Clear();
}

void FreeRange(CVariableList* list, RVariable** head, RVariable** tail)
{
    if (list) list->Clear(head, tail);
}

// The stored form names each variable, so a list saved by one build of a game loads into
// another whose ids differ. Entries keyed by a name are saved under that name; entries keyed by
// any other value have no name to save and are left out.
void CVariableList::Serialise(IBuffer* buffer) const
{
    // The count comes first and drives the loading loop, so this pass must select exactly the
    // entries that the writing pass below does.
    int count = 0;
    for (RVariable* bucket : m_buckets)
        for (RVariable* e = bucket; e; e = e->m_pNext)
            if (e->IsIdKey() || e->IsNameKey()) ++count;
    WriteInt(buffer, count);
    for (RVariable* bucket : m_buckets) {
        for (RVariable* e = bucket; e; e = e->m_pNext) {
            if (e->IsIdKey()) buffer->Write(NameOfId(e->m_key.v32));
            else if (e->IsNameKey()) buffer->Write(VXStringText(&e->m_key) ? VXStringText(&e->m_key) : "");
            else continue;
            RValue_Serialise(&e->m_value, buffer);
        }
    }
}

// Replaces the contents of the list. Each entry comes back keyed by id, even one that was saved
// from a name key. If a read fails part way, the entries loaded before it stay.
void CVariableList::DeSerialise(IBuffer* buffer)
{
    Clear();
    FREE_RValue(&buffer->scratch);
    if (buffer->Read(eBuffer_S32, &buffer->scratch) != 0) return;
    const int count = VXGetInt32(&buffer->scratch, 0);
    for (int i = 0; i < count; ++i) {
        // The value read may raise; the name text goes either way.
        std::unique_ptr<char, void (*)(char*)> name(buffer->ReadString(), [](char* p) { VXFree(p); });
        if (!name) return;
        const int id = Variable_FindNameNoAlloc(name.get());
        if (id < 0) {
            dbg_csol->Output("WARNING: Load game failed to find variable \"%s\"\n", name.get());
            // The value of an unknown name still has to be read, or the next name would be read
            // from the middle of it.
            RValue skipped = MakeUndefined();
            const bool read = RValue_DeSerialise(&skipped, buffer);
            FREE_RValue(&skipped);
            if (!read) return;
            continue;
        }
        // Until Add takes it, the entry is held by a pointer that returns it to the pool on an
        // early exit.
        std::unique_ptr<RVariable, void (*)(RVariable*)> e(Alloc(id), [](RVariable* p) { Free(p); });
        FREE_RValue(&e->m_value);
        if (!RValue_DeSerialise(&e->m_value, buffer)) return;
        Add(e.release());
    }
}

void CVariableList::Dump(tagIConsole* console) const
{
    for (RVariable* bucket : m_buckets)
        for (RVariable* e = bucket; e; e = e->m_pNext) OutputVariable(console, e);
}

void OutputVariable(tagIConsole* console, const RVariable* entry)
{
    if (!console || !entry) return;
    if (entry->IsNameKey()) {
        const char* text = VXStringText(&entry->m_key);
        if (text && *text) console->Output("%s = ", text);
        else console->Output("NULL = ");
    } else {
        // A key that is neither id nor name is printed through its integer conversion.
        const int id = entry->IsIdKey() ? entry->m_key.v32 : INT32_RValue(&entry->m_key);
        console->Output("%s(%d) = ", NameOfId(id), id);
    }
    OutputValue(console, &entry->m_value);
    console->Output("\n");
}
