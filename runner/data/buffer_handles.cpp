#include "runner/data/buffer_handles.h"

#include <cstring>

#include "runner/core/error.h"
#include "runner/core/memory.h"

IBuffer** g_Buffers = nullptr;
int g_BufferSlots = 0;

namespace {

Mutex s_BufferMutex("g_pBufferMutex");
Mutex s_AllocMutex("Buffer_Alloc");

// The mark of a slot being filled: an address no buffer can have.
char s_reservedMark;
IBuffer* const kReserved = reinterpret_cast<IBuffer*>(&s_reservedMark);

bool IsBuffer(IBuffer* b) { return b && b != kReserved; }

}  // namespace

Mutex* g_pBufferMutex = &s_BufferMutex;

int AllocBuffer()
{
    MutexGuard guard(s_AllocMutex);
    for (int i = 0; i < g_BufferSlots; ++i) {
        if (!g_Buffers[i]) {
            g_Buffers[i] = kReserved;
            return i;
        }
    }
    int first = g_BufferSlots;
    int slots = g_BufferSlots == 0 ? 32 : 2 * g_BufferSlots;
    auto** grown = static_cast<IBuffer**>(VXRealloc(g_Buffers, sizeof(IBuffer*) * static_cast<size_t>(slots)));
    memset(grown + first, 0, sizeof(IBuffer*) * static_cast<size_t>(slots - first));
    g_Buffers = grown;
    g_BufferSlots = slots;
    g_Buffers[first] = kReserved;
    return first;
}

void PlaceIBuffer(int handle, IBuffer* buffer)
{
    MutexGuard guard(s_AllocMutex);
    if (handle >= 0 && handle < g_BufferSlots) g_Buffers[handle] = buffer;
}

int CreateBuffer(int size, int format, int alignment)
{
    IBuffer* b = nullptr;
    switch (format) {
    case eBuffer_Format_Fixed:
    case eBuffer_Format_Grow:
    case eBuffer_Format_Wrap:
    case eBuffer_Format_VBuffer:
        b = new Buffer_Standard(size, format, alignment);
        break;
    case eBuffer_Format_Fast:
        b = new Buffer_Fast(size, format, alignment);
        break;
    default:
        VXError(
            "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, "
            "buffer_vbuffer");
        return -1;
    }
    int handle = AllocBuffer();
    PlaceIBuffer(handle, b);
    return handle;
}

int AllocateIBuffer(void* memory, int size, bool owns, int format, int alignment)
{
    IBuffer* b;
    if (format == eBuffer_Format_Fast) {
        b = new Buffer_Fast(size, format, alignment);
        b->WriteArray(eBuffer_U8, static_cast<const uint8_t*>(memory), size);
    } else {
        b = new Buffer_Standard(memory, size, format, alignment, owns);
    }
    b->usedSize = b->size;
    int handle = AllocBuffer();
    PlaceIBuffer(handle, b);
    return handle;
}

IBuffer* GetIBuffer(int handle)
{
    // The table may move while another thread reserves a slot.
    MutexGuard guard(s_AllocMutex);
    if (handle < 0 || handle >= g_BufferSlots) return nullptr;
    IBuffer* b = g_Buffers[handle];
    return IsBuffer(b) ? b : nullptr;
}

void FreeIBuffer(int handle)
{
    IBuffer* b;
    {
        MutexGuard guard(s_AllocMutex);
        if (handle < 0 || handle >= g_BufferSlots) return;
        b = g_Buffers[handle];
        g_Buffers[handle] = nullptr;
    }
    if (IsBuffer(b)) delete b;
}

void FreeAllBuffers()
{
    MutexGuard guard(s_AllocMutex);
    for (int i = 0; i < g_BufferSlots; ++i) {
        if (IsBuffer(g_Buffers[i])) delete g_Buffers[i];
        g_Buffers[i] = nullptr;
    }
    VXFree(g_Buffers);
    g_Buffers = nullptr;
    g_BufferSlots = 0;
}

int CountBuffers(int* slotCount)
{
    MutexGuard guard(s_AllocMutex);
    int n = 0;
    for (int i = 0; i < g_BufferSlots; ++i) n += g_Buffers[i] ? 1 : 0;
    if (slotCount) *slotCount = g_BufferSlots;
    return n;
}

int Buffer_Write_Array(int handle, const uint8_t* bytes, int count)
{
    IBuffer* b = GetIBuffer(handle);
    if (!b) {
        VXError("Illegal Buffer Index %d", handle);
        return -1;
    }
    return b->WriteArray(eBuffer_U8, bytes, count);
}

int VXKVL_BUFFER_Write(int handle, int type, RValue* value)
{
    IBuffer* b = GetIBuffer(handle);
    if (!b) {
        VXError("Illegal Buffer Index %d", handle);
        return -1;
    }
    return b->Write(type, value);
}
