#pragma once
// The script machine's services to the debugger: value records, handles, variable lists, the
// instance record, the runtime state and the data-structure views and edits.
#include <cstdint>

#include "runner/core/value.h"
#include "runner/run/debugger/debug_wire.h"

class CInstance;
class VXObjectBase;
struct RefDynamicArrayOfRValue;
struct VMExec;

// Handles of objects and arrays: a live object's table slot and a check of its address, so a
// handle the debugger sends back after the object went names nothing (never a freed object).
uint64_t Debug_Handle(const VXObjectBase* object);
VXObjectBase* Debug_Object(uint64_t handle);
RefDynamicArrayOfRValue* Debug_Array(uint64_t handle);

namespace VM {
void WriteRValueToBuffer(const RValue* value, DbgWriter& reply);
void WriteInstanceID(DbgWriter& reply, VXObjectBase* object);
void GetLocalVariables(DbgWriter& reply, VXObjectBase* locals, bool on);
void GetInstanceVariables(DbgWriter& reply, VXObjectBase* object, bool on, int idOffset);
void GetObjectBaseVariables(DbgWriter& reply, VXObjectBase* object, bool on);
void GetGlobalVariables(DbgWriter& reply, bool on);
void WriteInstanceBuiltInVariables(DbgWriter& reply, CInstance* instance);
void GetRuntimeStateRealtime(DbgWriter& reply, int flags);
void GetRuntimeState(DbgWriter& reply, int flags);
void GetStructureCounts(DbgWriter& reply);
void GetAllInstanceIDs(DbgWriter& reply, bool on);
void WriteRenderStates(DbgWriter& reply, bool on);
void WriteCallStack(DbgWriter& reply, VMExec* frame, bool on);

// Data-structure views (u32 0xFFFFFFFF for a missing structure) and edits (false when the
// structure or the position is missing).
void GetDSList(DbgWriter& reply, int index, int start);
void GetDSMap(DbgWriter& reply, int index, int start);
void GetDSStack(DbgWriter& reply, int index, int start);
void GetDSQueue(DbgWriter& reply, int index, int start);
void GetDSPriority(DbgWriter& reply, int index, int start);
void GetDSGrid(DbgWriter& reply, int index, int start);
bool PokeDSList(int index, int position, const RValue* value);
bool PokeDSMap(int index, int position, const RValue* value);
bool PokeDSStack(int index, int position, const RValue* value);
bool PokeDSQueue(int index, int position, const RValue* value);
bool PokeDSPriority(int index, int position, const RValue* value);
bool PokeDSGrid(int index, int column, int row, const RValue* value);
// The entry count n of a sequential view: the whole of a small structure for a negative start,
// else up to 50 from start (negative when start is past the end).
int32_t DSViewCount(int size, int start);
}  // namespace VM
