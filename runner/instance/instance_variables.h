// The built-in variables every instance has, as getter and setter rows for the built-in
// variable table, in their registration order (rows 0 to 88). A getter writes the value into
// the RValue; a setter reads the new value from it; both answer true on success. Both refuse an
// object that is not an instance rather than read or write fields it does not have.
#pragma once

#include <cstdint>

struct RValue;
class CInstance;

using PFN_VariableAccess = bool (*)(CInstance* inst, int arrayIndex, RValue* value);

struct SBuiltinVariableRow {
    const char* name;
    PFN_VariableAccess getter;
    PFN_VariableAccess setter;  // null for a read-only row
};

constexpr int INSTANCE_VARIABLE_ROWS = 89;
extern const SBuiltinVariableRow g_InstanceVariableRows[INSTANCE_VARIABLE_ROWS];

// Calls add(name, getter, setter, false) for every row in order (Variable_BuiltIn_Add's form).
void InitLocalVariables(void (*add)(const char* name, PFN_VariableAccess getter, PFN_VariableAccess setter, bool flag));

// Calls mark(name, byte offset, how a number is written) for each row whose getter reads one
// float field of the instance as it stands (Variable_BuiltIn_MarkFloatField's form), so that
// compiled code's reads and writes of those rows are made in place.
void InitLocalVariableFields(void (*mark)(const char* name, int offset, uint8_t setKind));

// The phy_* rows read and write an instance's body through the physics module, which installs
// these. Unset, no instance has a body: the rows read undefined and the setters report that.
enum EPhysicsVariable : int {
    PHYV_ROTATION,
    PHYV_POSITION_X,
    PHYV_POSITION_Y,
    PHYV_ANGULAR_VELOCITY,
    PHYV_LINEAR_VELOCITY_X,
    PHYV_LINEAR_VELOCITY_Y,
    PHYV_SPEED_X,
    PHYV_SPEED_Y,
    PHYV_ANGULAR_DAMPING,
    PHYV_LINEAR_DAMPING,
    PHYV_BULLET,
    PHYV_FIXED_ROTATION,
    PHYV_ACTIVE,
    PHYV_MASS,
    PHYV_INERTIA,
    PHYV_COM_X,
    PHYV_COM_Y,
    PHYV_SPEED,
    PHYV_DYNAMIC,
    PHYV_KINEMATIC,
    PHYV_SLEEPING,
    PHYV_POSITION_XPREVIOUS,
    PHYV_POSITION_YPREVIOUS,
    PHYV_COLLISION_POINTS,
    PHYV_COLLISION_X,
    PHYV_COLLISION_Y,
    PHYV_COL_NORMAL_X,
    PHYV_COL_NORMAL_Y,
};
// What a write met: done, no body on the instance, no running room (nothing done), or a room
// without a world.
enum EPhysicsWrite : int { PHYW_DONE, PHYW_NO_BODY, PHYW_NO_ROOM, PHYW_NO_WORLD };
// What a read found: nothing (the row reads undefined), a value, or no such contact point (the
// value is left as it was).
enum EPhysicsRead : int { PHYR_UNDEFINED, PHYR_VALUE, PHYR_NO_POINT };
struct SPhysicsVariableHooks {
    // index is the contact point of the indexed rows.
    int (*get)(CInstance* inst, int variable, int index, double* value) = nullptr;
    int (*set)(CInstance* inst, int variable, double value) = nullptr;
};
extern SPhysicsVariableHooks g_PhysicsVariableHooks;
