// The buffer built-ins. Each stores its preset result first, so that after an error (which
// returns only while errors are suppressed) the script sees the preset.
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/memory.h"
#include "runner/core/strings.h"
#include "runner/data/buffer_builtins.h"
#include "runner/data/buffer_handles.h"
#include "runner/data/sandbox.h"
#include "runner/gfx/surface.h"

namespace {

IBuffer* ArgBuffer(RValue* args, int n)
{
    int handle = VXGetInt32(args, n);
    IBuffer* b = GetIBuffer(handle);
    if (!b) VXError("Illegal Buffer Index %d", handle);
    return b;
}

// The buffer of argument 0 and the surface of argument 1, or null (the error raised) when either
// is none.
IBuffer* ArgBufferAndSurface(RValue* args, int& surface)
{
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return nullptr;
    surface = VXGetInt32(args, 1);
    if (!GR_Surface_Exists(surface)) {
        VXError("surface does not exist %d", surface);
        return nullptr;
    }
    return b;
}

void SetBufferReal(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

BUFFER_BUILTIN(F_BufferCreate)
{
    SetBufferReal(result, -1);
    int size = VXGetInt32(args, 0);
    int format = VXGetInt32(args, 1);
    int alignment = VXGetInt32(args, 2);
    // Sizes above the cap are refused here rather than by an allocation that cannot succeed.
    if (size < 0 || size > kBufferMaxSize) {
        VXError("buffer_create: Illegal size %d", size);
        return;
    }
    if (alignment < 1 || alignment > 1024) {
        VXError("buffer_create: Illegal alignment size %d", alignment);
        return;
    }
    SetBufferReal(result, CreateBuffer(size, format, alignment));
}

BUFFER_BUILTIN(F_BufferDelete)
{
    int handle = VXGetInt32(args, 0);
    IBuffer* b = GetIBuffer(handle);
    if (!b) return;
    if (b->inUseCount > 0) {
        VXError("Cannot delete buffer, it's in use by %d others", b->inUseCount);
        return;
    }
    FreeIBuffer(handle);
}

BUFFER_BUILTIN(F_BufferWrite)
{
    SetBufferReal(result, -1);
    if (IBuffer* b = ArgBuffer(args, 0)) SetBufferReal(result, b->Write(VXGetInt32(args, 1), &args[2]));
}

BUFFER_BUILTIN(F_BufferRead)
{
    SetBufferReal(result, 0);
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    RValue v = MakeUndefined();
    int rc = b->Read(VXGetInt32(args, 1), &v);
    if (rc != 0) {
        bool outside = KIND_RValue(&v) == VALUE_REAL && v.val == -3.0;
        FREE_RValue(&v);
        if (outside) VXError("Attempting to read from outside the buffer, returning 0");
        return;
    }
    FREE_RValue(&result);
    result = v;
}

BUFFER_BUILTIN(F_BufferPoke)
{
    if (IBuffer* b = ArgBuffer(args, 0)) b->Poke(VXGetInt32(args, 1), VXGetInt32(args, 2), &args[3]);
}

BUFFER_BUILTIN(F_BufferPeek)
{
    FREE_RValue(&result);
    result = MakeUndefined();
    if (IBuffer* b = ArgBuffer(args, 0)) b->Peek(VXGetInt32(args, 1), VXGetInt32(args, 2), &result);
}

BUFFER_BUILTIN(F_BufferSeek)
{
    SetBufferReal(result, -1);
    if (IBuffer* b = ArgBuffer(args, 0)) SetBufferReal(result, b->Seek(VXGetInt32(args, 1), VXGetInt32(args, 2)));
}

BUFFER_BUILTIN(F_BufferSave)
{
    SetBufferReal(result, 0);
    if (IBuffer* b = ArgBuffer(args, 0)) b->Save(VXGetString(args, 1), 0, -1);
}

BUFFER_BUILTIN(F_BufferSaveExt)
{
    if (IBuffer* b = ArgBuffer(args, 0)) b->Save(VXGetString(args, 1), VXGetInt32(args, 2), VXGetInt32(args, 3));
}

BUFFER_BUILTIN(F_BufferLoad)
{
    SetBufferReal(result, -1);
    const char* file = VXGetString(args, 0);
    int handle = AllocBuffer();
    IBuffer* b = new Buffer_Standard();
    PlaceIBuffer(handle, b);
    bool ok = false;
    try {
        ok = b->Load(file, 0, -1, 0);
    } catch (...) {
        FreeIBuffer(handle);
        throw;
    }
    if (!ok) {
        FreeIBuffer(handle);
        rel_csol->Output("ERROR!!! :: Failed to open file: %s for buffer_load()\n", Files_ShownName(file).c_str());
        return;
    }
    SetBufferReal(result, handle);
}

BUFFER_BUILTIN(F_BufferLoadExt)
{
    if (IBuffer* b = ArgBuffer(args, 0)) b->Load(VXGetString(args, 1), 0, -1, VXGetInt32(args, 2));
}

BUFFER_BUILTIN(F_BufferLoadPartial)
{
    if (IBuffer* b = ArgBuffer(args, 0))
        b->Load(VXGetString(args, 1), VXGetInt32(args, 2), VXGetInt32(args, 3), VXGetInt32(args, 4));
}

BUFFER_BUILTIN(F_BufferCopy)
{
    SetBufferReal(result, 0);
    int source = VXGetInt32(args, 0);
    int destination = VXGetInt32(args, 3);
    IBuffer* s = GetIBuffer(source);
    if (!s) {
        VXError("Illegal Source Buffer Index %d", source);
        return;
    }
    IBuffer* d = GetIBuffer(destination);
    if (!d) {
        VXError("Illegal Destination Buffer Index %d", destination);
        return;
    }
    if (s == d) {
        VXError("Source and Destination buffers can't be the same");
        return;
    }
    s->Copy(VXGetInt32(args, 1), VXGetInt32(args, 2), d, VXGetInt32(args, 4));
}

// The buffer a number, string or boolean argument names, without any error.
IBuffer* QuietBuffer(RValue* arg)
{
    switch (KIND_RValue(arg)) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
        return GetIBuffer(VXGetInt32(arg, 0));
    case VALUE_STRING: {
        int n = 0;
        const char* t = VXStringText(arg);
        return t && tryParseInt32(t, n) ? GetIBuffer(n) : nullptr;
    }
    default:
        return nullptr;
    }
}

BUFFER_BUILTIN(F_BufferExists)
{
    FREE_RValue(&result);
    result = MakeBool(QuietBuffer(&args[0]) != nullptr);
}

BUFFER_BUILTIN(F_BufferGetType)
{
    SetBufferReal(result, -1);
    if (IBuffer* b = QuietBuffer(&args[0])) SetBufferReal(result, b->format);
}

BUFFER_BUILTIN(F_BufferGetAlignment)
{
    SetBufferReal(result, -1);
    if (IBuffer* b = QuietBuffer(&args[0])) SetBufferReal(result, b->alignment);
}

BUFFER_BUILTIN(F_BufferFill)
{
    if (IBuffer* b = ArgBuffer(args, 0))
        b->Fill(VXGetInt32(args, 1), VXGetInt32(args, 4), VXGetInt32(args, 2), &args[3], -1, true);
}

BUFFER_BUILTIN(F_BufferGetSize)
{
    SetBufferReal(result, -1);
    if (IBuffer* b = ArgBuffer(args, 0)) SetBufferReal(result, b->size);
}

BUFFER_BUILTIN(F_BufferTell)
{
    SetBufferReal(result, -1);
    if (IBuffer* b = ArgBuffer(args, 0)) SetBufferReal(result, b->position);
}

BUFFER_BUILTIN(F_BufferResize)
{
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    int n = VXGetInt32(args, 1);
    if (n < 0) {
        VXError("Illegal size passed to buffer_resize %d", n);
        return;
    }
    // A buffer sound plays these bytes in place: moving them would leave the mixer reading freed memory.
    if (b->inUseCount > 0) {
        VXError("Cannot resize buffer, it's in use by %d others", b->inUseCount);
        return;
    }
    b->Resize(n);
}

BUFFER_BUILTIN(F_BufferMd5)
{
    if (IBuffer* b = ArgBuffer(args, 0)) b->MD5(&result, VXGetInt32(args, 1), VXGetInt32(args, 2));
}

BUFFER_BUILTIN(F_BufferSha1)
{
    if (IBuffer* b = ArgBuffer(args, 0)) b->SHA1(&result, VXGetInt32(args, 1), VXGetInt32(args, 2));
}

BUFFER_BUILTIN(F_BufferCrc32)
{
    if (IBuffer* b = ArgBuffer(args, 0)) b->CRC32(&result, VXGetInt32(args, 1), VXGetInt32(args, 2));
}

BUFFER_BUILTIN(F_BufferBase64Encode)
{
    if (IBuffer* b = ArgBuffer(args, 0)) b->Base64encode(&result, VXGetInt32(args, 1), VXGetInt32(args, 2));
}

BUFFER_BUILTIN(F_BufferBase64Decode)
{
    SetBufferReal(result, -1);
    const char* text = VXGetString(args, 0);
    int handle = AllocBuffer();
    IBuffer* b = new Buffer_Standard();
    PlaceIBuffer(handle, b);
    bool ok = false;
    try {
        ok = b->Base64decode(text, 0, -1);
    } catch (...) {
        FreeIBuffer(handle);
        throw;
    }
    if (!ok) {
        FreeIBuffer(handle);
        return;
    }
    SetBufferReal(result, handle);
}

BUFFER_BUILTIN(F_BufferBase64DecodeExt)
{
    if (IBuffer* b = ArgBuffer(args, 0)) b->Base64decode(VXGetString(args, 1), VXGetInt32(args, 2), -1);
}

BUFFER_BUILTIN(F_BufferSizeof) { SetBufferReal(result, IBuffer::SizeOf(VXGetInt32(args, 0))); }

BUFFER_BUILTIN(F_BufferGetAddress)
{
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    FREE_RValue(&result);
    result = MakeUndefined();
    result.ptr = b->data;
    result.kind = VALUE_PTR;
}

BUFFER_BUILTIN(F_BufferGetSurface)
{
    int surface = -1;
    IBuffer* b = ArgBufferAndSurface(args, surface);
    if (!b) return;
    b->Seek(eBuffer_Seek_Start, VXGetInt32(args, 2));
    b->GetSurface(surface);
}

BUFFER_BUILTIN(F_BufferSetSurface)
{
    int surface = -1;
    IBuffer* b = ArgBufferAndSurface(args, surface);
    if (!b) return;
    b->SetSurface(surface, VXGetInt32(args, 2));
}

BUFFER_BUILTIN(F_BufferSetUsedSize)
{
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    int n = VXGetInt32(args, 1);
    if (n < 0) {
        VXError("Illegal size passed to buffer_set_used_size %d", n);
        return;
    }
    if (n > b->usedSize) b->usedSize = n < b->size ? n : b->size;
}

// A new buffer of the source's format and alignment around bytes that Compress or Decompress
// made; a fast buffer copies them, so the temporary goes.
void WrapPacked(RValue& result, IBuffer* source, uint8_t* bytes, int length)
{
    if (!bytes || length <= 0) {
        VXFree(bytes);
        return;
    }
    bool fast = source->format == eBuffer_Format_Fast;
    int handle = AllocateIBuffer(bytes, length, !fast, source->format, source->alignment);
    if (fast) VXFree(bytes);
    SetBufferReal(result, handle);
}

BUFFER_BUILTIN(F_BufferCompress)
{
    SetBufferReal(result, -1);
    IBuffer* b = GetIBuffer(VXGetInt32(args, 0));
    if (!b) {
        VXError("Error in buffer_compress(): Illegal Buffer Index");
        return;
    }
    int length = 0;
    uint8_t* bytes = b->Compress(VXGetInt32(args, 1), VXGetInt32(args, 2), &length);
    WrapPacked(result, b, bytes, length);
}

BUFFER_BUILTIN(F_BufferDecompress)
{
    SetBufferReal(result, -1);
    IBuffer* b = GetIBuffer(VXGetInt32(args, 0));
    if (!b) {
        VXError("Error in buffer_decompress(): Illegal Buffer Index");
        return;
    }
    int length = 0;
    uint8_t* bytes = b->Decompress(&length);
    WrapPacked(result, b, bytes, length);
}

}  // namespace

