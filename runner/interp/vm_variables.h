#pragma once
// Reading and writing variables as the bytecode names them: a variable reference operand
// (slot, reference flag, where the target and index come from) over the sixteen scope targets,
// object indices and instance ids.
#include <cstdint>

#include "runner/core/value.h"

struct VMExec;

enum : int {
    VMT_SELF = -1,
    VMT_OTHER = -2,
    VMT_ALL = -3,
    VMT_NOONE = -4,
    VMT_GLOBAL = -5,
    VMT_BUILTIN = -6,
    VMT_LOCAL = -7,
    VMT_LOCAL_OR_SELF = -8,
    VMT_STACK_INSTANCE = -9,
    VMT_CONTAINER = -10,
    VMT_SCOPE = -11,
    VMT_ENCLOSING = -12,
    VMT_ENCLOSING_ARG = -13,
    VMT_UNSET = -14,
    VMT_ARGUMENT = -15,
    VMT_STATIC = -16,
};

struct VMVarRef {
    int slot = -1;
    int target = 0;
    int index;
    bool reference = false;  // a read for a chained write
    bool grow = false;
    bool configurable = true;
    RValue holder = MakeUndefined();  // the value -9 names, or the container of -10
    RValue key = MakeUndefined();  // the key of -10
};

// Pops the index, the target and the values of -9 and -10 as the operand says; false (with
// the run ended) when the stack holds too little.
bool VM_DecodeRef(uint32_t word, const uint8_t* operand, char*& sp, VMExec* e, VMVarRef& r);
// The read of a push; false when it failed (the caller reports it).
bool VM_ReadVar(VMExec* e, VMVarRef& r, RValue* out);
// The store of a pop (value null: delete); *deleted receives what a delete pushes. False when
// the store failed.
bool VM_WriteVar(VMExec* e, VMVarRef& r, RValue* value, bool* deleted);
void VM_ReleaseRef(VMVarRef& r);
const char* VM_VarName(int slot);
