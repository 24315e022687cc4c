// The background list: slots by index (a slot may be empty) with one name each, filled from the
// BGND chunk and by run-time adds, copies and deletes.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/game_data_checks.h"
#include "runner/core/little_endian.h"
#include "runner/draw/background.h"
#include "runner/draw/sprite_hooks.h"

namespace {

// The list owns these objects. The three vectors run in parallel by index, so an added slot needs
// an entry in each.
std::vector<CBackground*> s_backgrounds;
std::vector<std::string> s_names;
std::vector<bool> s_named;  // false: the slot has no name (a freed slot)

// The fixed part of a record; the tile ids start right behind it.
constexpr size_t kRecordHead = 64;

constexpr uint32_t kWebTransparent = 1, kWebSmooth = 2, kWebPreload = 4;

// Tells only that the slot is there; it may still hold null, which Background_Exists tests as
// well.
bool InRange(int index) { return index >= 0 && index < int(s_backgrounds.size()); }

void AppendSlot(CBackground* b, const std::string& name)
{
    s_backgrounds.push_back(b);
    s_names.push_back(name);
    s_named.push_back(true);
}

bool IsWebAddress(const char* path) { return !std::strncmp(path, "http://", 7) || !std::strncmp(path, "https://", 8); }

// A path of more than 1024 bytes, or an unset hook, counts as not found.
bool FileFound(const char* path)
{
    return std::strlen(path) <= 1024 && g_SpriteHooks.fileExists && g_SpriteHooks.fileExists(path);
}

// Web loads need the HTTP client; without it the request fails at once, as the sprites' do.
bool RefusedWebLoad(const char* path)
{
    // Once this has answered false for a web address, the download hook is known to be set, and
    // StartWebLoad relies on that.
    if (!IsWebAddress(path) || g_pfnBackgroundHttpGet) return false;
    dbg_csol->Output("Background_Add: loading from the web is not available here: %s\n", path);
    return true;
}

// The download starts; the background is made when its bytes arrive (Background_WebLoadDone).
void StartWebLoad(const char* path, int index, bool transparent, bool smooth, bool preload)
{
    // The request owns this object from here on. Transparent with preload, for example, gives
    // flags 1 | 4 = 5.
    auto* load = new SBackgroundWebLoad{
        index, (transparent ? kWebTransparent : 0u) | (smooth ? kWebSmooth : 0u) | (preload ? kWebPreload : 0u)};
    g_pfnBackgroundHttpGet(path, load);
}

// Answers the new index, or -1 with no slot added. An index does not promise an image: a web load
// is still under way, and a file that fails to decode keeps its slot.
int AddFromFile(const char* path, bool transparent, bool smooth, bool preload, bool keepAlpha)
{
    if (!path || RefusedWebLoad(path)) return -1;
    if (IsWebAddress(path)) {
        // The slot is made before the request starts, since the request carries its index.
        Background_CreateNew();
        const int index = int(s_backgrounds.size()) - 1;
        StartWebLoad(path, index, transparent, smooth, preload);
        return index;
    }
    if (!FileFound(path)) return -1;
    Background_CreateNew();
    const int index = int(s_backgrounds.size()) - 1;
    s_backgrounds.back()->LoadFromFile(path, transparent, smooth, preload, keepAlpha);
    return index;
}

bool ReplaceFromFile(int index, const char* path, bool transparent, bool smooth, bool preload, bool keepAlpha)
{
    if (!InRange(index) || !path || RefusedWebLoad(path)) return false;
    // From the web the answer is false at once: the image comes with the loaded event.
    if (IsWebAddress(path)) {
        // An empty slot needs an object now, because Background_WebLoadDone drops the bytes when
        // it finds none.
        if (!s_backgrounds[size_t(index)]) s_backgrounds[size_t(index)] = new CBackground();
        StartWebLoad(path, index, transparent, smooth, preload);
        return false;
    }
    if (!FileFound(path)) return false;
    if (!s_backgrounds[size_t(index)]) s_backgrounds[size_t(index)] = new CBackground();
    return s_backgrounds[size_t(index)]->LoadFromFile(path, transparent, smooth, preload, keepAlpha);
}

// Free also deletes each object, so the pointers are dropped at once. The names stay;
// Background_Init clears those.
void DeleteAll()
{
    for (CBackground* b : s_backgrounds)
        if (b) b->Free();
    s_backgrounds.clear();
}

}  // namespace

void Background_Init()
{
    DeleteAll();
    s_names.clear();
    s_named.clear();
}

// An empty chunk is accepted, one of 1 to 3 bytes is not. When a record is refused, the slots read
// before it stay in the list.
bool Background_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    if (size < 4) return size == 0;
    const uint32_t count = LE_U32(body);
    // Computed in 64 bits, as a count of 0x40000000 times 4 would wrap to 0 in 32. Three records
    // need at least 16 bytes.
    if (uint64_t(count) * 4 + 4 > size) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = LE_U32(body + 4 + 4 * i);
        // A zero offset still takes up a slot, so that later backgrounds keep their indices.
        if (!at) {
            s_backgrounds.push_back(nullptr);
            s_names.emplace_back();
            s_named.push_back(false);
            continue;
        }
        // Checked against the file when the loader has one installed.
        const uint8_t* record = g_pGameDataChecks ? g_pGameDataChecks->record(at, kRecordHead, "BGND") : file + at;
        if (!record) return false;
        auto* b = new CBackground();
        const bool newGeneration = Sprite_NewGeneration();
        if (newGeneration && LE_I32(record + 20) >= 2) {
            // Frames per tile times tile count: 2 frames and 100 tiles give 200 ids, so 800 bytes
            // behind the head. They are checked before LoadFromChunk keeps a pointer to them.
            const uint64_t ids = uint64_t(uint32_t(LE_I32(record + 44))) * uint32_t(LE_I32(record + 48));
            if (g_pGameDataChecks && !g_pGameDataChecks->record(at, kRecordHead + ids * 4, "BGND")) {
                delete b;
                return false;
            }
        }
        b->LoadFromChunk(record, file, newGeneration);
        // A zero offset gives an empty name, and the slot still counts as named; a null string
        // from the checks ends the load.
        const uint32_t nameAt = LE_U32(record);
        const char* name = !nameAt             ? ""
                           : g_pGameDataChecks ? g_pGameDataChecks->string(nameAt, "BGND")
                                               : reinterpret_cast<const char*>(file + nameAt);
        if (!name) {
            delete b;
            return false;
        }
        AppendSlot(b, name);
    }
    return true;
}

