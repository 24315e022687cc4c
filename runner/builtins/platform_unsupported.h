#pragma once
// Other platforms' service names, registered around the input-playback rows so that every
// built-in keeps its table index.
#include <utility>
#include <vector>

#include "runner/core/value.h"

class CInstance;

// Answers the real -1; reads nothing, prints nothing, raises nothing.
void F_Platform_Function_Not_Supported(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

void RegisterUnsupportedNames_BeforeInputPlayback();
void RegisterUnsupportedNames_AfterInputPlayback();
// Every name with its argument count (-1: any), in registration order.
std::vector<std::pair<const char*, int>> UnsupportedNames();
