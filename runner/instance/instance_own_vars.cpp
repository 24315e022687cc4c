#include "runner/core/value.h"
#include "runner/instance/instance.h"

namespace {

// Enters a cell just found or made. Cells of the instance's variables given back since the
// entries were filled make every entry suspect: any of them may name a dead cell.
RValue* Cached(CInstance* inst, int id, RValue* cell)
{
    if (inst->i_varCacheWord != inst->m_mapWord) {
        for (int32_t& k : inst->i_varCacheId) k = INSTANCE_VAR_CACHE_EMPTY;
        inst->i_varCacheWord = inst->m_mapWord;
    }
    if (cell && id != INSTANCE_VAR_CACHE_EMPTY) {
        const unsigned slot = static_cast<unsigned>(id) & (INSTANCE_VAR_CACHE - 1);
        inst->i_varCacheId[slot] = id;
        inst->i_varCacheCell[slot] = cell;
    }
    return cell;
}

}  // namespace

RValue* CInstance::OwnVarMiss(int id, bool create)
{
    if (m_slotValues && id >= 0 && static_cast<uint32_t>(id) < m_slotCapacity) return &m_slotValues[id];
    return Cached(this, id, create ? InternalGetVXVar(id) : InternalReadVXVar(id));
}

RValue* CInstance::OwnVarNew(int id)
{
    if (m_slotValues && id >= 0 && static_cast<uint32_t>(id) < m_slotCapacity) return &m_slotValues[id];
    return Cached(this, id, InternalNewVXVar(id));
}
