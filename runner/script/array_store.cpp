// The least element store the object model needs; the Array object builds its full store on it.
#include "runner/script/array_store.h"

#include "runner/script/js_internal.h"

void SetArrayEntry(VXObjectBase* store, int index, RValue* value)
{
    if (index < 0) return;
    GCContextGuard ctx(store);
    js::StoreCell(store->InternalGetVXVar(index), *value);
    if (uint32_t(index) >= store->m_slotCount) store->m_slotCount = uint32_t(index) + 1;
    if (store->m_slotCount > store->m_slotCapacity) store->m_slotCapacity = store->m_slotCount;
}
