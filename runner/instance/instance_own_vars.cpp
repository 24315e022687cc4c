#include "runner/core/value.h"
#include "runner/instance/instance.h"

RValue* CInstance::OwnVarMiss(int id, bool create)
{
    if (m_slotValues && id >= 0 && static_cast<uint32_t>(id) < m_slotCapacity) return &m_slotValues[id];
    // Cells of this instance's variables were given back since the entries were filled: any of
    // them may name a dead cell.
    if (i_varCacheWord != m_mapWord) {
        for (int32_t& k : i_varCacheId) k = INSTANCE_VAR_CACHE_EMPTY;
        i_varCacheWord = m_mapWord;
    }
    RValue* cell = create ? InternalGetVXVar(id) : InternalReadVXVar(id);
    if (cell && id != INSTANCE_VAR_CACHE_EMPTY) {
        const unsigned slot = static_cast<unsigned>(id) & (INSTANCE_VAR_CACHE - 1);
        i_varCacheId[slot] = id;
        i_varCacheCell[slot] = cell;
    }
    return cell;
}
