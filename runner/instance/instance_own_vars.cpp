#include "runner/core/value.h"
#include "runner/instance/instance.h"

namespace {

// The cache trusts its entries on their ids alone, so the base object must say each time an
// instance gives cells back. Set before main: no instance exists yet, and every binary that can
// fill a cache links this file, since only it fills one.
void ForgetCells(VXObjectBase* inst) { static_cast<CInstance*>(inst)->ForgetOwnVars(); }
[[maybe_unused]] const bool g_cellsDroppedHooked = (VXObjectBase::ms_instanceCellsDropped = ForgetCells, true);

// Enters a cell just found or made.
RValue* Cached(CInstance* inst, int id, RValue* cell)
{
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
