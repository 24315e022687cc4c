/*
 * Reads two game data chunks into global tables of embedded images and texture groups, which the
 * find functions search from the front. Each load frees the old table, tests the version and the
 * count against the chunk size, then follows file offsets through the installed checks. Names and
 * the sprite, font and tileset lists stay pointers into the file, so it must outlive the tables. A
 * group's texture list is copied, because TextureGroupInfo_RemapIndices later rewrites it. The
 * skeleton hooks have to be set before the groups are loaded.
 */
#include "runner/gfx/gfx_chunks.h"

#include <cstring>

#include "runner/core/console.h"
#include "runner/core/game_data_checks.h"
#include "runner/core/memory.h"

EmbeddedImage* g_EmbeddedImages = nullptr;
int g_NumEmbeddedImages = 0;
TextureGroupInfo* g_TextureGroupInfo = nullptr;
int g_NumTextureGroupInfo = 0;

// The two hooks must be set together: the loader tests only the count hook for null before it
// calls either.
int (*g_pfnSkeletonAtlasTextureCount)(int sprite) = nullptr;
int (*g_pfnSkeletonAtlasTextureId)(int sprite, int n) = nullptr;

namespace {

// Copied byte by byte because an offset in the file need not be aligned for a 32-bit read.
uint32_t Word(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Offsets name any place in the file: each is checked against it once the loader has installed
// its checks (a unit test feeding one chunk has none).
bool Record(uint32_t offset, size_t bytes, const char* what)
{
    return !g_pGameDataChecks || g_pGameDataChecks->record(offset, bytes, what);
}

// An offset of 0 means no name and is not a failure. *ok is only ever cleared, so the caller sets
// it first and one bad name among several is remembered.
const char* Text(uint8_t* file, uint32_t offset, const char* what, bool* ok)
{
    if (!offset) return nullptr;
    if (g_pGameDataChecks && !g_pGameDataChecks->string(offset, what)) {
        *ok = false;
        return nullptr;
    }
    return reinterpret_cast<const char*>(file + offset);
}

// The constant false lets a loader report and return in one statement; with no checks installed
// nothing is reported.
bool Fail(const char* what, uint32_t a, uint32_t b)
{
    if (g_pGameDataChecks) g_pGameDataChecks->fail("bad game data: %s (%u, %u)", what, a, b);
    return false;
}

// A list {count, count values}; a missing one (offset 0) is empty.
bool List(uint8_t* file, uint32_t offset, int* count, const int32_t** values)
{
    *count = 0;
    *values = nullptr;
    if (!offset) return true;
    if (!Record(offset, 4, "a texture group list")) return false;
    uint32_t n = Word(file + offset);
    // The count itself is checked before it is read, and the values only after. The cap keeps the
    // count within an int and the byte size well below overflow.
    if (n > 0x1000000u || !Record(offset + 4, size_t(n) * 4, "a texture group list")) return false;
    *count = int(n);
    *values = reinterpret_cast<const int32_t*>(file + offset + 4);
    return true;
}

int32_t Value(const int32_t* values, int i)
{
    int32_t v;
    std::memcpy(&v, values + i, 4);
    return v;
}

}  // namespace

void EmbeddedImages_Free()
{
    MemoryManager::Free(g_EmbeddedImages);
    g_EmbeddedImages = nullptr;
    g_NumEmbeddedImages = 0;
}

bool EmbeddedImages_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    EmbeddedImages_Free();
    // The size is tested first, so the version is not read from a chunk too short to hold it.
    if (size < 8 || Word(body) != 1) {
        dbg_csol->Output("EMBI: version %u is not read\n", size >= 4 ? Word(body) : 0u);
        return false;
    }
    uint32_t n = Word(body + 4);
    // The product is taken in 64 bits so that a huge count cannot wrap round, and size - 8 cannot
    // go below zero after the test above. A chunk of 24 bytes has room for two images.
    if (uint64_t(n) * 8 > size - 8) return Fail("the EMBI chunk lists more images than it holds", n, size);
    if (n == 0) return true;
    auto* images =
        static_cast<EmbeddedImage*>(MemoryManager::Alloc(sizeof(EmbeddedImage) * n, __FILE__, __LINE__, true));
    bool ok = true;
    for (uint32_t i = 0; i < n && ok; ++i) {
        // After the 8-byte header each image takes two words, the offset of its name and that of
        // its page entry; an entry offset of 0 gives a null entry.
        uint32_t nameAt = Word(body + 8 + 8 * i), entryAt = Word(body + 12 + 8 * i);
        images[i].name = Text(file, nameAt, "an embedded image name", &ok);
        if (entryAt && !Record(entryAt, sizeof(VXTPageEntry), "an embedded image's page entry")) ok = false;
        images[i].entry = entryAt ? reinterpret_cast<VXTPageEntry*>(file + entryAt) : nullptr;
    }
    if (!ok) {
        MemoryManager::Free(images);
        return false;
    }
    // Published only once every image has passed, so a failed load leaves the table empty.
    g_EmbeddedImages = images;
    g_NumEmbeddedImages = int(n);
    return true;
}

EmbeddedImage* EmbeddedImage_Find(const char* name, bool substring)
{
    if (!name) return nullptr;
    for (int i = 0; i < g_NumEmbeddedImages; ++i) {
        const char* n = g_EmbeddedImages[i].name;
        // An image without a name is never matched.
        if (!n) continue;
        if (substring ? std::strstr(n, name) != nullptr : std::strcmp(n, name) == 0) return &g_EmbeddedImages[i];
    }
    return nullptr;
}

