/*
 * Fills and empties the table of GL entry points. Both loading and clearing also drop what the
 * depth-stencil, vertex array and texel copy code remembers, since it does not carry over to
 * another context; tracing is installed only after a complete load.
 */
#include "runner/gfx/gl/gl_api.h"

#include "runner/core/console.h"
#include "runner/gfx/gl/depth_stencil_clean.h"
#include "runner/gfx/gl/gl_trace.h"
#include "runner/gfx/gl/texel_copy.h"
#include "runner/gfx/gl/vertex_batch.h"

GLApi g_GL{};
namespace {
bool s_loaded = false;
}

bool GL_LoadFunctions(GLProcLookup lookup)
{
    // Filled on the side, so g_GL never holds a partial table. After the first missing name, the
    // remaining lookups are skipped.
    GLApi table{};
    bool complete = lookup != nullptr;
#define VX_GL_LOAD(ret, name, args)                                          \
    if (complete) {                                                          \
        table.name = reinterpret_cast<ret(*) args>(lookup("gl" #name));      \
        if (!table.name) {                                                   \
            dbg_csol->Output("OpenGL entry point gl%s is missing\n", #name); \
            complete = false;                                                \
        }                                                                    \
    }
    VX_GL_FUNCTIONS(VX_GL_LOAD)
#undef VX_GL_LOAD
    g_GL = complete ? table : GLApi{};
    s_loaded = complete;
    GLDepthStencil_ForgetAll();
    VertexBatch_ForgetArrays();
    GLTexelCopy_Forget();
    if (complete) GLTrace_Install(lookup);
    return complete;
}

void GL_ClearFunctions()
{
    g_GL = GLApi{};
    s_loaded = false;
    GLDepthStencil_ForgetAll();
    VertexBatch_ForgetArrays();
    GLTexelCopy_Forget();
}

bool GL_Loaded() { return s_loaded; }
