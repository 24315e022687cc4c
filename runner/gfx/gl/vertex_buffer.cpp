// A GL buffer object holding frozen vertices of the buffer subsystem's vertex buffers.
#include "runner/core/console.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/gl/vertex_format.h"

namespace {
// Takes the holder by reference and nulls it, so a repeated call, or the destructor after Init,
// finds nothing left to delete.
void DeleteBuffer(uint32_t*& holder)
{
    if (!holder) return;
    if (*holder && g_GL.DeleteBuffers) g_GL.DeleteBuffers(1, holder);
    delete holder;
    holder = nullptr;
}
}  // namespace

VertexBuffer::~VertexBuffer() { DeleteBuffer(m_buffer); }

// Records the layout before testing for buffer support, so size and count are set even when it
// returns false. An unknown format is logged and gets size 1, yet a buffer is still made.
bool VertexBuffer::Init(int format, int vertexCount, int flags)
{
    m_format = format;
    if (format == kLayoutColour || format == kLayoutTexture || format == kLayoutNormal) {
        m_vertexSize = format;
    } else if (VertexFormat* f = (format & kVertexFormatFlag) ? GetVertexFormat(format) : nullptr) {
        m_vertexSize = f->byteSize;
    } else {
        dbg_csol->Output("Invalid vertex format: 0x%x\n", unsigned(format));
        m_vertexSize = 1;
    }
    m_vertexCount = vertexCount;
    m_flags = flags;
    m_word = 0;
    if (!g_SupportVBOs) return false;
    DeleteBuffer(m_buffer);
    m_buffer = new uint32_t(0);
    g_GL.GenBuffers(1, m_buffer);
    return true;
}

// Replaces the buffer's whole store with `bytes` bytes, then unbinds it, since GL would otherwise
// read later client-memory vertex pointers as offsets into this buffer.
void VertexBuffer::UpdateFromBuffer(const void* data, int bytes)
{
    if (!g_SupportVBOs || !m_buffer) return;
    GLenum usage = m_flags == 2 ? (g_UsingGL2 == 1 ? GL_STREAM_DRAW : GL_DYNAMIC_DRAW) : GL_STATIC_DRAW;
    g_GL.BindBuffer(GL_ARRAY_BUFFER, *m_buffer);
    g_GL.BufferData(GL_ARRAY_BUFFER, bytes, data, usage);
    g_GL.BindBuffer(GL_ARRAY_BUFFER, 0);
}

bool VertexBuffer::IsValid() const { return g_SupportVBOs && m_buffer; }
