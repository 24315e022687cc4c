#pragma once
// What the drawing core keeps in the GL context, let go and made again when the context is lost:
// the texture resources, the programs (built-in and user) and every texture's GPU copy. Textures
// come back from their own CPU copies and source images on their next bind, surfaces come back
// empty, programs are compiled again from the sources they keep.
#include <string>
#include <vector>

// What the layers above keep in the context and cannot make again (the frozen vertex buffers,
// whose bytes went to the GPU), let go by InvalidateOGLResources while the context is current;
// unset, there is nothing.
extern void (*g_pfnInvalidateOwnGLResources)();

// Brings the texture resources, the shader manager and the built-in programs up in the current
// context.
void InitOGLResources();
// Lets go of them as a lost context would, while that context is still current, and drops every
// texture's GPU copy, surfaces' too.
void InvalidateOGLResources();
// The built-in program ids and the shader manager's records go for good (shut-down).
void DeleteOGLResources();

namespace Graphics {
// The context has been made anew and is current, its entry points loaded: the fixed GL state
// the core expects is set again and InitOGLResources runs; every cached state goes out again
// with the next batch.
void ContextRemade();
// No new context could be made: the core goes on without one, drawing nothing, as a run without
// a window does.
void ContextGone();
}  // namespace Graphics

// The driver's texts and limits by key ("GL_VERSION", "GL_VENDOR", "GL_RENDERER", "GL_EXTENSIONS",
// "GL_SHADING_LANGUAGE_VERSION" and "GL_MAX_TEXTURE_SIZE"), for the system information map; empty
// while no context is current.
struct GraphicsInfoEntry {
    std::string key;
    std::string text;  // when not a number
    double number = 0;
    bool isNumber = false;
};
std::vector<GraphicsInfoEntry> GraphicsInfo_Entries();
