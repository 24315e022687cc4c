/*
 * Keeps the sprites in slots that double as public indices, with parallel vectors for the sprite
 * pointers and their owned names and a hash map from name to index. A new sprite goes through
 * three steps: a slot is appended, the sprite is loaded, and then Place writes index and name into
 * it while Enter makes the name findable. A failed load takes the slot back before the name was
 * ever entered. Deleting a sprite empties its slot without moving the others, so indices held
 * elsewhere keep their meaning. Optional hooks supply file access, web downloads and the notice to
 * instances that a sprite changed.
 */
#include "runner/draw/sprite_list.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <unordered_map>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/stream.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_hooks.h"

int g_NumberOfSprites = 0;
std::vector<CSprite*> g_SpriteItems;
std::vector<char*> g_SpriteNames;

namespace {

// Names are compared as text: two names that happen to hash alike still find their own sprite.
std::unordered_map<std::string, int>& Lookup()
{
    // 128 is only the starting bucket count; the map grows past it.
    static std::unordered_map<std::string, int> map(128);
    return map;
}

char* CopyName(const char* name)
{
    size_t n = std::strlen(name) + 1;
    char* copy = static_cast<char*>(VXAlloc(n));
    std::memcpy(copy, name, n);
    return copy;
}

void Resize(int count)
{
    g_NumberOfSprites = count;
    // Growing fills new slots with null. Shrinking only drops pointers, so TakeBackSlot and
    // Sprite_Init free the sprites and names first.
    g_SpriteItems.resize(size_t(count), nullptr);
    g_SpriteNames.resize(size_t(count), nullptr);
}

void SetName(int index, const char* name)
{
    // The old text is freed before the new one is copied, so `name` must not point at this slot's
    // own name. A sprite's m_name still points at the old text until Place runs again.
    VXFree(g_SpriteNames[size_t(index)]);
    g_SpriteNames[size_t(index)] = name ? CopyName(name) : nullptr;
}

void Enter(int index)
{
    // When two slots share a name, the one entered last wins: entered at 3 and then at 7, the name
    // finds 7. Slots without a name are skipped.
    if (const char* name = g_SpriteNames[size_t(index)]) Lookup()[name] = index;
}

// The sprite learns where it lives.
void Place(int index)
{
    CSprite* s = g_SpriteItems[size_t(index)];
    s->m_index = index;
    // The sprite borrows the text owned by g_SpriteNames. Callers run Place after loading or
    // assigning, so whatever that did to these two fields is overwritten.
    s->m_name = g_SpriteNames[size_t(index)];
}

int AppendSlot()
{
    const int index = g_NumberOfSprites;
    Resize(index + 1);
    char name[32];
    // The slot number makes the default name, so slot 5 becomes "__newsprite5". The name is not
    // entered in the lookup here; callers do that once they know the slot will stay.
    std::snprintf(name, sizeof name, "__newsprite%d", index);
    SetName(index, name);
    g_SpriteItems[size_t(index)] = new CSprite();
    return index;
}

// Only for the last slot, since the resize cuts off everything from `index` up. It must run before
// Enter, because it does not remove a lookup entry.
void TakeBackSlot(int index)
{
    delete g_SpriteItems[size_t(index)];
    g_SpriteItems[size_t(index)] = nullptr;
    SetName(index, nullptr);
    Resize(index);
}

void DeleteAll()
{
    for (CSprite*& s : g_SpriteItems) {
        delete s;
        s = nullptr;
    }
}

bool IsWebAddress(const char* path)
{
    return std::strncmp(path, "http://", 7) == 0 || std::strncmp(path, "https://", 8) == 0;
}

bool HasVectorExtension(const char* path)
{
    size_t n = std::strlen(path);
    // The length test keeps path + n - 4 inside the string, and case is ignored, so "ship.VXS"
    // also counts.
    return n >= 4 && strcasecmp(path + n - 4, ".vxs") == 0;
}

// Without the hook no file is ever found, so every load from a path fails.
bool FileFound(const char* path) { return g_SpriteHooks.fileExists && g_SpriteHooks.fileExists(path); }

// Web loads need the HTTP layer; without it the request fails at once.
void RefuseWebLoad(const char* path)
{
    dbg_csol->Output("Sprite_Add: loading from the web is not available here: %s\n", path);
}

bool CanLoadFromWeb() { return g_SpriteHooks.httpGet != nullptr; }

// The download starts; the sprite is made when its bytes arrive (Sprite_WebLoadDone).
void StartWebLoad(const char* path, int index, int frames, bool precise, bool transparent, bool smooth, bool preload,
                  int xorigin, int yorigin)
{
    // The request object passes to the HTTP hook and no pointer to it is kept here. The options
    // are packed into one integer: precise and smooth together give 1 | 4 = 5.
    auto* load = new SSpriteWebLoad{index, frames, xorigin, yorigin,
                                    (precise ? kWebLoadPrecise : 0) | (transparent ? kWebLoadTransparent : 0) |
                                        (smooth ? kWebLoadSmooth : 0) | (preload ? kWebLoadPreload : 0)};
    g_SpriteHooks.httpGet(path, load);
}

void MarkDirty(int index)
{
    if (g_SpriteHooks.markInstancesDirty) g_SpriteHooks.markInstancesDirty(index);
}

// A ".vxs" file is read as vector data where `vectorFiles` allows, else as an image like any other.
int AddFromFile(const char* path, int frames, bool precise, bool transparent, bool smooth, bool keepAlpha, int xorigin,
                int yorigin, bool vectorFiles)
{
    if (!path) return -1;
    // A web address gets this far from Sprite_Add only when there is no HTTP hook, and from
    // Sprite_Add_Alpha in any case, as that has no web path.
    if (IsWebAddress(path)) {
        RefuseWebLoad(path);
        return -1;
    }
    const int index = AppendSlot();
    CSprite* s = g_SpriteItems[size_t(index)];
    // The file check comes first, so no loader runs for a missing file. Either kind of failure
    // ends in the slot being taken back.
    const bool loaded = FileFound(path) && (vectorFiles && HasVectorExtension(path)
                                                ? s->LoadFromVXSFile(path, xorigin, yorigin)
                                                : s->LoadFromFile(path, frames, precise, transparent, smooth, false,
                                                                  xorigin, yorigin, keepAlpha));
    if (!loaded) {
        TakeBackSlot(index);
        return -1;
    }
    Place(index);
    Enter(index);
    return index;
}

bool ReplaceFromFile(int index, const char* path, int frames, bool precise, bool transparent, bool smooth,
                     bool keepAlpha, int xorigin, int yorigin)
{
    if (index < 0 || index >= g_NumberOfSprites || !path) return false;
    if (IsWebAddress(path)) {
        RefuseWebLoad(path);
        return false;
    }
    // Checked before the slot is touched, so a missing file leaves the old sprite as it was.
    if (!FileFound(path)) return false;
    CSprite*& slot = g_SpriteItems[size_t(index)];
    if (!slot) slot = new CSprite();
    bool ok = slot->LoadFromFile(path, frames, precise, transparent, smooth, false, xorigin, yorigin, keepAlpha);
    // These steps run even after a failed load: LoadFromFile clears the sprite before it reads the
    // image, so the instances have to hear of the change either way.
    Place(index);
    Enter(index);
    MarkDirty(index);
    return ok;
}

}  // namespace

