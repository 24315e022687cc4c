// The bodies of the debugger's periodic replies and of the views it asks for.
#include "runner/run/debugger/debug_views.h"

#include <vector>

#include "runner/core/array_object.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/data/buffer.h"
#include "runner/data/buffer_handles.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/pixels.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/surface.h"
#include "runner/gfx/texture_table.h"
#include "runner/instance/instance.h"
#include "runner/run/debugger/debug_expression.h"
#include "runner/run/debugger/debug_link.h"
#include "runner/run/debugger/debug_profile.h"
#include "runner/run/debugger/debug_vm.h"
#include "runner/run/game_file/header.h"
#include "runner/run/rooms/main_loop.h"

// Kept with the output buffer and tags (debug_output.cpp).
void Debug_WriteTags(DbgWriter& reply);
void Debug_WriteFrameRates(DbgWriter& reply, int frameRate);

namespace {

constexpr int kBufferPage = 1024;

}  // namespace

void Debug_WriteMemory(DbgWriter& reply)
{
    uint32_t used = 0;
    uint64_t free = 0;
    Debug_QueryHeapMem(used, free);
    const uint32_t reserved =
        uint32_t(reply.Size()) + uint32_t(kDebuggerReceiveBufferSize) + uint32_t(g_DebuggerOutputBufferSize);
    reply.U32(used - reserved);
    reply.U64(free);
}

void Debug_WritePing(DbgWriter& reply, DbgReader& request)
{
    const uint32_t id = request.U32();
    const int32_t flags = request.S32();
    reply.U32(Run_Paused ? 1 : 0);
    reply.U32(id);
    Debug_WriteFrameRates(reply, Fps);
    Debug_WriteMemory(reply);
    if (g_isPelk) Debug_WriteTags(reply);
    else Debug_FreeTags();
    Debug_WriteOutput(reply);
    DebugProfile_Enable(flags & 1);
    g_bRoomSpeedSync = !(flags & 2);
    DebugProfile_Write(reply);
}

void Debug_WriteUpdate(DbgWriter& reply, DbgReader& request)
{
    const int32_t flags = request.S32();
    reply.U32(Run_Paused ? 1 : 0);
    if (!Run_Paused) {
        VM::GetRuntimeStateRealtime(reply, flags);
        return;
    }
    Debug_WriteMemory(reply);
    VM::GetRuntimeState(reply, flags);
}

void Debug_WriteInstances(DbgWriter& reply, DbgReader& request)
{
    const uint32_t n = request.Count(4);
    reply.U32(n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t id = request.U32();
        reply.U32(id);
        CInstance* in = (id & 0x80000000u) ? nullptr : CInstance::Find(int(id));
        if (in && !(in->i_flags & INSTF_DESTROYED)) {
            reply.U32(1);
            VM::WriteInstanceBuiltInVariables(reply, in);
        } else {
            reply.U32(0);
        }
    }
}

void Debug_WriteObjectInstances(DbgWriter& reply, DbgReader& request)
{
    const uint32_t n = request.Count(8);
    reply.U32(n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t handle = request.U64();
        reply.U64(handle);
        if (VXObjectBase* object = Debug_Object(handle)) {
            reply.U32(1);
            VM::GetObjectBaseVariables(reply, object, true);
        } else {
            reply.U32(0);
        }
    }
}

void Debug_WriteArrays(DbgWriter& reply, DbgReader& request)
{
    const uint32_t n = request.Count(12);
    reply.U32(n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t handle = request.U64();
        request.S32();
        reply.U64(handle);
        RefDynamicArrayOfRValue* array = Debug_Array(handle);
        const uint32_t length = array && array->m_pArray && array->m_length > 0 ? uint32_t(array->m_length) : 0;
        reply.U32(length);
        reply.U32(0);
        reply.U32(length);
        for (uint32_t k = 0; k < length; ++k) VM::WriteRValueToBuffer(&array->m_pArray[k], reply);
    }
}

void Debug_WriteWatches(DbgWriter& reply, DbgReader& request)
{
    const uint32_t n = request.Count(8);
    const size_t countAt = reply.Reserve();
    uint32_t done = 0;
    for (; done < n && !request.Ended(); ++done) {
        const uint32_t id = request.U32();
        DbgExpression x;
        const bool bound = Debug_ReadExpression(request, x);
        reply.U32(id);
        RValue result = MakeUnset();
        if (bound) {
            ExecuteDebugScript(x, &result);
        } else {
            dbg_csol->Output("Debugger: watch %u refused: %s\n", id, x.error.c_str());
            VXCreateString(&result, "Unable to evaluate");
        }
        VM::WriteRValueToBuffer(&result, reply);
        FREE_RValue(&result);
        // A refused watch leaves the rest of the request unread: where its end lies is unknown.
        if (!bound) {
            ++done;
            break;
        }
    }
    reply.Patch(countAt, done);
}

