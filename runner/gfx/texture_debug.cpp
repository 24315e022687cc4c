/*
 * Writes a console line for a texture passed to either public call, with the debug level deciding
 * whether one outside any group is reported.
 */
#include "runner/gfx/texture_debug.h"

#include "runner/core/console.h"
#include "runner/gfx/gfx_chunks.h"
#include "runner/gfx/gl/texture.h"

int g_TextureDebugMessages = 0;

namespace {

void Report(const Texture* t, const char* what)
{
    // An id of -1 means the texture has no slot in the texture table, and the group is looked up
    // by that id.
    if (!g_TextureDebugMessages || !t || t->textureId == -1 || !rel_csol) return;
    if (const TextureGroupInfo* group = TextureGroupInfo_FindTex(t->textureId))
        rel_csol->Output("Texture %s - Group: \"%s\", Texture ID: %d, Width: %d, Height %d\n", what,
                         group->name ? group->name : "", t->textureId, t->width, t->height);
    else if (g_TextureDebugMessages > 1)
        rel_csol->Output("Texture %s - Group: None, Texture ID: %d, Width: %d, Height %d\n", what, t->textureId,
                         t->width, t->height);
}

}  // namespace

void TextureDebugReady(const Texture* texture) { Report(texture, "unpacked"); }
void TextureDebugFlushed(const Texture* texture) { Report(texture, "flushed"); }
