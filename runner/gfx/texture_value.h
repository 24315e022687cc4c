#pragma once
// The one way a script value becomes a texture. A texture-page entry arrives as a pointer value,
// and only an address the runner handed out as a page entry is taken as one; every other value
// is read as a texture id. A wrong number therefore never becomes an address.
#include <cstddef>

struct RValue;
struct VXTPageEntry;

enum class TextureArg {
    None,  // -1: no texture
    Id,  // a texture id that names a texture
    Entry,  // a known page entry
    Illegal,  // anything else
};

struct TextureRef {
    TextureArg kind;
    int id;  // the texture id (of the entry for Entry), -1 otherwise
    VXTPageEntry* entry;
};

TextureRef GR_Texture_Resolve(const RValue* value);

// Page entries the runner hands to scripts: those in the game data and those owned by assets.
void GR_TPE_Register(VXTPageEntry* entry);
void GR_TPE_Unregister(VXTPageEntry* entry);
bool GR_TPE_Known(const VXTPageEntry* entry);
void GR_TPE_Clear();
