// The saved-game block of the global variables: N, N values, D, D declaration flags. A block is
// decoded whole before anything is replaced, so a damaged or foreign block leaves the running
// game as it was.
#include <vector>

#include "runner/builtins/interp_variables.h"
#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/serialise.h"
#include "runner/core/variable_names.h"
#include "runner/data/buffer.h"

namespace {

constexpr int kFlagBytes = 4;  // each flag is stored as an s32

// Global variable i is the game variable with id VARIABLE_ID_BASE + i.
RValue* GlobalSlot(int i)
{
    const int id = VARIABLE_ID_BASE + i;
    if (g_pGlobal->m_slotValues && uint32_t(id) < g_pGlobal->m_slotCapacity) return &g_pGlobal->m_slotValues[id];
    return g_pGlobal->InternalGetVXVar(id);
}

void WriteInt(IBuffer* buffer, int n)
{
    FREE_RValue(&buffer->scratch);
    buffer->scratch = MakeReal(n);
    buffer->Write(eBuffer_S32, &buffer->scratch);
}

bool ReadInt(IBuffer* buffer, int* n)
{
    FREE_RValue(&buffer->scratch);
    if (buffer->Read(eBuffer_S32, &buffer->scratch) != 0) return false;
    *n = VXGetInt32(&buffer->scratch, 0);
    return true;
}

// Values decoded but not yet taken by the globals are released however the read ends.
struct Decoded {
    std::vector<RValue> values;
    ~Decoded()
    {
        for (RValue& v : values) FREE_RValue(&v);
    }
};

}  // namespace

void Variable_Global_Serialise(IBuffer* buffer)
{
    const int n = g_pGlobal ? g_nGlobalVariables : 0;
    WriteInt(buffer, n);
    for (int i = 0; i < n; ++i) RValue_Serialise(GlobalSlot(i), buffer);
    WriteInt(buffer, globdecl.count);
    for (int i = 0; i < globdecl.count; ++i) WriteInt(buffer, globdecl.data[i] ? 1 : 0);
}

bool Variable_Global_DeSerialise(IBuffer* buffer)
{
    int n = -1;
    const int expected = g_pGlobal ? g_nGlobalVariables : 0;
    if (!ReadInt(buffer, &n) || n != expected) {
        VXError("Save game format has changed");
        return false;
    }
    Decoded decoded;
    decoded.values.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        decoded.values.push_back(MakeUndefined());
        if (!RValue_DeSerialise(&decoded.values.back(), buffer)) return false;
    }
    int flagCount = -1;
    if (!ReadInt(buffer, &flagCount) || flagCount < 0 || flagCount > buffer->BytesLeft() / kFlagBytes) {
        VXError("Save game globalvar flag count %d does not fit the saved data", flagCount);
        return false;
    }
    std::vector<bool> flags(static_cast<size_t>(flagCount));
    for (int i = 0; i < flagCount; ++i) {
        FREE_RValue(&buffer->scratch);
        if (buffer->Read(eBuffer_S32, &buffer->scratch) != 0) {
            VXError("Save game globalvar flag count %d does not fit the saved data", flagCount);
            return false;
        }
        flags[size_t(i)] = VXGetBool(&buffer->scratch, 0);
    }

    for (int i = 0; i < n; ++i) {
        RValue* slot = GlobalSlot(i);
        FREE_RValue(slot);
        *slot = decoded.values[size_t(i)];
        decoded.values[size_t(i)] = MakeUndefined();
        if (KIND_RValue(slot) == VALUE_ARRAY && slot->pRefArray)
            DeterminePotentialRoot(g_pGlobal, static_cast<VXObjectBase*>(slot->pRefArray));
        else if (KIND_RValue(slot) == VALUE_OBJECT && slot->pObj) DeterminePotentialRoot(g_pGlobal, slot->pObj);
    }
    globdecl.Resize(0);
    if (flagCount > 0) {
        globdecl.Resize(flagCount);
        for (int i = 0; i < flagCount && i < globdecl.count; ++i) globdecl.data[i] = flags[size_t(i)];
    }
    return true;
}