void Background_Free() { DeleteAll(); }

// For backgrounds that draw from the game data both calls change nothing: there is no bitmap to
// upload and the entry is kept.
void Background_InitTextures()
{
    for (CBackground* b : s_backgrounds)
        if (b) b->InitTexture(), b->InitLocalTPE();
}

// The bitmaps stay, so Background_InitTextures can build the textures again.
void Background_FreeTextures()
{
    for (CBackground* b : s_backgrounds)
        if (b) b->FreeTexture();
}

int Background_Number() { return int(s_backgrounds.size()); }

bool Background_Exists(int index) { return InRange(index) && s_backgrounds[size_t(index)]; }

CBackground* Background_Data(int index) { return Background_Exists(index) ? s_backgrounds[size_t(index)] : nullptr; }

// The pointer belongs to the list and may go stale when a slot is added or this one is deleted.
const char* Background_Name(int index)
{
    if (!Background_Exists(index) || size_t(index) >= s_names.size()) return "<undefined>";
    return s_names[size_t(index)].c_str();
}

// The comparison is exact, and among equal names the lowest index wins. Empty slots are passed
// over.
int Background_Find(const char* name)
{
    if (!name) return -1;
    for (size_t i = 0; i < s_backgrounds.size() && i < s_names.size(); ++i)
        if (s_backgrounds[i] && s_named[i] && s_names[i] == name) return int(i);
    return -1;
}

void (*g_pfnBackgroundHttpGet)(const char* url, SBackgroundWebLoad* load) = nullptr;

bool Background_WebLoadDone(const SBackgroundWebLoad& load, const char* url, int httpStatus, const uint8_t* data,
                            int length)
{
    const bool arrived = data && length > 0;
    // Looked up again by index, because the slot may have been deleted while the download ran.
    CBackground* b = InRange(load.index) ? s_backgrounds[size_t(load.index)] : nullptr;
    if (httpStatus != 200 || !arrived || !b) return arrived;
    const bool transparent = load.flags & kWebTransparent;
    // Alpha is kept just when transparent is off, as in Background_Add.
    if (!b->DecodeData(data, length, transparent, load.flags & kWebSmooth, load.flags & kWebPreload, !transparent))
        dbg_csol->Output("Failed to decode data in Sprite_Add %s\n", url ? url : "");
    return arrived;
}

void Background_CreateNew()
{
    char name[32];
    // The number is the index the slot is about to get, so it has to be read before the append:
    // with 5 slots the name is __newbackground5.
    std::snprintf(name, sizeof name, "__newbackground%d", int(s_backgrounds.size()));
    AppendSlot(new CBackground(), name);
}

int Background_Add(const char* path, bool transparent, bool smooth, bool preload)
{
    return AddFromFile(path, transparent, smooth, preload, !transparent);
}

bool Background_Replace(int index, const char* path, bool transparent, bool smooth, bool preload)
{
    return ReplaceFromFile(index, path, transparent, smooth, preload, !transparent);
}

// Unlike Background_Add, this asks for transparent and kept alpha together.
int Background_Add_Alpha(const char* path, bool preload) { return AddFromFile(path, true, false, preload, true); }

bool Background_Replace_Alpha(int index, const char* path, bool preload)
{
    return ReplaceFromFile(index, path, true, false, preload, true);
}

// The slot itself stays, empty and unnamed, so that the other indices do not shift.
bool Background_Delete(int index)
{
    if (!Background_Exists(index)) return false;
    s_backgrounds[size_t(index)]->Free();
    s_backgrounds[size_t(index)] = nullptr;
    s_names[size_t(index)].clear();
    s_named[size_t(index)] = false;
    return true;
}

int Background_Duplicate(int index)
{
    if (!Background_Exists(index)) return -1;
    Background_CreateNew();
    CBackground* copy = s_backgrounds.back();
    // The source is fetched by index after the append, which may have moved the vector's storage.
    copy->Assign(s_backgrounds[size_t(index)]);
    // Gives a copy of a game-data image pixels of its own. If Assign has already copied a bitmap
    // this does nothing, so the answer is ignored.
    copy->GenerateBitmapData();
    return int(s_backgrounds.size()) - 1;
}

bool Background_Assign(int destination, int source)
{
    if (!InRange(destination) || !Background_Exists(source)) return false;
    // An empty destination slot within range is filled, but the list is not extended; the name is
    // left as it was.
    if (!s_backgrounds[size_t(destination)]) s_backgrounds[size_t(destination)] = new CBackground();
    s_backgrounds[size_t(destination)]->Assign(s_backgrounds[size_t(source)]);
    return true;
}

int Background_AddEmpty()
{
    Background_CreateNew();
    return int(s_backgrounds.size()) - 1;
}

void FINALIZE_Background() { Background_Init(); }
