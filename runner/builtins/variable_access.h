// Reading and writing script variables by target and id: one object, self or other passed in
// as objects, the global object, all instances, an object's instances, an instance id, or an
// object value. Ids in the built-in range on an instance go to the row's getter and setter;
// every other id is a slot of the object's variables.
#pragma once

#include <cstdint>

struct RValue;
struct VXRValue;
class VXObjectBase;
class CInstance;

enum : int {
    TARGET_SELF = -1,
    TARGET_OTHER = -2,
    TARGET_ALL = -3,
    TARGET_NOONE = -4,
    TARGET_GLOBAL = -5,
};
constexpr int TARGET_INSTANCE_BASE = 100000;

extern bool g_fInstanceNotFound;

bool Variable_GetBuiltIn_Direct(VXObjectBase* obj, int row, int index, RValue* result);
bool Variable_SetBuiltIn_Direct(VXObjectBase* obj, int row, int index, RValue* value);
bool Variable_GetValue_Direct(VXObjectBase* obj, int id, int index, RValue* result, bool prepare, bool write);
bool Variable_SetValue_Direct(VXObjectBase* obj, int id, int index, RValue* value);

bool VXKVL_Variable_GetValue(int target, int id, int index, RValue* result, bool prepare, bool write);
bool VXKVL_Variable_GetValue_OBJTYPE(int object, int id, int index, RValue* result, bool prepare, bool write);
bool VXKVL_Variable_GetValue_INSTANCE_ID(int instanceId, int id, int index, RValue* result, bool prepare, bool write);
bool VXKVL_Variable_GetValue(const RValue& target, int id, int index, RValue* result, bool prepare, bool write);
bool VXKVL_Variable_SetValue(int target, int id, int index, RValue* value);
bool VXKVL_Variable_SetValue(const RValue& target, int id, int index, RValue* value);
CInstance* VXKVL_FindInstance(int target);
// Raises the error of a failed read by target number, in its fixed order of causes.
void Variable_ReportReadFailure(int target, int id, int index);