void Debug_WriteDataStructures(DbgWriter& reply, DbgReader& request)
{
    const uint32_t n = request.Count(12);
    reply.U32(n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t kind = request.U32();
        const int index = int(request.U32());
        const int32_t start = request.S32();
        reply.U32(kind);
        reply.U32(uint32_t(index));
        reply.U32(start < 0 ? 0u : uint32_t(start));
        switch (kind) {
        case 0:
            VM::GetDSList(reply, index, start);
            break;
        case 1:
            VM::GetDSMap(reply, index, start);
            break;
        case 2:
            VM::GetDSStack(reply, index, start);
            break;
        case 3:
            VM::GetDSQueue(reply, index, start);
            break;
        case 4:
            VM::GetDSPriority(reply, index, start);
            break;
        case 5:
            VM::GetDSGrid(reply, index, start);
            break;
        default:
            break;
        }
    }
}

void Debug_WritePoke(DbgWriter& reply, DbgReader& request)
{
    const uint32_t kind = request.U32();
    const int index = int(request.U32());
    const int position = int(request.U32());
    const int row = int(request.U32());
    const uint32_t valueKind = request.U32();
    RValue value = MakeUndefined();
    if (valueKind == 1) {
        const std::string text = request.String();
        VXCreateString(&value, text.c_str());
    } else {
        value = MakeReal(request.F64());
    }
    bool changed = false;
    if (!request.Ended()) {
        switch (kind) {
        case 0:
            changed = VM::PokeDSList(index, position, &value);
            break;
        case 1:
            changed = VM::PokeDSMap(index, position, &value);
            break;
        case 2:
            changed = VM::PokeDSStack(index, position, &value);
            break;
        case 3:
            changed = VM::PokeDSQueue(index, position, &value);
            break;
        case 4:
            changed = VM::PokeDSPriority(index, position, &value);
            break;
        case 5:
            changed = VM::PokeDSGrid(index, position, row, &value);
            break;
        default:
            break;
        }
    }
    FREE_RValue(&value);
    reply.U32(changed ? 1 : 0);
}

void Debug_WriteBuffers(DbgWriter& reply, DbgReader& request)
{
    const uint32_t n = request.Count(8);
    reply.U32(n);
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t id = request.S32();
        const uint32_t page = request.U32();
        reply.U32(uint32_t(id));
        IBuffer* b = GetIBuffer(id);
        if (!b || !b->data || b->size <= 0) {
            reply.U32(0xFFFFFFFFu);
            continue;
        }
        const uint32_t size = uint32_t(b->size);
        uint64_t start = uint64_t(page) * kBufferPage;
        if (start >= size) start = uint64_t((size - 1) / kBufferPage) * kBufferPage;
        uint32_t length = size - uint32_t(start);
        if (length > uint32_t(kBufferPage)) length = kBufferPage;
        reply.U32(size);
        reply.U32(uint32_t(b->format));
        reply.U32(uint32_t(b->alignment));
        reply.U32(uint32_t(b->position));
        reply.U32(uint32_t(start));
        reply.U32(length);
        reply.Bytes(b->data + start, length);
    }
}

void Debug_WriteTextures(DbgWriter& reply, DbgReader& request)
{
    const uint32_t n = request.Count(8);
    reply.U32(n);
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t id = int32_t(request.U32());
        const uint32_t kind = request.U32();
        int texture = -1, surface = -1, w = 0, h = 0;
        uint8_t* pixels = nullptr;
        if (g_GraphicsInitialised) {
            if (kind == 0) {
                if (const RSurface* s = GR_Surface_Get(id); s && s->texture >= 0 && GR_Texture_Exists(s->texture)) {
                    surface = id;
                    texture = s->texture;
                    w = s->width;
                    h = s->height;
                    pixels = GR_Surface_Screenshot_Part(id, 0, 0, w, h);
                }
            } else if (TextureSlot* slot = GR_Texture_Exists(id) ? GR_Texture_Get(id) : nullptr;
                       slot && slot->texture) {
                texture = id;
                w = slot->width;
                h = slot->height;
                pixels = w > 0 && h > 0 ? Graphics::Texture_GrabRect(slot->texture, 0, 0, w, h) : nullptr;
            }
        }
        if (!pixels) {
            reply.S32(-1);
            continue;
        }
        reply.S32(texture);
        reply.S32(surface);
        reply.U32(uint32_t(w));
        reply.U32(uint32_t(h));
        reply.U32(uint32_t(w) * uint32_t(h) * 4);
        reply.Bytes(pixels, size_t(w) * size_t(h) * 4);
        MemoryManager::Free(pixels);
    }
}

void Debug_WriteSurfaceIds(DbgWriter& reply, bool on)
{
    if (!on) {
        reply.U32(0);
        reply.U32(0);
        return;
    }
    const size_t texturesAt = reply.Reserve();
    const size_t surfacesAt = reply.Reserve();
    uint32_t textures = 0;
    for (size_t i = 0; i < tex_textures.size(); ++i)
        if (tex_textures[i] && tex_textures[i]->inUse) {
            reply.S32(int32_t(i));
            ++textures;
        }
    const std::vector<RSurface> surfaces = GR_Surface_List();
    for (const RSurface& s : surfaces) {
        reply.S32(s.id);
        reply.S32(s.texture);
    }
    reply.Patch(texturesAt, textures);
    reply.Patch(surfacesAt, uint32_t(surfaces.size()));
}
