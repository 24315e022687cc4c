#pragma once
// Scripts and engine parts name a buffer by its index in g_Buffers. Slots are reserved under
// the "Buffer_Alloc" lock and filled afterwards; a reserved slot is no buffer yet, so every
// lookup treats it as empty and only its reserver fills or frees it.
#include <cstdint>

#include "runner/core/mutex.h"
#include "runner/data/buffer.h"

extern IBuffer** g_Buffers;
extern int g_BufferSlots;
// Held by the frame routine around each whole frame and by the native-extension callbacks, so
// that threads reach buffers only between frames.
extern Mutex* g_pBufferMutex;

// Reserves the lowest empty slot (the table grows to 32 slots, then doubles); the caller
// places its buffer there with PlaceIBuffer or gives the slot back with FreeIBuffer.
int AllocBuffer();
void PlaceIBuffer(int handle, IBuffer* buffer);
// A new buffer of that format (0 to 4); another format raises the error and answers -1.
int CreateBuffer(int size, int format, int alignment);
// A buffer around existing bytes (fast buffers copy them); its used size is the whole size.
int AllocateIBuffer(void* memory, int size, bool owns, int format, int alignment);
IBuffer* GetIBuffer(int handle);
// Destroys the buffer of a handle and empties its slot; a slot still reserved only empties.
void FreeIBuffer(int handle);
void FreeAllBuffers();
int CountBuffers(int* slotCount);
// WriteArray of u8 bytes; "Illegal Buffer Index %d" and -1 for a bad handle.
int Buffer_Write_Array(int handle, const uint8_t* bytes, int count);
// The compiled scripts' direct entry of buffer_write.
int VXKVL_BUFFER_Write(int handle, int type, RValue* value);

void InitBufferFunctions();
