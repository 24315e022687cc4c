#include "runner/core/value.h"
#include "runner/instance/instance.h"

namespace {

// Cells of the instance's variables were given back since the entries were filled: any of them
// may name a dead cell.
void RenewCacheWord(CInstance* inst, int32_t* ids, uint32_t& word)
{
    if (word == inst->m_mapWord) return;
    for (int k = 0; k < INSTANCE_VAR_CACHE; ++k) ids[k] = INSTANCE_VAR_CACHE_EMPTY;
    word = inst->m_mapWord;
}

}  // namespace

RValue* CInstance::OwnVarMiss(int id, bool create)
{
    if (m_slotValues && id >= 0 && static_cast<uint32_t>(id) < m_slotCapacity) return &m_slotValues[id];
    RenewCacheWord(this, i_varCacheId, i_varCacheWord);
    RValue* cell = create ? InternalGetVXVar(id) : InternalReadVXVar(id);
    if (cell && id != INSTANCE_VAR_CACHE_EMPTY) {
        const unsigned slot = static_cast<unsigned>(id) & (INSTANCE_VAR_CACHE - 1);
        i_varCacheId[slot] = id;
        i_varCacheCell[slot] = cell;
    }
    return cell;
}

RValue* CInstance::OwnVarNew(int id)
{
    if (m_slotValues && id >= 0 && static_cast<uint32_t>(id) < m_slotCapacity) return &m_slotValues[id];
    RenewCacheWord(this, i_varCacheId, i_varCacheWord);
    RValue* cell = InternalNewVXVar(id);
    if (id != INSTANCE_VAR_CACHE_EMPTY) {
        const unsigned slot = static_cast<unsigned>(id) & (INSTANCE_VAR_CACHE - 1);
        i_varCacheId[slot] = id;
        i_varCacheCell[slot] = cell;
    }
    return cell;
}