void Sprite_Init()
{
    // Sprites go before the names, so that no live sprite is left holding freed text.
    DeleteAll();
    for (char*& n : g_SpriteNames) {
        VXFree(n);
        n = nullptr;
    }
    Resize(0);
    Lookup().clear();
}

bool Sprite_Load(const uint8_t* chunk, uint32_t size, const uint8_t* base, const uint8_t* end, bool newGeneration)
{
    if (size < 4) return false;
    uint32_t count;
    std::memcpy(&count, chunk, 4);
    // Dividing the size avoids the overflow that multiplying the count could cause. A chunk of 12
    // bytes has room for (12 - 4) / 4 = 2 offsets.
    if (count > (size - 4) / 4) return false;
    Resize(int(count));
    bool ok = true;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t off;
        std::memcpy(&off, chunk + 4 + 4 * i, 4);
        if (off == 0) continue;
        const size_t length = size_t(end - base);
        // At least 60 bytes must remain from the record's start. Subtracting instead of adding
        // cannot wrap: with 1000 bytes of data, offset 940 passes and 941 does not.
        if (off > length || length - off < 60) {
            ok = false;
            continue;
        }
        const uint8_t* record = base + off;
        uint32_t nameAt;
        std::memcpy(&nameAt, record, 4);
        auto* s = new CSprite();
        // A bad record costs only its own slot. The loop goes on, so later sprites keep their
        // indices, and the result tells the caller that something was skipped.
        if (!s->LoadFromChunk(record, base, end, newGeneration)) {
            delete s;
            ok = false;
            continue;
        }
        g_SpriteItems[i] = s;
        // The name must end inside the game data.
        const char* name = "";
        // An offset of 0, one past the data or text without a terminator gives the empty name; the
        // sprite itself is still kept.
        if (nameAt != 0 && nameAt < length && std::memchr(base + nameAt, 0, length - nameAt))
            name = reinterpret_cast<const char*>(base + nameAt);
        SetName(int(i), name);
        Place(int(i));
        Enter(int(i));
    }
    return ok;
}

