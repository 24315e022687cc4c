// Skeleton sprites: loading from the game data's skeleton block or from files, atlas page
// textures, and the lists the built-ins read.
#include "runner/draw/skeleton_sprite.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/timing.h"
#include "runner/draw/skeleton_instance.h"
#include "runner/draw/skeleton_text.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_hooks.h"
#include "runner/gfx/image_readers.h"
#include "runner/gfx/texture_table.h"

// Turns a skeleton's JSON and atlas texts into the data and atlas that a sprite holds, from a
// block of the game data or from files on disk. The constructors choose a source and give a page
// loader to the atlas parse; the JSON is read after it, because attachments are looked up in the
// parsed atlas. The loader has to outlive the atlas, so on success it is kept until the
// destructor. The getters at the end read the loaded data, or give an empty result when loading
// failed.
SSkeletonHooks g_SkeletonHooks;
bool g_SpinePerSlotBlendmodes = false;
char g_pLastSpineError[1024] = "";
CInstance* CSkeletonSprite::ms_drawInstance = nullptr;

namespace {

// Borrows its bytes from the game data, so that block must stay in place until the atlas has been
// parsed.
struct StagedImage {
    const uint8_t* bytes;
    uint32_t size, width, height;
};

// Page textures from images staged out of the game data: one per page in order, pages beyond the
// staged images each getting a new texture of the last one. Without staged images a page reads
// its PNG file beside the atlas.
class PageLoader : public skel::AtlasTextureLoader {
public:
    std::vector<StagedImage> staged;
    size_t cursor = 0;
    // Set only by the sprite's destructor; until then Dispose clears a page's texture id without
    // freeing the texture.
    bool freeing = false;

