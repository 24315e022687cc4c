// The vertex built-ins: creation, the builder in its checked and fast forms, counts and sizes,
// and vertex buffers made from buffers. Every checked form stores its preset result first, so a
// script that survives an error sees the preset.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/value.h"
#include "runner/data/buffer.h"
#include "runner/data/buffer_handles.h"
#include "runner/data/buffer_vertex.h"
#include "runner/data/buffer_vertex_submit.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/gl/vertex_format.h"

namespace {

// Gives scripts the vertex functions, with the writers, submission and freezing each in a checked
// and a fast form. A build runs from vertex_begin, which resets the buffer and records its format,
// through the writers to vertex_end, which turns the build format into the content format that
// submission and freezing rely on. Checked writers look up each element by usage or type, while
// fast ones append at the running offset and trust the call order. All forms are registered by
// name, and the setup function switches between them.
#define VB_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

// The old value is released before it is overwritten, so a built-in may set its result twice,
// first the preset and then the real answer.
void SetReal(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

uint32_t ColourWord(uint32_t colour, double alpha)
{
    // The fraction is dropped: alpha 0.5 gives 127. Written as !(a > 0), the test below also sends
    // NaN to 0, and alpha above 1 stops at 255, so the conversion to an integer stays in range.
    double a = std::trunc(alpha * 255.0);
    uint32_t byte = !(a > 0) ? 0u : a >= 255 ? 255u : uint32_t(a);
    // Whatever the colour had in its top byte is replaced by the alpha.
    return (colour & 0xFFFFFFu) | (byte << 24);
}

// 0xAARRGGBB to the stored byte order red, green, blue, alpha.
uint32_t ArgbWord(uint32_t argb) { return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16); }

// ---- the checked writers ---------------------------------------------------------------------

Buffer_Vertex* BeginWrite(RValue& result, int argc, int want, RValue* args)
{
    SetReal(result, 0);
    if (argc != want) {
        VXError("VERTEX BUILDER: Illegal argument count");
        return nullptr;
    }
    Buffer_Vertex* vb = GetBufferVertex(VXGetInt32(args, 0));
    if (!vb || vb->frozen) {
        VXError("VERTEX BUILDER: Illegal vertex buffer specified.");
        return nullptr;
    }
    // The build format is -1 except between vertex_begin and vertex_end, so this catches writes
    // outside a build.
    if (vb->buildFormat == -1) {
        VXError("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
        return nullptr;
    }
    // Room for the whole vertex at its start; within a vertex the start does not move, so this
    // grows only there.
    if (VertexFormat* f = GetVertexFormat(vb->buildFormat))
        if (!vb->EnsureVertexRoom(f->byteSize)) return nullptr;
    return vb;
}

void Store(uint8_t* at, const void* bytes, size_t n)
{
    // The address is null when the lookup found no element; that error is already raised, so the
    // bytes are just dropped.
    if (at) std::memcpy(at, bytes, n);
}

// N sets the argument count, the number of floats and the element type together. A usage above 0
// restricts the lookup to that usage, as for vertex_texcoord; with 0 the next unwritten element of
// the type is taken and no name is needed.
template <int N>
void CheckedFloats(RValue& result, int argc, RValue* args, int usage, const char* name)
{
    // One argument more than the floats, for the buffer handle.
    Buffer_Vertex* vb = BeginWrite(result, argc, N + 1, args);
    if (!vb) return;
    float f[N];
    // The values are converted before the element is looked up, because the lookup already marks
    // it as written.
    for (int i = 0; i < N; ++i) f[i] = VXGetFloat(args, i + 1);
    const int type = N;  // float1 .. float4 are types 1 .. 4
    Store(usage > 0 ? vb->FindNextUsage(usage, type, name) : vb->FindNextType(type), f, sizeof f);
}

VB_BUILTIN(F_VertexPosition) { CheckedFloats<2>(result, argc, args, eVU_Position, "vertex_position"); }
VB_BUILTIN(F_VertexPosition3D) { CheckedFloats<3>(result, argc, args, eVU_Position, "vertex_position_3d"); }
VB_BUILTIN(F_VertexTexcoord) { CheckedFloats<2>(result, argc, args, eVU_TexCoord, "vertex_texcoord"); }
VB_BUILTIN(F_VertexNormal) { CheckedFloats<3>(result, argc, args, eVU_Normal, "vertex_normal"); }
VB_BUILTIN(F_VertexFloat1) { CheckedFloats<1>(result, argc, args, 0, nullptr); }
VB_BUILTIN(F_VertexFloat2) { CheckedFloats<2>(result, argc, args, 0, nullptr); }
VB_BUILTIN(F_VertexFloat3) { CheckedFloats<3>(result, argc, args, 0, nullptr); }
VB_BUILTIN(F_VertexFloat4) { CheckedFloats<4>(result, argc, args, 0, nullptr); }

VB_BUILTIN(F_VertexColour)
{
    Buffer_Vertex* vb = BeginWrite(result, argc, 3, args);
    if (!vb) return;
    uint32_t word = ColourWord(VXGetUint32(args, 1), VXGetReal(args, 2));
    Store(vb->FindNextUsage(eVU_Colour, eVT_Colour, "vertex_colour"), &word, 4);
}

VB_BUILTIN(F_VertexArgb)
{
    Buffer_Vertex* vb = BeginWrite(result, argc, 2, args);
    if (!vb) return;
    // Swaps red and blue: 0x80112233 becomes 0x80332211, which a little-endian machine stores as
    // 11 22 33 80.
    uint32_t word = ArgbWord(VXGetUint32(args, 1));
    Store(vb->FindNextUsage(eVU_Colour, eVT_Colour, "vertex_argb"), &word, 4);
}

VB_BUILTIN(F_VertexUbyte4)
{
    Buffer_Vertex* vb = BeginWrite(result, argc, 5, args);
    if (!vb) return;
    uint8_t b[4];
    // Only the low 8 bits are kept, so 300 is stored as 44.
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(VXGetUint32(args, i + 1));
    Store(vb->FindNextType(eVT_UByte4), b, 4);
}

// ---- the fast writers ------------------------------------------------------------------------

// Where an element of n bytes goes, or null for a buffer that is not being built.
uint8_t* FastSlot(int handle, int n)
{
    // Refuses quietly: an unknown handle, a buffer outside a build or a frozen one gives null, and
    // the callers then write nothing.
    Buffer_Vertex* vb = GetBufferVertex(handle);
    if (!vb || vb->buildFormat == -1 || vb->frozen) return nullptr;
    VertexFormat* f = vb->buildFormatRecord;
    // The record kept by vertex_begin stands unless the script deleted the format since.
    if (f != GetVertexFormat(vb->buildFormat)) return nullptr;
    // The offset moves with each element here, so room is checked on each call, for a whole vertex
    // or for the element if that is larger.
    if (!vb->EnsureVertexRoom(std::max(f->byteSize, n))) return nullptr;
    uint8_t* at = vb->data + vb->writeOffset;
    // The offset advances by the size written, not by the format's element offsets, so a call out
    // of order shifts the data after it. The checked writers read the same field as the start of
    // the vertex, so one vertex must be written wholly in one form.
    vb->writeOffset += uint32_t(n);
    // Vertices are counted by calls: with 3 elements in the format, each third call completes one.
    // The written bits are not touched, so the unfinished-vertex check in vertex_end covers only
    // the checked writers.
    if (++vb->elementIndex >= vb->elementCount) {
        vb->elementIndex = 0;
        ++vb->vertexCount;
    }
    return at;
}

void FastFloats(int handle, std::initializer_list<float> values)
{
    // Four bytes per float.
    int n = int(values.size() * 4);
    if (uint8_t* at = FastSlot(handle, n)) std::memcpy(at, values.begin(), size_t(n));
}

void FastWord(int handle, uint32_t word)
{
    if (uint8_t* at = FastSlot(handle, 4)) std::memcpy(at, &word, 4);
}

VB_BUILTIN(F_VertexPositionFast) { FastFloats(VXGetInt32(args, 0), {VXGetFloat(args, 1), VXGetFloat(args, 2)}); }
VB_BUILTIN(F_VertexPosition3DFast)
{
    FastFloats(VXGetInt32(args, 0), {VXGetFloat(args, 1), VXGetFloat(args, 2), VXGetFloat(args, 3)});
}
VB_BUILTIN(F_VertexFloat1Fast) { FastFloats(VXGetInt32(args, 0), {VXGetFloat(args, 1)}); }
VB_BUILTIN(F_VertexFloat4Fast)
{
    FastFloats(VXGetInt32(args, 0),
               {VXGetFloat(args, 1), VXGetFloat(args, 2), VXGetFloat(args, 3), VXGetFloat(args, 4)});
}
VB_BUILTIN(F_VertexColourFast)
{
    FastWord(VXGetInt32(args, 0), ColourWord(VXGetUint32(args, 1), VXGetReal(args, 2)));
}
VB_BUILTIN(F_VertexArgbFast) { FastWord(VXGetInt32(args, 0), ArgbWord(VXGetUint32(args, 1))); }
VB_BUILTIN(F_VertexUbyte4Fast)
{
    uint32_t word = 0;
    // The first argument goes into the lowest byte: 1, 2, 3, 4 give 0x04030201, the same word as
    // the direct call for compiled scripts builds.
    for (int i = 0; i < 4; ++i) word |= (VXGetUint32(args, i + 1) & 0xFFu) << (8 * i);
    FastWord(VXGetInt32(args, 0), word);
}

// ---- creation, begin and end -----------------------------------------------------------------

VB_BUILTIN(F_VertexCreateBuffer)
{
    (void)args;
    SetReal(result, -1);
    if (argc != 0) {
        VXError("vertex_create_buffer: Illegal argument count");
        return;
    }
    // The capacity is only a starting point in bytes, as the writers grow it when a vertex would
    // not fit.
    SetReal(result, AllocBufferVertex(32768));
}

VB_BUILTIN(F_VertexCreateBufferExt)
{
    (void)argc;
    // A negative size counts as 0 and, like any size below 256, ends up as 256 further down.
    int size = std::max(VXGetInt32(args, 0), 0);
    if (size > kBufferMaxSize) {
        SetReal(result, -1);
        VXError("vertex_create_buffer_ext: Illegal size %d", size);
        return;
    }
    SetReal(result, AllocBufferVertex(std::max(size, 256)));
}

// The result stays -1 even when the deletion succeeds; only the raised error tells a failure.
VB_BUILTIN(F_VertexDeleteBuffer)
{
    SetReal(result, -1);
    if (argc != 1) {
        VXError("vertex_delete_buffer: Illegal argument count");
        return;
    }
    if (!FreeBufferVertex(VXGetInt32(args, 0))) VXError("vertex_delete_buffer: Invalid vertex buffer specified");
}

// The checks and the reset are in the function compiled scripts call, so both routes behave alike.
// The result is left as it came.
VB_BUILTIN(F_VertexBegin)
{
    (void)result, (void)argc;
    VXKVL_vertex_begin(VXGetInt32(args, 0), VXGetInt32(args, 1));
}

VB_BUILTIN(F_VertexEnd)
{
    (void)result, (void)argc;
    VXKVL_vertex_end(VXGetInt32(args, 0));
}

VB_BUILTIN(F_VertexGetNumber)
{
    SetReal(result, 0);
    if (argc != 1) {
        VXError("vertex_get_number: Illegal argument count");
        return;
    }
    Buffer_Vertex* vb = GetBufferVertex(VXGetInt32(args, 0));
    if (!vb) {
        VXError("vertex_get_number: specified vertex buffer doesn't exists");
        return;
    }
    // Counts completed vertices, also during a build; one still being written is not included.
    SetReal(result, vb->vertexCount);
}

VB_BUILTIN(F_VertexGetBufferSize)
{
    (void)argc;
    Buffer_Vertex* vb = GetBufferVertex(VXGetInt32(args, 0));
    if (!vb) {
        SetReal(result, -1);
        VXError("Vertex Buffer index is out of range");
        return;
    }
    // This is the room allocated in bytes, not the bytes written: a fresh buffer from
    // vertex_create_buffer answers 32768.
    SetReal(result, vb->capacity);
}

// ---- submission and freezing -----------------------------------------------------------------

VB_BUILTIN(F_VertexSubmit)
{
    SetReal(result, -1);
    if (argc != 3) {
        VXError("vertex_submit: Illegal argument count");
        return;
    }
    Buffer_Vertex* vb = GetBufferVertex(VXGetInt32(args, 0));
    if (!vb) {
        VXError("vertex_submit: Illegal vertex buffer specified.");
        return;
    }
    // The content format is -1 until the first vertex_end, unless the buffer was made from
    // existing bytes, which sets it at once.
    if (vb->contentFormat == -1) {
        VXError("vertex_submit: Must finish with vertex_end() before submitting.");
        return;
    }
    int prim = VXGetInt32(args, 1);
    // The highest primitive allowed depends on the state: a frozen buffer stops at triangle
    // strips, an unfrozen one also takes triangle fans.
    if (prim < ePrim_PointList || prim > (vb->frozen ? ePrim_TriangleStrip : ePrim_TriangleFan)) {
        VXError("vertex_submit: Primitive type error.");
        return;
    }
    BufferVertex_Submit(vb, prim, &args[2]);
}

VB_BUILTIN(F_VertexSubmitFast)
{
    SetReal(result, -1);
    (void)argc;
    Buffer_Vertex* vb = GetBufferVertex(VXGetInt32(args, 0));
    int prim = VXGetInt32(args, 1);
    // Even unchecked, a primitive number outside the table must not reach GL as a mode.
    if (vb && prim >= ePrim_PointList && prim <= ePrim_TriangleFan) BufferVertex_Submit(vb, prim, &args[2]);
}

VB_BUILTIN(F_VertexFreeze)
{
    SetReal(result, -1);
    if (argc != 1) {
        VXError("vertex_freeze: Illegal argument count");
        return;
    }
    Buffer_Vertex* vb = GetBufferVertex(VXGetInt32(args, 0));
    if (!vb || vb->frozen) {
        VXError("vertex_freeze: Illegal vertex buffer specified.");
        return;
    }
    // Freezing uploads with the content format, which vertex_end sets, and then frees the bytes,
    // so an open build must be ended first.
    if (vb->buildFormat != -1) {
        VXError("vertex_freeze: must end the vertex builder first");
        return;
    }
    _FreezeBuffer(vb);
}

VB_BUILTIN(F_VertexFreezeFast)
{
    SetReal(result, -1);
    (void)argc;
    Buffer_Vertex* vb = GetBufferVertex(VXGetInt32(args, 0));
    // A frozen buffer is skipped because its bytes are gone and a second freeze would have nothing
    // to upload.
    if (vb && !vb->frozen) _FreezeBuffer(vb);
}

// ---- vertex buffers from buffers -------------------------------------------------------------

// The source buffer and the format of a vertex buffer made from a buffer; null after the error.
VertexFormat* SourceAndFormat(RValue* args, int argc, int want, const char* name, IBuffer** source)
{
    if (argc != want) {
        VXError("%s: Illegal argument count", name);
        return nullptr;
    }
    *source = GetIBuffer(VXGetInt32(args, 0));
    if (!*source) {
        VXError("%s: specified buffer doesn't exists", name);
        return nullptr;
    }
    VertexFormat* f = GetVertexFormat(VXGetInt32(args, 1));
    // The format is returned even when null, so the callers need to test only the format; by then
    // the source buffer has been found too.
    if (!f) VXError("%s: specified vertex format doesn't exist", name);
    return f;
}

VB_BUILTIN(F_VertexCreateBufferFromBuffer)
{
    SetReal(result, -1);
    const char* name = "vertex_create_buffer_from_buffer";
    IBuffer* b = nullptr;
    VertexFormat* f = SourceAndFormat(args, argc, 2, name, &b);
    if (!f) return;
    // Only the bytes written so far are taken, held within the block so the copy cannot read past
    // it.
    int used = std::clamp(b->usedSize, 0, b->size);
    // The vertex count is rounded down: 50 used bytes at 20 a vertex make 2 vertices, though all
    // 50 bytes are copied. A format of size 0 gives no vertices instead of a division by zero.
    int handle = BufferVertex_CreateFrom(b->data, used, std::max(used, 256), f->handle,
                                         f->byteSize > 0 ? used / f->byteSize : 0);
    if (handle < 0) {
        VXError("%s: could not create vertex buffer", name);
        return;
    }
    SetReal(result, handle);
}

VB_BUILTIN(F_VertexCreateBufferFromBufferExt)
{
    SetReal(result, -1);
    const char* name = "vertex_create_buffer_from_buffer_ext";
    IBuffer* b = nullptr;
    VertexFormat* f = SourceAndFormat(args, argc, 4, name, &b);
    if (!f) return;
    int offset = VXGetInt32(args, 2);
    // A count below one makes an empty vertex buffer rather than a negative size.
    int count = std::max(VXGetInt32(args, 3), 0);
    // Multiplied in 64 bits, since 20 bytes times 200,000,000 vertices already exceeds an int. The
    // limit is tested before the narrowing cast, and a handle of -1 then looks up as null and
    // shares the error below.
    int64_t n = int64_t(f->byteSize) * count;
    int handle = n > kBufferMaxSize ? -1 : AllocBufferVertex(int(n));
    Buffer_Vertex* vb = GetBufferVertex(handle);
    if (!vb) {
        VXError("%s: could not create vertex buffer", name);
        return;
    }
    // Where the source runs out before n bytes, the remaining vertices keep the zeros the
    // allocation wrote, and the count is still the one asked for. A wrap source continues from its
    // start instead.
    if (n > 0)
        IBuffer::CopyMemoryToMemory(vb->data, int(n), b->data, b->size, offset, int(n), 0, false,
                                    b->format == eBuffer_Format_Wrap);
    // Set as vertex_end would leave it, so the buffer can be submitted or frozen straight away.
    vb->contentFormat = f->handle;
    vb->writeOffset = uint32_t(n);
    vb->vertexCount = count;
    vb->elementCount = f->count;
    SetReal(result, handle);
}

// Pairs the two forms of one built-in under its script name.
struct FastForm {
    const char* name;
    TRoutine checked, fast;
};

VB_BUILTIN(F_VertexTexcoordFast) { FastFloats(VXGetInt32(args, 0), {VXGetFloat(args, 1), VXGetFloat(args, 2)}); }
VB_BUILTIN(F_VertexNormalFast)
{
    FastFloats(VXGetInt32(args, 0), {VXGetFloat(args, 1), VXGetFloat(args, 2), VXGetFloat(args, 3)});
}
VB_BUILTIN(F_VertexFloat2Fast) { FastFloats(VXGetInt32(args, 0), {VXGetFloat(args, 1), VXGetFloat(args, 2)}); }
VB_BUILTIN(F_VertexFloat3Fast)
{
    FastFloats(VXGetInt32(args, 0), {VXGetFloat(args, 1), VXGetFloat(args, 2), VXGetFloat(args, 3)});
}

// The names must match the registered ones, because the switch replaces by name. Both spellings of
// colour need a row, or one of them would stay in its earlier form.
const FastForm s_forms[] = {
    {"vertex_position", F_VertexPosition, F_VertexPositionFast},
    {"vertex_position_3d", F_VertexPosition3D, F_VertexPosition3DFast},
    {"vertex_colour", F_VertexColour, F_VertexColourFast},
    {"vertex_color", F_VertexColour, F_VertexColourFast},
    {"vertex_argb", F_VertexArgb, F_VertexArgbFast},
    {"vertex_texcoord", F_VertexTexcoord, F_VertexTexcoordFast},
    {"vertex_normal", F_VertexNormal, F_VertexNormalFast},
    {"vertex_float1", F_VertexFloat1, F_VertexFloat1Fast},
    {"vertex_float2", F_VertexFloat2, F_VertexFloat2Fast},
    {"vertex_float3", F_VertexFloat3, F_VertexFloat3Fast},
    {"vertex_float4", F_VertexFloat4, F_VertexFloat4Fast},
    {"vertex_ubyte4", F_VertexUbyte4, F_VertexUbyte4Fast},
    {"vertex_submit", F_VertexSubmit, F_VertexSubmitFast},
    {"vertex_freeze", F_VertexFreeze, F_VertexFreezeFast},
};

}  // namespace

// Registers the checked forms, so these are in force until the setup function below is called. The
// number passed for each writer is the argument count its checked form insists on, handle
// included.
void InitBufferVertexFunctions()
{
    Function_Add("vertex_create_buffer", F_VertexCreateBuffer, 0, false);
    Function_Add("vertex_create_buffer_ext", F_VertexCreateBufferExt, 1, false);
    Function_Add("vertex_delete_buffer", F_VertexDeleteBuffer, 1, false);
    Function_Add("vertex_begin", F_VertexBegin, 2, false);
    Function_Add("vertex_end", F_VertexEnd, 1, false);
    Function_Add("vertex_position", F_VertexPosition, 3, false);
    Function_Add("vertex_position_3d", F_VertexPosition3D, 4, false);
    Function_Add("vertex_colour", F_VertexColour, 3, false);
    Function_Add("vertex_color", F_VertexColour, 3, false);
    Function_Add("vertex_argb", F_VertexArgb, 2, false);
    Function_Add("vertex_texcoord", F_VertexTexcoord, 3, false);
    Function_Add("vertex_normal", F_VertexNormal, 4, false);
    Function_Add("vertex_float1", F_VertexFloat1, 2, false);
    Function_Add("vertex_float2", F_VertexFloat2, 3, false);
    Function_Add("vertex_float3", F_VertexFloat3, 4, false);
    Function_Add("vertex_float4", F_VertexFloat4, 5, false);
    Function_Add("vertex_ubyte4", F_VertexUbyte4, 5, false);
    Function_Add("vertex_submit", F_VertexSubmit, 3, false);
    Function_Add("vertex_freeze", F_VertexFreeze, 1, false);
    Function_Add("vertex_get_number", F_VertexGetNumber, 1, false);
    Function_Add("vertex_get_buffer_size", F_VertexGetBufferSize, 1, false);
    Function_Add("vertex_create_buffer_from_buffer", F_VertexCreateBufferFromBuffer, 2, false);
    Function_Add("vertex_create_buffer_from_buffer_ext", F_VertexCreateBufferFromBufferExt, 4, false);
}

// Works in both directions, as each row holds both forms; the built-ins must be registered first.
// Creation, deletion, begin, end and the queries have one form and are not touched.
void Setup_VertexBufferFunctions(bool checked)
{
    for (const FastForm& f : s_forms) Function_Replace(f.name, checked ? f.checked : f.fast);
}

void VXKVL_vertex_begin(int vbuff, int format)
{
    Buffer_Vertex* vb = GetBufferVertex(vbuff);
    if (!vb || vb->frozen) {
        VXError("Illegal vertex buffer specified");
        return;
    }
    VertexFormat* f = GetVertexFormat(format);
    if (!f) {
        VXError("Illegal vertex format specified");
        return;
    }
    // Restarts the buffer: writing begins again at offset 0 over the old contents, while the
    // capacity is kept. The content format is left alone until vertex_end.
    vb->writtenMask = 0;
    vb->buildFormat = format;
    vb->writeOffset = 0;
    vb->vertexCount = 0;
    vb->elementIndex = 0;
    vb->elementCount = f->count;
    // Kept so that the fast writers can compare it with a fresh lookup and notice that the format
    // was deleted during the build.
    vb->buildFormatRecord = f;
}

void VXKVL_vertex_end(int vbuff)
{
    Buffer_Vertex* vb = GetBufferVertex(vbuff);
    if (!vb || vb->frozen) {
        VXError("Illegal vertex buffer specified.");
        return;
    }
    // Bits remain set only while a checked vertex is partly written, since completing one clears
    // them. After this error the build is still open.
    if (vb->writtenMask != 0) {
        VXError("Must finish writing vertex before end.");
        return;
    }
    // Must come before the reset below, which would otherwise leave -1 as the content format.
    vb->contentFormat = vb->buildFormat;
    vb->buildFormat = -1;
    vb->buildFormatRecord = nullptr;
}

// These direct forms take typed arguments, so there is no argument count to check and no result to
// set; they share the slot logic of the fast built-ins.
void VXKVL_vertex_position(int vbuff, float x, float y) { FastFloats(vbuff, {x, y}); }
void VXKVL_vertex_position_3d(int vbuff, float x, float y, float z) { FastFloats(vbuff, {x, y, z}); }
void VXKVL_vertex_colour(int vbuff, uint32_t colour, double alpha) { FastWord(vbuff, ColourWord(colour, alpha)); }
void VXKVL_vertex_argb(int vbuff, uint32_t argb) { FastWord(vbuff, ArgbWord(argb)); }
void VXKVL_vertex_texcoord(int vbuff, float u, float v) { FastFloats(vbuff, {u, v}); }
void VXKVL_vertex_normal(int vbuff, float x, float y, float z) { FastFloats(vbuff, {x, y, z}); }
void VXKVL_vertex_float1(int vbuff, float f) { FastFloats(vbuff, {f}); }
void VXKVL_vertex_float2(int vbuff, float f1, float f2) { FastFloats(vbuff, {f1, f2}); }
void VXKVL_vertex_float3(int vbuff, float f1, float f2, float f3) { FastFloats(vbuff, {f1, f2, f3}); }
void VXKVL_vertex_float4(int vbuff, float f1, float f2, float f3, float f4) { FastFloats(vbuff, {f1, f2, f3, f4}); }
void VXKVL_vertex_ubyte4(int vbuff, uint32_t b1, uint32_t b2, uint32_t b3, uint32_t b4)
{
    FastWord(vbuff, (b1 & 0xFFu) | (b2 & 0xFFu) << 8 | (b3 & 0xFFu) << 16 | (b4 & 0xFFu) << 24);
}
