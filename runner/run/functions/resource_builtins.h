#pragma once
// The asset built-ins: sprites, textures, fonts, scripts, paths, timelines, objects, rooms, the
// asset lookups, effects and tags, registered by InitResourceFunctions in the table's order.
#include "runner/core/value.h"

class CInstance;

void InitResourceFunctions();

#define RESOURCE_BUILTIN(NAME) \
    static void NAME(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// False after raising "<name>() - wrong number of arguments" when fewer than `want` arguments came.
bool Resource_Args(int argc, int want, const char* name);
void Resource_Real(RValue& result, double d);
void Resource_String(RValue& result, const char* text);
void Resource_Reals(RValue& result, const double* values, int count);

// The families, each in its table order.
void Resource_AddSpriteBuiltins(bool newGeneration, int fileVersion);
void Resource_AddTextureBuiltins();
void Resource_AddScriptBuiltins();
void Resource_AddTimelineBuiltins();
void Resource_AddObjectBuiltins();
void Resource_AddRoomBuiltins(bool newGeneration);
void Resource_AddSequenceBuiltins();
// The id of the sequence a built-in argument names by name, id or sequence object, or -1.
int Resource_SequenceIdOfArg(RValue* args, int n);
void Resource_AddTagBuiltins();
