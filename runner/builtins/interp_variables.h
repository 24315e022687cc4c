// Variable access for the bytecode interpreter: reads and writes by target number where an
// instance matches an object index through any ancestor, the name of what a target names for
// error texts, the global object, the chain of scope objects, and the globalvar declaration
// flags that saved games keep.
#pragma once

#include <cstdint>

struct RValue;
class CInstance;
class IBuffer;

// One flag per game variable id (id - 100000), grown on demand.
template <class T>
struct cARRAY_STRUCTURE {
    int32_t count = 0;
    T* data = nullptr;

    void Resize(int n);  // new entries are zero; 0 frees the storage
    ~cARRAY_STRUCTURE() { Resize(0); }
};
extern cARRAY_STRUCTURE<bool> globdecl;

constexpr int kGlobalDeclaredInitial = 10000;
constexpr int kGlobalDeclaredStep = 1000;

bool Variable_GetValue(int target, int id, int index, RValue* result, bool prepare, bool write);
bool Variable_SetValue(int target, int id, int index, RValue* value);
bool Variable_SetValue(const RValue& target, int id, int index, RValue* value);
// Reads through a target value; raises the read's error texts when the read fails.
void VXKVL_ErrCheck_Variable_GetValue(const RValue& target, int id, int index, RValue* result);
const char* Variable_GetObjectName(CInstance* self, CInstance* other, int target);

bool Variable_Global_GetVar(int id, int index, RValue* result, bool prepare, bool write);
bool Variable_Global_SetVar(int id, int index, RValue* value);
bool Variable_Scope_GetVar(int id, int index, RValue* result);
bool Variable_Scope_SetVar(int id, int index, RValue* value);
bool Variable_Scope_DeleteVar(int id, int index);

void Variable_Global_Init();
void Variable_Global_Free();
void Variable_Global_Declare(int id);
bool Variable_Global_Declared(int id);

// The saved-game block of every global variable and the declaration flags. Reading refuses a
// block from a game with another number of globals, and flag counts the block cannot hold.
void Variable_Global_Serialise(IBuffer* buffer);
bool Variable_Global_DeSerialise(IBuffer* buffer);
