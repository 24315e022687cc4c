#pragma once
// The natives that InitMiscFunctions registers, shared between the files that define them.
#include "runner/core/value.h"

class CInstance;

#define MISC_BUILTIN(name)                                                                                          \
    void name([[maybe_unused]] RValue& result, [[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, \
              [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

MISC_BUILTIN(F_EventInherited);
MISC_BUILTIN(F_EventPerform);
MISC_BUILTIN(F_EventUser);
MISC_BUILTIN(F_EventObject);
MISC_BUILTIN(F_ShowDebugMessage);
MISC_BUILTIN(F_VariableGlobalExists);
MISC_BUILTIN(F_VariableGlobalGet);
MISC_BUILTIN(F_VariableGlobalSet);
MISC_BUILTIN(F_GCCollect);
MISC_BUILTIN(F_GCEnable);
MISC_BUILTIN(F_GCIsEnabled);
MISC_BUILTIN(F_GCGetStats);
MISC_BUILTIN(F_GCTargetFrameTime);
MISC_BUILTIN(F_GCGetTargetFrameTime);
