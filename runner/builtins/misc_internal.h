#pragma once
// The natives that InitMiscFunctions registers, shared between the files that define them.
#include "runner/core/value.h"

class CInstance;

// The built-in row of a variable name, else the slot of the name (made when create is set);
// -1 when it is neither.
int Variable_IdOfName(const char* name, bool create);

#define MISC_BUILTIN(name)                                                                                          \
    void name([[maybe_unused]] RValue& result, [[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, \
              [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

MISC_BUILTIN(F_EventInherited);
MISC_BUILTIN(F_EventPerform);
MISC_BUILTIN(F_EventPerformAsync);
MISC_BUILTIN(F_EventUser);
MISC_BUILTIN(F_EventObject);
MISC_BUILTIN(F_ExternalDefine);
MISC_BUILTIN(F_ExternalCall);
MISC_BUILTIN(F_ExternalFree);
MISC_BUILTIN(F_WindowHandle);
MISC_BUILTIN(F_WindowD3DDevice);
MISC_BUILTIN(F_ShowDebugMessage);
MISC_BUILTIN(F_ShowDebugOverlay);
MISC_BUILTIN(F_GifOpen);
MISC_BUILTIN(F_GifAddSurface);
MISC_BUILTIN(F_GifSaveBuffer);
MISC_BUILTIN(F_GifSave);
MISC_BUILTIN(F_DebugEvent);
MISC_BUILTIN(F_VMGetCallStack);
MISC_BUILTIN(F_ExtensionGetString);
MISC_BUILTIN(F_VariableInstanceExists);
MISC_BUILTIN(F_VariableInstanceGet);
MISC_BUILTIN(F_VariableInstanceSet);
MISC_BUILTIN(F_VariableInstanceSetPre);
MISC_BUILTIN(F_VariableInstanceSetPost);
MISC_BUILTIN(F_VariableInstanceGetNames);
MISC_BUILTIN(F_VariableInstanceNamesCount);
MISC_BUILTIN(F_VariableInstanceRemove);
MISC_BUILTIN(F_VariableGlobalExists);
MISC_BUILTIN(F_VariableGlobalGet);
MISC_BUILTIN(F_VariableGlobalSet);
MISC_BUILTIN(F_GCCollect);
MISC_BUILTIN(F_GCEnable);
MISC_BUILTIN(F_GCIsEnabled);
MISC_BUILTIN(F_GCGetStats);
MISC_BUILTIN(F_GCTargetFrameTime);
MISC_BUILTIN(F_GCGetTargetFrameTime);
