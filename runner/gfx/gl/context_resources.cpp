/*
 * Builds, drops and rebuilds what the core keeps in GL, and reports the driver's texts and limits.
 * When a context is lost, InvalidateOGLResources runs while the old one is still current, then
 * ContextRemade in the new one or ContextGone if there is none.
 */
#include "runner/gfx/gl/context_resources.h"

#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/vertex_batch.h"

void InitOGLResources()
{
    InitTextureResources();
    InitShaderManagerResources();
    InitVertexBuilderResources();
}

void (*g_pfnInvalidateOwnGLResources)() = nullptr;

void InvalidateOGLResources()
{
    // Batched vertices are drawn first, while the programs and buffers they need still exist.
    Graphics::Flush();
    if (g_pfnInvalidateOwnGLResources) g_pfnInvalidateOwnGLResources();
    FreeVertexBuilderResources();
    FreeShaderManagerResources();
    FreeTextureResources();
    // The flag is up only for this flush, so that surfaces lose their GPU copies too; later
    // flushes must find it down.
    g_bForceSurfaceFlush = true;
    Graphics::TextureFlush(true);
    g_bForceSurfaceFlush = false;
}

void DeleteOGLResources()
{
    DeleteVertexBuilderResources();
    DeleteShaderManagerResources();
}

namespace Graphics {

void ContextRemade()
{
    SetFixedGLState();
    InitOGLResources();
    // GL holds its defaults now, whatever the cache remembers.
    g_States.Force();
}

void ContextGone()
{
    // Clear and other entry points test this flag and return early from now on.
    g_GraphicsInitialised = false;
    g_UsingGL2 = -1;
}

}  // namespace Graphics

std::vector<GraphicsInfoEntry> GraphicsInfo_Entries()
{
    std::vector<GraphicsInfoEntry> out;
    // Without loaded entry points GetString cannot be called, so the list stays empty.
    if (!GL_Loaded()) return out;
    auto text = [&out](const char* key, GLenum name) {
        const GLubyte* s = g_GL.GetString(name);
        out.push_back({key, s ? reinterpret_cast<const char*>(s) : "", 0, false});
    };
    text("GL_VERSION", GL_VERSION);
    text("GL_VENDOR", GL_VENDOR);
    text("GL_RENDERER", GL_RENDERER);
    text("GL_EXTENSIONS", GL_EXTENSIONS);
    if (g_UsingGL2 == 1) text("GL_SHADING_LANGUAGE_VERSION", GL_SHADING_LANGUAGE_VERSION);
    else out.push_back({"GL_SHADING_LANGUAGE_VERSION", "0", 0, false});
    // A query the driver leaves unanswered keeps the value it was given.
    GLint size = 1024;
    g_GL.GetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    out.push_back({"GL_MAX_TEXTURE_SIZE", "", double(size), true});
    return out;
}
