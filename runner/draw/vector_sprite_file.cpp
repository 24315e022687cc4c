// A vector sprite read from a ".vxs" file: the file holds the vector data as a sprite record
// carries it, found in the save area first and then among the game's own files.
#include <cstdlib>

#include "runner/draw/sprite.h"
#include "runner/draw/sprite_hooks.h"

bool CSprite::LoadFromVXSFile(const char* name, int xorigin, int yorigin)
{
    Clear();
    if (!name || !g_SpriteHooks.readFile) return false;
    int length = 0;
    uint8_t* bytes = g_SpriteHooks.readFile(name, &length);
    if (!bytes) return false;
    // The file's box and origin are the sprite's own, unlike those of a sprite record.
    m_vectorInGameData = false;
    const bool ok = length > 0 && BuildSWFData(bytes, bytes + length, xorigin, yorigin);
    std::free(bytes);
    if (ok) m_kind = SPRITE_KIND_VECTOR;
    return ok;
}