void TextureGroupInfo_Free()
{
    // The texture arrays go first, since the pointers to them live in the table freed next. The
    // other lists are not owned and are left alone.
    for (int i = 0; i < g_NumTextureGroupInfo; ++i) MemoryManager::Free(g_TextureGroupInfo[i].textures);
    MemoryManager::Free(g_TextureGroupInfo);
    g_TextureGroupInfo = nullptr;
    g_NumTextureGroupInfo = 0;
}

bool TextureGroupInfo_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    TextureGroupInfo_Free();
    if (size < 8 || Word(body) > 1) {
        dbg_csol->Output("TGIN: version %u is not read\n", size >= 4 ? Word(body) : 0u);
        return false;
    }
    uint32_t n = Word(body + 4);
    if (uint64_t(n) * 4 > size - 8) return Fail("the TGIN chunk lists more groups than it holds", n, size);
    if (n == 0) return true;
    auto* groups =
        static_cast<TextureGroupInfo*>(MemoryManager::Alloc(sizeof(TextureGroupInfo) * n, __FILE__, __LINE__, true));
    g_TextureGroupInfo = groups;
    // Every record starts zeroed, so a failure part way frees what was made so far.
    g_NumTextureGroupInfo = int(n);
    bool ok = true;
    for (uint32_t i = 0; i < n && ok; ++i) {
        uint32_t at = Word(body + 8 + 4 * i);
        // An offset of 0 leaves a zeroed group without a name and the load goes on; any other
        // offset that fails its check ends the loop.
        if (!at || !Record(at, 24, "a texture group")) {
            ok = at == 0;
            continue;
        }
        const uint8_t* r = file + at;
        TextureGroupInfo& g = groups[i];
        g.name = Text(file, Word(r), "a texture group name", &ok);
        int count = 0;
        const int32_t* pages = nullptr;
        // The record is six offsets: the name, then the lists of pages, sprites, skeleton sprites,
        // fonts and tilesets. The chain stops at the first bad list.
        ok = ok && List(file, Word(r + 4), &count, &pages) && List(file, Word(r + 8), &g.numSprites, &g.sprites) &&
             List(file, Word(r + 12), &g.numSpineSprites, &g.spineSprites) &&
             List(file, Word(r + 16), &g.numFonts, &g.fonts) && List(file, Word(r + 20), &g.numTilesets, &g.tilesets);
        if (!ok) break;
        // The group's skeleton sprites add their atlas textures after its own, in list order.
        int atlas = 0;
        if (g_pfnSkeletonAtlasTextureCount)
            for (int k = 0; k < g.numSpineSprites; ++k)
                atlas += g_pfnSkeletonAtlasTextureCount(Value(g.spineSprites, k));
        g.numPageTextures = count;
        g.numTextures = count + atlas;
        // Room for at least one id, so a group without textures still gets an array.
        g.textures = static_cast<int*>(
            MemoryManager::Alloc(sizeof(int) * size_t(g.numTextures ? g.numTextures : 1), __FILE__, __LINE__, true));
        for (int k = 0; k < count; ++k) g.textures[k] = Value(pages, k);
        int next = count;
        for (int k = 0; k < g.numSpineSprites && atlas > 0; ++k) {
            const int sprite = Value(g.spineSprites, k);
            const int n = g_pfnSkeletonAtlasTextureCount(sprite);
            // The bound on next keeps the writes inside the array even if the hook reports more
            // textures than it did when they were counted. With three pages and two atlas textures
            // the atlas ids fill slots 3 and 4.
            for (int t = 0; t < n && next < g.numTextures; ++t)
                g.textures[next++] = g_pfnSkeletonAtlasTextureId(sprite, t);
        }
    }
    if (!ok) TextureGroupInfo_Free();
    return ok;
}

void TextureGroupInfo_RemapIndices(const int* pageIds, int count)
{
    for (int i = 0; i < g_NumTextureGroupInfo; ++i) {
        TextureGroupInfo& g = g_TextureGroupInfo[i];
        // Only the leading slots hold page indices; the atlas slots already hold texture ids. A
        // second call would treat the new ids as indices again, so one call per load is the rule.
        for (int k = 0; k < g.numPageTextures; ++k)
            if (g.textures[k] >= 0 && g.textures[k] < count) g.textures[k] = pageIds[g.textures[k]];
    }
}

TextureGroupInfo* TextureGroupInfo_Find(const char* name)
{
    if (!name) return nullptr;
    for (int i = 0; i < g_NumTextureGroupInfo; ++i)
        if (g_TextureGroupInfo[i].name && std::strcmp(g_TextureGroupInfo[i].name, name) == 0)
            return &g_TextureGroupInfo[i];
    return nullptr;
}

TextureGroupInfo* TextureGroupInfo_FindTex(int textureId)
{
    // A texture listed in several groups is credited to the first of them.
    for (int i = 0; i < g_NumTextureGroupInfo; ++i)
        for (int k = 0; k < g_TextureGroupInfo[i].numTextures; ++k)
            if (g_TextureGroupInfo[i].textures[k] == textureId) return &g_TextureGroupInfo[i];
    return nullptr;
}