bool Sprite_Load(CStream* stream)
{
    // The list is emptied before the version is read, so a rejected stream leaves no sprites
    // behind.
    Sprite_Init();
    const int version = stream->ReadInteger();
    if (version != 400 && version != 800) return false;
    const int count = stream->ReadInteger();
    // Bounds the count by the bytes left before Resize allocates: with 40 bytes remaining, at most
    // 10 slots are accepted.
    if (count < 0 || count > stream->Remaining() / 4) return false;
    Resize(count);
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<CStream> sub;
        CStream* in = stream;
        // In version 800 every slot has its own compressed stream, so what one sprite reads cannot
        // shift the start of the next. `sub` frees it at the end of each pass and on the early
        // returns.
        if (version == 800) {
            sub.reset(stream->ReadCompressedStream());
            if (!sub) return false;
            in = sub.get();
        }
        // A false flag marks an empty slot.
        if (!in->ReadBoolean()) continue;
        char* name = in->ReadString();
        SetName(i, name ? name : "");
        VXFree(name);
        g_SpriteItems[size_t(i)] = new CSprite();
        // Index and name are set before the load so they are there while it runs, and again
        // afterwards in case it changed them. If the load fails, this sprite and the earlier ones
        // stay in the list.
        Place(i);
        Enter(i);
        if (!g_SpriteItems[size_t(i)]->LoadFromStream(in)) return false;
        Place(i);
    }
    return true;
}

void Sprite_Free()
{
    DeleteAll();
    g_SpriteItems.clear();
    g_NumberOfSprites = 0;
}

void Sprite_InitTextures()
{
    for (CSprite* s : g_SpriteItems)
        if (s) {
            // Textures come before the local page entries, the same order Sprite_Duplicate uses.
            s->InitTexture();
            s->InitLocalTPE();
        }
}

void Sprite_FreeTextures()
{
    for (CSprite* s : g_SpriteItems)
        if (s) s->FreeTexture();
}

// Counts slots, empty ones included; CountSprites counts only those that hold a sprite.
int Sprite_Number() { return g_NumberOfSprites; }

int CountSprites()
{
    int n = 0;
    for (CSprite* s : g_SpriteItems) n += s != nullptr;
    return n;
}

bool Sprite_Exists(int index) { return index >= 0 && index < g_NumberOfSprites && g_SpriteItems[size_t(index)]; }

CSprite* Sprite_Data(int index) { return Sprite_Exists(index) ? g_SpriteItems[size_t(index)] : nullptr; }

