// A small keyed container of script values, found by variable id, by name or by any key value,
// and the readable text of one value that instance dumps and list dumps print.
#pragma once

#include <cstdint>

#include "runner/core/value.h"
#include "runner/core/value_dump.h"

class IBuffer;
class tagIConsole;

struct RVariable {
    RVariable* m_pNext = nullptr;  // the next entry of the same bucket
    RVariable* m_pPoolNext = nullptr;  // the next free entry of the shared pool
    RValue m_key = MakeUndefined();
    RValue m_value = MakeReal(0.0);
    uint32_t m_hash = 0;

    RVariable() = default;
    explicit RVariable(int id);
    explicit RVariable(const char* name);
    explicit RVariable(const RValue& key);
    explicit RVariable(const RVariable& other);
    RVariable(const RValue& key, const RValue& value);
    RVariable& operator=(const RVariable&) = delete;
    ~RVariable();

    bool IsIdKey() const { return KIND_RValue(&m_key) == VALUE_INT32; }
    bool IsNameKey() const { return KIND_RValue(&m_key) == VALUE_STRING; }
};

class CVariableList {
public:
    static constexpr int kBuckets = 4;

    CVariableList() = default;
    CVariableList(const CVariableList&) = delete;
    CVariableList& operator=(const CVariableList&) = delete;
    virtual ~CVariableList();

    // Entries come from the shared pool first; a freed entry goes back to it, never to the
    // memory manager, so a game that fills and clears lists keeps reusing the same entries.
    static RVariable* Alloc(int id);
    static RVariable* Alloc(const char* name);
    static RVariable* Alloc(const RValue& key);
    static RVariable* Alloc(const RVariable* other);
    static void Free(RVariable* entry);
    // Frees onto a chain the caller holds instead of the shared pool.
    static void Free(RVariable* entry, RVariable** head, RVariable** tail);
    static int PoolSize();

    void Add(RVariable* entry);
    RVariable* Find(int id) const;
    RVariable* Find(const char* name) const;
    RVariable* Find(const RValue& key) const;
    bool Exists(int id) const { return Find(id) != nullptr; }
    RVariable* Init(int id);
    void SetVar(int id, int index, RValue* value);
    bool GetVar(int id, int index, RValue* result);
    void Remove(RVariable* entry);
    void Clear();
    void Clear(RVariable** head, RVariable** tail);
    void Assign(const CVariableList& other);

    void Serialise(IBuffer* buffer) const;
    void DeSerialise(IBuffer* buffer);
    void Dump(tagIConsole* console) const;

    int Count() const { return m_count; }
    RVariable* Bucket(int i) const { return m_buckets[i]; }

private:
    RVariable* m_buckets[kBuckets] = {};
    int m_count = 0;
};

void FreeRange(CVariableList* list);
void FreeRange(CVariableList* list, RVariable** head, RVariable** tail);

void OutputVariable(tagIConsole* console, const RVariable* entry);

// Whether reading a variable a list does not hold is an error (the game's option); unset, it
// is not. Installed by the runner's module table.
extern bool (*g_pfnVariableErrorsOption)();