    void Load(skel::AtlasPage& page, const std::string& directory) override
    {
        if (!staged.empty()) {
            const StagedImage& s = staged[cursor];
            page.width = int(s.width);
            page.height = int(s.height);
            page.texture = GR_Texture_Create_And_Fill(0, 0, s.bytes, s.size);
            // The cursor stops at the last image. With two staged images and three pages, page 0
            // takes image 0, page 1 takes image 1, and page 2 gets its own texture made from image
            // 1 again.
            if (cursor + 1 < staged.size()) ++cursor;
            return;
        }
        if (!g_SpriteHooks.readFile) return;
        int length = 0;
        uint8_t* file = g_SpriteHooks.readFile((directory + page.name).c_str(), &length);
        if (!file) return;
        int w = 0, h = 0;
        if (uint8_t* px = ReadPNGFile(file, length, &w, &h, false)) {
            page.width = w;
            page.height = h;
            // The size is in bytes at four per pixel: a 64 by 32 page passes 8192.
            page.texture = GR_Texture_Create_And_Fill(w, h, px, uint32_t(w) * uint32_t(h) * 4);
            // The pixels stay with the PNG reader, which releases them here without being given a
            // pointer, so the texture has to be filled first.
            FreePNGFile();
        }
        std::free(file);
    }
    void Dispose(skel::AtlasPage& page) override
    {
        if (freeing && page.texture >= 0) GR_Texture_Free(page.texture);
        page.texture = -1;
    }
};

// Copies rather than casts, since the words follow texts and images of arbitrary length and may
// not be aligned.
uint32_t SkeletonWord(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

// Modes 0 to 3 index the tables; premultiplied alpha changes only the source factor of modes 0 and
// 1. Mode 1 gives 5, 2 straight and 2, 2 premultiplied. A mode outside the range gets 5, 6.
void ConvertSpineBlend(int mode, bool premultiplied, int* source, int* destination)
{
    static const int kStraight[4][2] = {{5, 6}, {5, 2}, {9, 6}, {2, 4}};
    static const int kPremultiplied[4][2] = {{2, 6}, {2, 2}, {9, 6}, {2, 4}};
    if (mode < 0 || mode > 3) {
        *source = 5, *destination = 6;
        return;
    }
    const int(&pair)[2] = premultiplied ? kPremultiplied[mode] : kStraight[mode];
    *source = pair[0], *destination = pair[1];
}

double Skeleton_MeasuredRate() { return g_GameTimer.GetFPS(); }

// The older generation ignores the sprite and uses the room speed, or 30 without a hook. Otherwise
// the sprite's own speed counts unless it is set per frame; a per-frame or null sprite takes the
// measured rate.
double Skeleton_FrameRate(const CSprite* sprite)
{
    if (!Sprite_NewGeneration()) return g_SkeletonHooks.roomSpeed ? g_SkeletonHooks.roomSpeed() : 30.0;
    if (sprite && sprite->m_playbackSpeedType != SPRITE_SPEED_PER_FRAME) return sprite->m_playbackSpeed;
    return Skeleton_MeasuredRate();
}

// Expects the atlas text directly behind the JSON. Takes over the loader: it is deleted here when
// the atlas fails, else the atlas keeps it for the destructor. On failure m_error holds the reason
// and m_data stays null.
void CSkeletonSprite::LoadTexts(const uint8_t* data, int jsonLength, int atlasLength, skel::AtlasTextureLoader* loader)
{
    // The game data stays as it was read: the texts are unscrambled into copies.
    std::vector<uint8_t> j(data, data + jsonLength), a(data + jsonLength, data + jsonLength + atlasLength);
    SkeletonText_Unscramble(j.data(), j.size());
    SkeletonText_Unscramble(a.data(), a.size());
    m_atlas = skel::ParseAtlas(reinterpret_cast<const char*>(a.data()), a.size(), "", loader, &m_error);
    if (!m_atlas) {
        delete loader;
        return;
    }
    m_data = skel::ReadSkeletonJson(reinterpret_cast<const char*>(j.data()), j.size(), m_atlas.get(), &m_error);
}

// The single image follows both texts without a header, its size coming from the arguments. Every
// atlas page gets its own texture made from it.
CSkeletonSprite::CSkeletonSprite(const uint8_t* data, int jsonLength, int atlasLength, int textureSize,
                                 int textureWidth, int textureHeight)
{
    auto* loader = new PageLoader;
    loader->staged.push_back(
        {data + jsonLength + atlasLength, uint32_t(textureSize), uint32_t(textureWidth), uint32_t(textureHeight)});
    LoadTexts(data, jsonLength, atlasLength, loader);
}

// Each image has a 12-byte header of width, height and byte size, so an image of 100 bytes puts
// the next header 112 bytes further on.
CSkeletonSprite::CSkeletonSprite(const uint8_t* data, int jsonLength, int atlasLength, int textureCount,
                                 const uint8_t* end)
{
    auto* loader = new PageLoader;
    const uint8_t* at = data + jsonLength + atlasLength;
    for (int i = 0; i < textureCount; ++i) {
        if (end - at < 12) break;
        const uint32_t w = SkeletonWord(at), h = SkeletonWord(at + 4), size = SkeletonWord(at + 8);
        // Compared in 64 bits against what is left after the header, so a size running past the
        // end stops the walk before the image is staged.
        if (uint64_t(end - at - 12) < size) break;
        loader->staged.push_back({at + 12, size, w, h});
        at += 12 + size;
    }
    // A short count fails the whole load before any text is parsed.
    if (textureCount > 0 && int(loader->staged.size()) != textureCount) {
        m_error = "the skeleton's page images run past the end of the data";
        delete loader;
        return;
    }
    LoadTexts(data, jsonLength, atlasLength, loader);
}

CSkeletonSprite::CSkeletonSprite(const char* path)
{
    const std::string p = path ? path : "";
    const size_t slash = p.find_last_of("/\\");
    // A path without a folder gives neither a folder nor a name: nothing is loaded.
    if (slash == std::string::npos) {
        m_error = "a skeleton path needs a folder";
        return;
    }
    const std::string directory = p.substr(0, slash + 1);
    std::string name = p.substr(slash + 1);
    // Only the last extension goes: "a/hero.v2.json" gives the folder "a/" and the name "hero.v2",
    // from which both file names are built. Either file of the pair can therefore be named.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    LoadFromFile(name.c_str(), directory.c_str());
}

// True only when both texts were read and parsed. The directory must end in a separator, because
// names are appended to it directly.
bool CSkeletonSprite::LoadFromFile(const char* name, const char* directory)
{
    if (!g_SpriteHooks.readFile) return false;
    const std::string atlasPath = std::string(directory) + name + ".atlas";
    const std::string jsonPath = std::string(directory) + name + ".json";
    int atlasLength = 0, jsonLength = 0;
    uint8_t* atlasText = g_SpriteHooks.readFile(atlasPath.c_str(), &atlasLength);
    uint8_t* jsonText = g_SpriteHooks.readFile(jsonPath.c_str(), &jsonLength);
    bool ok = false;
    if (jsonText && atlasText) {
        auto* loader = new PageLoader;
        m_atlas = skel::ParseAtlas(reinterpret_cast<const char*>(atlasText), size_t(atlasLength), directory, loader,
                                   &m_error);
        if (!m_atlas) {
            delete loader;
            dbg_csol->Output("Error: %s\n", m_error.c_str());
        } else {
            if (!m_atlas->regions.empty()) {
                const skel::AtlasRegion& r = m_atlas->regions.front();
                dbg_csol->Output("First region name: %s, x: %d, y: %d\n", r.name.c_str(), r.x, r.y);
            }
            const skel::AtlasPage& pg = m_atlas->pages.front();
            dbg_csol->Output("First page name: %s, size: %d, %d\n", pg.name.c_str(), pg.width, pg.height);
            m_data = skel::ReadSkeletonJson(reinterpret_cast<const char*>(jsonText), size_t(jsonLength), m_atlas.get(),
                                            &m_error);
            if (m_data) {
                dbg_csol->Output("Default skin name: %s\n",
                                 m_data->defaultSkin ? m_data->defaultSkin->name.c_str() : "");
                ok = true;
            } else {
                dbg_csol->Output("Error: %s\n", m_error.c_str());
            }
        }
    }
    // Both buffers are released on every path from here; either may be null, which free accepts.
    std::free(atlasText);
    std::free(jsonText);
    return ok;
}

// The order matters: the skeleton data goes before the atlas it was read against, freeing is set
// before the atlas is released so that Dispose frees the page textures, and the loader goes last.
// The cast relies on every loader in this file being a PageLoader.
CSkeletonSprite::~CSkeletonSprite()
{
    m_data.reset();
    m_clipper.reset();
    if (m_atlas) {
        auto* loader = static_cast<PageLoader*>(m_atlas->loader);
        if (loader) loader->freeing = true;
        m_atlas.reset();
        delete loader;
    }
}

int CSkeletonSprite::GetNumAtlasTextures() const { return m_atlas ? int(m_atlas->pages.size()) : 0; }

// Gives -1 without pages. An index out of range, negative included, falls back to the first page:
// with two pages, 5 gives page 0.
int CSkeletonSprite::GetAtlasTextureID(int n) const
{
    if (!m_atlas || m_atlas->pages.empty()) return -1;
    if (n <= 0 || size_t(n) >= m_atlas->pages.size()) return m_atlas->pages.front().texture;
    return m_atlas->pages[size_t(n)].texture;
}

// Like the other lists below, appends in data order without clearing what the caller's vector
// already holds.
void CSkeletonSprite::GetAnimationList(std::vector<std::string>* out) const
{
    if (out && m_data)
        for (const auto& a : m_data->animations) out->push_back(a->name);
}

void CSkeletonSprite::GetSkinList(std::vector<std::string>* out) const
{
    if (out && m_data)
        for (const auto& s : m_data->skins) out->push_back(s->name);
}

void CSkeletonSprite::GetBoneList(std::vector<std::string>* out) const
{
    if (out && m_data)
        for (const skel::BoneData& b : m_data->bones) out->push_back(b.name);
}

void CSkeletonSprite::GetSlotList(std::vector<std::string>* out) const
{
    if (out && m_data)
        for (const skel::SlotData& s : m_data->slots) out->push_back(s.name);
}

// Describes the slots as the shared data defines them, not as an instance has changed them. The
// slot's bone index is resolved to a name, and a slot without an attachment reads "(none)".
void CSkeletonSprite::GetSlotData(std::vector<SSkeletonSlotInfo>* out) const
{
    if (!out || !m_data) return;
    for (const skel::SlotData& s : m_data->slots)
        out->push_back({s.name, m_data->bones[size_t(s.bone)].name,
                        s.attachmentName.empty() ? std::string("(none)") : s.attachmentName});
}
