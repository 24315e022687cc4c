#include "runner/core/value.h"
#include "runner/core/value_pool.h"
#include "runner/instance/instance.h"

RValue* CInstance::OwnVarMiss(int id, bool create)
{
    if (m_slotValues && id >= 0 && static_cast<uint32_t>(id) < m_slotCapacity) return &m_slotValues[id];
    // A cell has been freed since the entries were filled: any of them may name a dead cell.
    const uint64_t epoch = RValue_CellEpoch();
    if (i_varCacheEpoch != epoch) {
        for (int32_t& k : i_varCacheId) k = INSTANCE_VAR_CACHE_EMPTY;
        i_varCacheEpoch = epoch;
    }
    RValue* cell = create ? InternalGetVXVar(id) : InternalReadVXVar(id);
    if (cell && id != INSTANCE_VAR_CACHE_EMPTY) {
        const unsigned slot = static_cast<unsigned>(id) & (INSTANCE_VAR_CACHE - 1);
        i_varCacheId[slot] = id;
        i_varCacheCell[slot] = cell;
    }
    return cell;
}