const char* Sprite_Name(int index)
{
    if (!Sprite_Exists(index)) return "<undefined>";
    const char* n = g_SpriteNames[size_t(index)];
    return n ? n : "<undefined>";
}

int Sprite_Find(const char* name)
{
    if (!name) return -1;
    auto it = Lookup().find(name);
    return it == Lookup().end() ? -1 : it->second;
}

int Sprite_Add(const char* path, int frames, bool precise, bool transparent, bool smooth, bool preload, int xorigin,
               int yorigin)
{
    // The caller gets an index at once, with an empty sprite behind it. The slot must exist before
    // the request starts, because Sprite_WebLoadDone finds its target by index and ignores an
    // empty slot.
    if (path && IsWebAddress(path) && CanLoadFromWeb()) {
        const int index = AppendSlot();
        Place(index);
        Enter(index);
        StartWebLoad(path, index, frames, precise, transparent, smooth, preload, xorigin, yorigin);
        return index;
    }
    // Alpha from the file and transparency worked out from the pixels exclude each other here:
    // asking for `transparent` turns keepAlpha off.
    return AddFromFile(path, frames, precise, transparent, smooth, !transparent, xorigin, yorigin, true);
}

int Sprite_Add_Alpha(const char* path, int frames, bool precise, bool, int xorigin, int yorigin)
{
    // The file's own alpha is kept and smoothing is off. A ".vxs" path is read as an image here.
    return AddFromFile(path, frames, precise, true, false, true, xorigin, yorigin, false);
}

int Sprite_Add_BIN(const uint8_t* rgba, int width, int height, int frames, bool precise, bool smooth, int xorigin,
                   int yorigin)
{
    const int index = AppendSlot();
    if (!g_SpriteItems[size_t(index)]->LoadFromData(rgba, width, height, frames, precise, false, smooth, xorigin,
                                                    yorigin, true)) {
        TakeBackSlot(index);
        return -1;
    }
    Place(index);
    Enter(index);
    return index;
}

bool Sprite_Replace(int index, const char* path, int frames, bool precise, bool transparent, bool smooth, bool preload,
                    int xorigin, int yorigin)
{
    if (index >= 0 && index < g_NumberOfSprites && path && IsWebAddress(path) && CanLoadFromWeb()) {
        CSprite*& slot = g_SpriteItems[size_t(index)];
        // An empty slot gets a sprite now, since the finished download is decoded only into a slot
        // that holds one. An existing sprite stays in use until then.
        if (!slot) slot = new CSprite();
        StartWebLoad(path, index, frames, precise, transparent, smooth, preload, xorigin, yorigin);
        // The sprite is replaced when the data arrives.
        return false;
    }
    return ReplaceFromFile(index, path, frames, precise, transparent, smooth, !transparent, xorigin, yorigin);
}

bool Sprite_Replace_Alpha(int index, const char* path, int frames, bool precise, bool, int xorigin, int yorigin)
{
    return ReplaceFromFile(index, path, frames, precise, true, false, true, xorigin, yorigin);
}

bool Sprite_Delete(int index)
{
    if (!Sprite_Exists(index)) return false;
    CSprite*& s = g_SpriteItems[size_t(index)];
    s->Clear();
    delete s;
    s = nullptr;
    // The map entry goes only if it points at this slot. If slots 3 and 7 share a name and the
    // entry says 7, deleting 3 must leave it alone. The name is freed afterwards, as it is the key
    // of this search.
    if (const char* name = g_SpriteNames[size_t(index)]) {
        auto it = Lookup().find(name);
        if (it != Lookup().end() && it->second == index) Lookup().erase(it);
    }
    SetName(index, nullptr);
    return true;
}

