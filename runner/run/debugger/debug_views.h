#pragma once
// The bodies of the debugger's replies: the periodic ping and update, the views it asks for
// (instances, objects, arrays, watches, data structures and their edits, buffers, textures), the
// game-structure dump and the debug-information file, and the buffered console text and tags.
#include <cstdint>

#include "runner/run/debugger/debug_wire.h"

void Debug_WritePing(DbgWriter& reply, DbgReader& request);
void Debug_WriteUpdate(DbgWriter& reply, DbgReader& request);
void Debug_WriteInstances(DbgWriter& reply, DbgReader& request);
void Debug_WriteObjectInstances(DbgWriter& reply, DbgReader& request);
void Debug_WriteArrays(DbgWriter& reply, DbgReader& request);
void Debug_WriteWatches(DbgWriter& reply, DbgReader& request);
void Debug_WriteDataStructures(DbgWriter& reply, DbgReader& request);
void Debug_WritePoke(DbgWriter& reply, DbgReader& request);
void Debug_WriteBuffers(DbgWriter& reply, DbgReader& request);
void Debug_WriteTextures(DbgWriter& reply, DbgReader& request);

// The structure dump's sections, after the reply header.
void Debug_WriteGameStructure(DbgWriter& reply);

// Console text buffered for the debugger: written as a string, then emptied.
void Debug_WriteOutput(DbgWriter& reply);
void Debug_WriteErrorMessage(DbgWriter& reply);
void Debug_WriteSurfaceIds(DbgWriter& reply, bool on);
// The tick's frame-rate sample while the game runs.
void Debug_RecordFrameRate(float rate);
// Drops the buffered text, tags and samples (the link's end).
void Debug_ResetBuffers();
// The memory figures of the ping and update replies.
void Debug_WriteMemory(DbgWriter& reply);
