#pragma once
// The buffer built-ins' registration, and the families that fill their places in its order.
#include "runner/core/value.h"

class CInstance;

#define BUFFER_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// Registers the 41 buffer built-ins in their fixed order.
void InitBufferFunctions();
// The five asynchronous save and load built-ins, registered after buffer_load_partial.
void Buffer_AddAsyncFunctions();
// The three conversions from vertex buffers, registered after buffer_set_used_size.
void Buffer_AddVertexConversionFunctions();