int Sprite_Duplicate(int index)
{
    if (!Sprite_Exists(index)) return -1;
    // Holds the sprite pointer itself, not a reference to the slot: AppendSlot may reallocate the
    // vector, which would leave such a reference dangling.
    const CSprite* source = g_SpriteItems[size_t(index)];
    const int copyIndex = AppendSlot();
    Enter(copyIndex);
    CSprite* copy = g_SpriteItems[size_t(copyIndex)];
    copy->Assign(source);
    // A copy without bitmaps of its own gets them decoded from the texture pages, which is what
    // lets the frame edits accept it later.
    if (copy->m_bitmaps.empty() && copy->GenerateBitmapData()) {
        std::vector<VXTPageEntry> saved;
        // Copied by value, because m_frames is cleared next and the page entries are rebuilt from
        // the decoded bitmaps.
        for (const VXTPageEntry* e : copy->m_frames) saved.push_back(e ? *e : VXTPageEntry{});
        copy->m_frames.clear();
        copy->InitTexture();
        copy->InitLocalTPE();
        for (size_t i = 0; i < copy->m_localTPE.size() && i < saved.size(); ++i) {
            VXTPageEntry& e = copy->m_localTPE[i];
            // The decoded bitmaps have the size stored on the page, which may be a reduced one. A
            // crop width of 128 with a page width of 64 gives 2, so the new entry's sizes are
            // doubled back. A page width of 0 counts as unscaled.
            const int s = saved[i].w > 0 ? saved[i].cropWidth / saved[i].w : 1;
            e.cropWidth = e.originalWidth = int16_t(e.cropWidth * s);
            e.cropHeight = e.originalHeight = int16_t(e.cropHeight * s);
        }
        copy->CreateMask();
    }
    Place(copyIndex);
    return copyIndex;
}

bool Sprite_Assign(int destination, int source)
{
    // The destination may be an empty slot, but it must lie within the list; the source must hold
    // a sprite.
    if (destination < 0 || destination >= g_NumberOfSprites || !Sprite_Exists(source)) return false;
    CSprite*& d = g_SpriteItems[size_t(destination)];
    if (!d) d = new CSprite();
    d->Assign(g_SpriteItems[size_t(source)]);
    Place(destination);
    return true;
}

int Sprite_AddEmpty()
{
    const int index = AppendSlot();
    Enter(index);
    Place(index);
    return index;
}

void FINALIZE_Sprite_Main()
{
    for (char*& n : g_SpriteNames) {
        VXFree(n);
        n = nullptr;
    }
    // Textures are released while the sprites that refer to them still exist.
    Sprite_FreeTextures();
    DeleteAll();
    g_SpriteItems.clear();
    g_SpriteNames.clear();
    g_NumberOfSprites = 0;
    Lookup().clear();
}

bool Sprite_WebLoadDone(const SSpriteWebLoad& load, const char* url, int httpStatus, const uint8_t* data, int length)
{
    const bool arrived = data != nullptr && length > 0;
    const int index = load.index;
    // The sprite may have been deleted while the download ran. The result says only whether bytes
    // arrived, not whether they were used.
    if (httpStatus != 200 || !arrived || !Sprite_Exists(index)) return arrived;
    CSprite* s = g_SpriteItems[size_t(index)];
    const bool precise = (load.flags & kWebLoadPrecise) != 0, transparent = (load.flags & kWebLoadTransparent) != 0;
    const bool smooth = (load.flags & kWebLoadSmooth) != 0;
    bool ok = false;
    // The first bytes pick one decoder and no other is tried after it. Data matching none of them
    // leaves `ok` false and ends in the message below.
    if (length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        ok = s->LoadFromJPEGData(data, length, load.frames, precise, transparent, smooth, load.xorigin, load.yorigin,
                                 !transparent);
    else if (length >= 4 && std::memcmp(data, "GIF8", 4) == 0)
        ok = s->LoadFromGIFData(data, length, load.frames, precise, transparent, smooth, load.xorigin, load.yorigin,
                                !transparent);
    else if (length >= 4 && data[0] == 0x89 && std::memcmp(data + 1, "PNG", 3) == 0)
        ok = s->LoadFromPNGData(data, length, load.frames, precise, transparent, smooth, load.xorigin, load.yorigin,
                                !transparent);
    if (!ok) dbg_csol->Output("Failed to decode data in Sprite_Add %s\n", url ? url : "");
    Place(index);
    MarkDirty(index);
    return arrived;
}