void InitBufferFunctions()
{
    // The locks exist from static initialisation on, so slots can be reserved before this.
    g_pBufferMutex->Init("g_pBufferMutex");
    Function_Add("buffer_create", F_BufferCreate, 3, false);
    Function_Add("buffer_delete", F_BufferDelete, 1, false);
    Function_Add("buffer_write", F_BufferWrite, 3, false);
    Function_Add("buffer_read", F_BufferRead, 2, false);
    Function_Add("buffer_poke", F_BufferPoke, 4, false);
    Function_Add("buffer_peek", F_BufferPeek, 3, false);
    Function_Add("buffer_seek", F_BufferSeek, 3, false);
    Function_Add("buffer_save", F_BufferSave, 2, false);
    Function_Add("buffer_save_ext", F_BufferSaveExt, 4, false);
    Function_Add("buffer_load", F_BufferLoad, 1, false);
    Function_Add("buffer_load_ext", F_BufferLoadExt, 3, false);
    Function_Add("buffer_load_partial", F_BufferLoadPartial, 5, false);
    Buffer_AddAsyncFunctions();
    Function_Add("buffer_copy", F_BufferCopy, 5, false);
    Function_Add("buffer_exists", F_BufferExists, 1, false);
    Function_Add("buffer_get_type", F_BufferGetType, 1, false);
    Function_Add("buffer_get_alignment", F_BufferGetAlignment, 1, false);
    Function_Add("buffer_fill", F_BufferFill, 5, false);
    Function_Add("buffer_get_size", F_BufferGetSize, 1, false);
    Function_Add("buffer_tell", F_BufferTell, 1, false);
    Function_Add("buffer_resize", F_BufferResize, 2, false);
    Function_Add("buffer_md5", F_BufferMd5, 3, false);
    Function_Add("buffer_sha1", F_BufferSha1, 3, false);
    Function_Add("buffer_crc32", F_BufferCrc32, 3, false);
    Function_Add("buffer_base64_encode", F_BufferBase64Encode, 3, false);
    Function_Add("buffer_base64_decode", F_BufferBase64Decode, 1, false);
    Function_Add("buffer_base64_decode_ext", F_BufferBase64DecodeExt, 3, false);
    Function_Add("buffer_sizeof", F_BufferSizeof, 1, false);
    Function_Add("buffer_get_address", F_BufferGetAddress, 1, false);
    Function_Add("buffer_get_surface", F_BufferGetSurface, 3, false);
    Function_Add("buffer_set_surface", F_BufferSetSurface, 3, false);
    Function_Add("buffer_set_used_size", F_BufferSetUsedSize, 2, false);
    Buffer_AddVertexConversionFunctions();
    Function_Add("buffer_compress", F_BufferCompress, 3, false);
    Function_Add("buffer_decompress", F_BufferDecompress, 1, false);
}
