// The least form of the conversions from vertex buffers: no vertex buffer exists yet, so the
// built-ins keep their places in the table and answer their preset results.
#include "runner/core/function_table.h"
#include "runner/data/buffer_builtins.h"

namespace {

void Preset(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

BUFFER_BUILTIN(F_BufferCreateFromVertexBuffer) { Preset(result, -1); }
BUFFER_BUILTIN(F_BufferCreateFromVertexBufferExt) { Preset(result, -1); }
BUFFER_BUILTIN(F_BufferCopyFromVertexBuffer) {}

}  // namespace

void Buffer_AddVertexConversionFunctions()
{
    Function_Add("buffer_create_from_vertex_buffer", F_BufferCreateFromVertexBuffer, 3, false);
    Function_Add("buffer_create_from_vertex_buffer_ext", F_BufferCreateFromVertexBufferExt, 5, false);
    Function_Add("buffer_copy_from_vertex_buffer", F_BufferCopyFromVertexBuffer, 5, false);
}
