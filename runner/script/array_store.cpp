#include "runner/script/array_store.h"

#include <cstring>

#include "runner/core/memory.h"
#include "runner/script/js_internal.h"

namespace {

// Capacity to n slots; the new slots are unset. Never shrinks below one allocated slot, so the
// store keeps its inline form (which marks it as an element store) when it is emptied.
void SetCapacity(VXObjectBase* store, uint32_t n)
{
    size_t bytes = sizeof(RValue) * (n ? n : 1);
    store->m_slotValues = static_cast<RValue*>(VXRealloc(store->m_slotValues, bytes));
    for (uint32_t i = store->m_slotCapacity; i < n; ++i) store->m_slotValues[i] = MakeUnset();
    store->m_slotCapacity = n;
}

}  // namespace

VXObjectBase* ArrayStore_New(uint32_t capacity)
{
    VXObjectBase* store = VXObjectBase::Alloc(capacity, VALUE_UNSET, OBJKIND_STRUCT, true);
    for (uint32_t i = 0; i < capacity; ++i) store->m_slotValues[i] = MakeUnset();
    store->m_slotCount = 0;
    return store;
}

RValue* ArrayStore_Element(VXObjectBase* store, uint32_t i)
{
    if (store == nullptr || i >= store->m_slotCount) return nullptr;
    if (store->m_slotValues != nullptr) return i < store->m_slotCapacity ? &store->m_slotValues[i] : nullptr;
    return store->InternalGetVXVar(int(i));
}

void ArrayStore_Resize(VXObjectBase* store, uint32_t n)
{
    if (store->m_slotValues == nullptr) return;
    for (uint32_t i = n; i < store->m_slotCapacity; ++i) FREE_RValue(&store->m_slotValues[i]);
    uint32_t oldLength = store->m_slotCount < n ? store->m_slotCount : n;
    if (n < store->m_slotCapacity) store->m_slotCapacity = n;
    SetCapacity(store, n);
    for (uint32_t i = oldLength; i < n; ++i) store->m_slotValues[i] = MakeUndefined();
    store->m_slotCount = n;
}

VXObjectBase* ArrayStore_Of(VXObjectBase* array)
{
    if (array == nullptr || !js::HasClass(array, "Array")) return nullptr;
    RValue* cell = array->InternalReadVXVar(1);
    if (cell == nullptr || !js::IsObject(*cell) || cell->pObj == nullptr) return nullptr;
    return cell->pObj->m_slotValues != nullptr ? cell->pObj : nullptr;
}

void SetArrayEntry(VXObjectBase* store, int index, RValue* value)
{
    if (index < 0 || store == nullptr || store->m_slotValues == nullptr) return;
    GCContextGuard ctx(store);
    const uint32_t i = uint32_t(index);
    if (i >= store->m_slotCapacity) {
        uint64_t grown = uint64_t(store->m_slotCapacity) * 3 / 2;
        SetCapacity(store, uint32_t(grown > i + 1ull ? grown : i + 1ull));
    }
    if (i >= store->m_slotCount) {
        for (uint32_t k = store->m_slotCount; k < i; ++k)
            if (js::IsUnset(store->m_slotValues[k])) store->m_slotValues[k] = MakeUndefined();
        store->m_slotCount = i + 1;
    }
    RValue* slot = &store->m_slotValues[i];
    js::StoreCell(slot, *value);
    slot->flags = ERV_Writable | ERV_Configurable;
}
