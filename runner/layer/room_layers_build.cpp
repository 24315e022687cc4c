// A room's layers made from the layer records of its game data. The records are read through the
// game data hooks, so an offset that leaves the file ends the build instead of reading past it.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/core/conversions.h"
#include "runner/core/memory.h"
#include "runner/layer/layer_hooks.h"
#include "runner/layer/layer_lists.h"
#include "runner/layer/room_layers.h"

namespace {

// Layer kinds with data of their own; a record of another kind still becomes a layer, only without
// elements.
enum : int32_t { REC_BACKGROUND = 1, REC_INSTANCES = 2, REC_ASSETS = 3, REC_TILEMAP = 4, REC_EFFECT = 6 };

// An offset of 0 means absent, and an unset hook gives the same null, so callers have one failure
// to test for.
const uint8_t* Record(uint32_t offset, size_t bytes)
{
    return offset && g_LayerHooks.gameRecord ? g_LayerHooks.gameRecord(offset, bytes) : nullptr;
}

const char* Text(uint32_t offset) { return offset && g_LayerHooks.gameText ? g_LayerHooks.gameText(offset) : nullptr; }

// Reads the 4-byte word at an index, so word 9 is at byte 36. The copy through memcpy allows
// records at unaligned addresses.
uint32_t U32(const uint8_t* p, int word)
{
    uint32_t v;
    std::memcpy(&v, p + 4 * word, 4);
    return v;
}
int32_t I32(const uint8_t* p, int word) { return int32_t(U32(p, word)); }
float F32(const uint8_t* p, int word)
{
    float v;
    std::memcpy(&v, p + 4 * word, 4);
    return v;
}

// Low 24 bits the blend colour, the high byte the alpha.
void SplitColour(uint32_t c, uint32_t* blend, float* alpha)
{
    *blend = c & 0xFFFFFF;
    *alpha = float(c >> 24) / 255.0f;
}

// A list {count, offsets}: its count (0 when it leaves the file) and its offset words.
int32_t ListAt(uint32_t offset, const uint8_t** entries)
{
    const uint8_t* head = Record(offset, 4);
    if (!head) return 0;
    // The count is read as signed and tested before the multiplication, because a negative one
    // would become an enormous size.
    const int32_t n = I32(head, 0);
    if (n <= 0) return 0;
    *entries = Record(offset + 4, size_t(n) * 4);
    return *entries ? n : 0;
}

// Calls build on each record of `bytes` the list at `listOffset` names and the file holds.
template <class Build>
void EachRecord(uint32_t listOffset, size_t bytes, Build build)
{
    const uint8_t* entries = nullptr;
    const int32_t n = ListAt(listOffset, &entries);
    // A record that cannot be read is skipped on its own and the rest of the list is still built.
    for (int32_t i = 0; i < n; ++i)
        if (const uint8_t* r = Record(U32(entries, i), bytes)) build(r);
}

// Last step for an element, once its fields are filled. Ids are taken from the shared counter, so
// they follow the order in which records are read.
void Link(SRoomLayers* room, CLayer* layer, CLayerElementBase* e)
{
    e->m_id = CLayerManager::m_CurrentElementID++;
    CLayerManager::AddElementToLayer(room, layer, e, false);
}

// Words 0 to 8 are common to all layer records and read by the caller; the background's own run
// from 9 to 18.
void BuildBackground(SRoomLayers* room, CLayer* layer, const uint8_t* rec)
{
    CLayerBackgroundElement* e = CLayerManager::GetNewBackgroundElement();
    auto* b = new CBackKV2();
    b->visible = U32(rec, 9) != 0;
    b->foreground = U32(rec, 10) != 0;
    b->index = I32(rec, 11);
    b->htiled = U32(rec, 12) != 0;
    b->vtiled = U32(rec, 13) != 0;
    b->stretch = U32(rec, 14) != 0;
    uint32_t blend;
    // For example 0x80FF0000 splits into blend 0xFF0000 and alpha 128/255, about 0.5.
    SplitColour(U32(rec, 15), &blend, &b->alpha);
    b->blend = int32_t(blend);
    b->imageIndex = F32(rec, 16);
    b->imageSpeed = F32(rec, 17);
    b->speedType = I32(rec, 18);
    e->m_pBackground = b;
    // The element shares the layer's name pointer and makes no copy, so the name must not be freed
    // through it.
    e->m_pName = layer->m_pName;
    Link(room, layer, e);
}

// Makes elements that hold only instance ids. PlaceInstance later finds the element by that id and
// puts the instance on its layer.
void BuildInstances(SRoomLayers* room, CLayer* layer, uint32_t recOffset, const uint8_t* rec)
{
    const int32_t n = I32(rec, 9);
    if (n <= 0) return;
    // The ids follow the count directly: word 9 ends at byte 40. They are checked as one block, so
    // either all of them are used or none.
    const uint8_t* ids = Record(recOffset + 40, size_t(n) * 4);
    if (!ids) return;
    for (int32_t i = 0; i < n; ++i) {
        CLayerInstanceElement* e = CLayerManager::GetNewInstanceElement();
        e->m_instanceID = I32(ids, i);
        Link(room, layer, e);
    }
}

void BuildTiles(SRoomLayers* room, CLayer* layer, uint32_t listOffset)
{
    // Each tile record is 12 words, of which 7 and 8 are not read. Positions are stored as
    // integers and converted to float.
    EachRecord(listOffset, 12 * 4, [&](const uint8_t* t) {
        CLayerTileElement* e = CLayerManager::GetNewTileElement();
        e->m_x = float(I32(t, 0));
        e->m_y = float(I32(t, 1));
        e->m_index = I32(t, 2);
        e->m_xo = I32(t, 3);
        e->m_yo = I32(t, 4);
        e->m_w = I32(t, 5);
        e->m_h = I32(t, 6);
        e->m_xscale = F32(t, 9);
        e->m_yscale = F32(t, 10);
        SplitColour(U32(t, 11), &e->m_blend, &e->m_alpha);
        e->m_angle = 0.0f;
        e->m_visible = true;
        Link(room, layer, e);
    });
}

void BuildSprites(SRoomLayers* room, CLayer* layer, uint32_t listOffset)
{
    EachRecord(listOffset, 11 * 4, [&](const uint8_t* s) {
        CLayerSpriteElement* e = CLayerManager::GetNewSpriteElement();
        e->m_pName = Text(U32(s, 0));
        e->m_spriteIndex = I32(s, 1);
        e->m_x = float(I32(s, 2));
        e->m_y = float(I32(s, 3));
        e->m_imageScaleX = F32(s, 4);
        e->m_imageScaleY = F32(s, 5);
        SplitColour(U32(s, 6), &e->m_imageBlend, &e->m_imageAlpha);
        e->m_imageSpeed = F32(s, 7);
        e->m_speedType = I32(s, 8);
        e->m_imageIndex = F32(s, 9);
        // The sequence position starts at the same frame as the image index, so the two agree at
        // the outset.
        e->m_sequencePos = e->m_imageIndex;
        e->m_imageAngle = F32(s, 10);
        Link(room, layer, e);
    });
}

// The records have the same 11-word size as sprites, but words 7 and 9 hold the speed scale and
// head position here.
void BuildSequences(SRoomLayers* room, CLayer* layer, uint32_t listOffset)
{
    EachRecord(listOffset, 11 * 4, [&](const uint8_t* s) {
        CLayerSequenceElement* e = CLayerManager::GetNewSequenceElement();
        e->m_pName = Text(U32(s, 0));
        e->m_sequenceIndex = I32(s, 1);
        e->m_x = float(I32(s, 2));
        e->m_y = float(I32(s, 3));
        e->m_scaleX = F32(s, 4);
        e->m_scaleY = F32(s, 5);
        SplitColour(U32(s, 6), &e->m_blend, &e->m_alpha);
        e->m_speedScale = F32(s, 7);
        e->m_speedType = I32(s, 8);
        e->m_headPosition = F32(s, 9);
        e->m_angle = F32(s, 10);
        Link(room, layer, e);
    });
}

void BuildTilemap(SRoomLayers* room, CLayer* layer, uint32_t recOffset, const uint8_t* rec)
{
    CLayerTilemapElement* e = CLayerManager::GetNewTilemapElement();
    e->m_tilesetIndex = I32(rec, 9);
    // The cells start at byte 48, right after the 12 words of the record. Their size is multiplied
    // as size_t, since two large int32_t sides could overflow.
    const int32_t w = I32(rec, 10), h = I32(rec, 11);
    // The cells stay in the game data; a map whose cells leave the file gets none.
    const uint8_t* cells = w > 0 && h > 0 ? Record(recOffset + 48, size_t(w) * size_t(h) * 4) : nullptr;
    if (cells) {
        e->m_mapWidth = w;
        e->m_mapHeight = h;
        // Points into the game data, so the element does not own the cells: they must not be freed
        // or reallocated through it, and a write would change the game data itself.
        e->m_pTiles = reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(cells));
    }
    e->m_pName = layer->m_pName;
    Link(room, layer, e);
}

struct EffectEntry {
    int32_t kind;
    // The offset of the name's text. Entries are grouped by comparing these offsets, not the
    // characters.
    uint32_t name;
    const char* value;
};

// Case-sensitive and matches anywhere in the text, not just at its end.
bool IsImageFile(const char* text) { return std::strstr(text, ".png") || std::strstr(text, ".jpg"); }

// Adds one entry's values to the parameter's array. The count is of single values, not entries: a
// second colour is written at index 4 and brings the count to 8.
void AppendEffectValue(CLayerEffectParam* p, const EffectEntry& entry, int size, int components)
{
    void* grown = VXRealloc(p->values, size_t(p->count + components) * size_t(size));
    // Without a new block the parameter keeps its old pointer and count.
    if (!grown) return;
    p->values = grown;
    const int at = p->count;
    switch (entry.kind) {
    case 0: {
        bool failed = false;
        static_cast<float*>(p->values)[at] = float(ConvertStringToDouble(entry.value, false, &failed));
        break;
    }
    case 1: {
        // Only "#rrggbbaa"-style texts: the bytes, lowest first.
        if (entry.value[0] != '#') return;
        // "#FF000080" is stored as 128/255, 0, 0, 1, because the last two digits are the lowest
        // byte.
        const auto c = uint32_t(std::strtoull(entry.value + 1, nullptr, 16));
        for (int k = 0; k < 4; ++k) static_cast<float*>(p->values)[at + k] = float((c >> (8 * k)) & 0xFF) / 255.0f;
        break;
    }
    default:
        // The array holds pointers to copies made here, which belong to the parameter and not to
        // the game data.
        static_cast<char**>(p->values)[at] = VXStrDup(entry.value);
        break;
    }
    // Raised only after the values are written, so a colour refused above leaves the count as it
    // was, even though the block has grown.
    p->count += components;
}

void BuildEffect(CLayer* layer, uint32_t recOffset, const uint8_t* rec)
{
    auto* info = new CLayerEffectInfo();
    const char* type = Text(U32(rec, 9));
    info->m_pEffectName = type ? VXStrDup(type) : nullptr;
    // Attached before the parameters are read, so a layer whose entries are absent or unreadable
    // still has its effect name.
    layer->m_pEffectInfo = info;
    const int32_t n = I32(rec, 10);
    // Entries start after the 11 words of the record and take three words each: kind, name offset
    // and value offset.
    const uint8_t* raw = n > 0 ? Record(recOffset + 44, size_t(n) * 12) : nullptr;
    if (!raw) return;
    std::vector<EffectEntry> used;
    for (int32_t i = 0; i < n; ++i) {
        EffectEntry en{I32(raw, 3 * i), U32(raw, 3 * i + 1), Text(U32(raw, 3 * i + 2))};
        // Filtering before the names are counted keeps entries without a readable value, and image
        // file names, from creating parameters.
        if (!en.value || IsImageFile(en.value)) continue;
        used.push_back(en);
    }
    // One record per distinct name; entries of a name that comes back after another name's join
    // its first record, so the records never outnumber the names counted.
    std::vector<uint32_t> names;
    // The parameter index of each used entry: names A, B, A give 0, 1, 0 and two parameters.
    std::vector<int> paramOf(used.size());
    for (size_t i = 0; i < used.size(); ++i) {
        size_t k = 0;
        while (k < names.size() && names[k] != used[i].name) ++k;
        if (k == names.size()) names.push_back(used[i].name);
        paramOf[i] = int(k);
    }
    info->m_numParams = int32_t(names.size());
    if (names.empty()) return;
    info->m_pParams = new CLayerEffectParam[names.size()];
    for (size_t i = 0; i < used.size(); ++i) {
        CLayerEffectParam* p = &info->m_pParams[paramOf[i]];
        int size = 0, components = 0;
        // A null name marks a parameter not yet set up, so its name and type come from its first
        // entry alone.
        if (!p->name) {
            const char* name = Text(used[i].name);
            p->name = VXStrDup(name ? name : "");
            p->type = ConvertFileEffectParamType(used[i].kind, nullptr, nullptr);
        }
        // The first entry of a parameter sets how its values are stored.
        int firstKind = used[i].kind;
        // Searches the earlier entries of the same parameter; when there is none, this entry is
        // the first and its own kind stands.
        for (size_t j = 0; j < i; ++j)
            if (paramOf[j] == paramOf[i]) {
                firstKind = used[j].kind;
                break;
            }
        ConvertFileEffectParamType(firstKind, &size, &components);
        EffectEntry entry = used[i];
        // Forces one kind on the whole array, since floats and text pointers differ in size and
        // could not share its indexing. A text entry after a number is therefore parsed as a
        // number.
        entry.kind = firstKind;
        AppendEffectValue(p, entry, size, components);
    }
}

}  // namespace

// The sizes are written only when both pointers are given. A colour has the same result as a
// number, 1, and differs only in adding four floats; text takes 8 bytes for a pointer.
int ConvertFileEffectParamType(int kind, int* elementSize, int* components)
{
    if (elementSize && components) {
        *elementSize = kind == 2 ? 8 : 4;
        *components = kind == 1 ? 4 : 1;
    }
    return kind == 2 ? 4 : 1;
}

void CLayerManager::BuildRoomLayers(SRoomLayers* room, const unsigned char* layerList)
{
    if (!room || !layerList) return;
    // The pools and id counters are needed below, so the first build sets them up.
    if (!m_bInitialised) Init();
    // Tests the first and last bytes of the count before it is read.
    if (!Layer_InGameData(layerList) || !Layer_InGameData(layerList + 3)) return;
    int32_t count;
    std::memcpy(&count, layerList, 4);
    if (count < 1) return;
    const unsigned char* offsets = layerList + 4;
    // Tests the last byte of the offset table: with 3 layers the offsets take bytes 4 to 15 of the
    // list, so byte 15 is checked.
    if (!Layer_InGameData(offsets + size_t(count) * 4 - 1)) return;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t at;
        std::memcpy(&at, offsets + 4 * i, 4);
        // The nine common words are read first because the type among them decides how long the
        // whole record must be.
        const uint8_t* rec = Record(at, 9 * 4);
        if (!rec) continue;
        const int32_t type = I32(rec, 2);
        // Length in words, common part included, so the builders can read their fixed fields
        // without further checks. A tilemap needs 12 words, or 48 bytes, and its cells are checked
        // separately.
        const size_t need = type == REC_BACKGROUND                      ? 19
                            : type == REC_INSTANCES                     ? 10
                            : type == REC_ASSETS || type == REC_TILEMAP ? 12
                            : type == REC_EFFECT                        ? 11
                                                                        : 9;
        rec = Record(at, need * 4);
        // Both length checks come before a layer is taken from the pool, so a skipped record
        // leaves no layer behind.
        if (!rec) continue;
        CLayer* layer = m_LayerPool.GetFromPool();
        // Points at text in the game data, so this name is not the layer's to free.
        layer->m_pName = const_cast<char*>(Text(U32(rec, 0)));
        layer->m_id = I32(rec, 1);
        layer->m_depth = I32(rec, 3);
        layer->m_xoffset = F32(rec, 4);
        layer->m_yoffset = F32(rec, 5);
        layer->m_hspeed = F32(rec, 6);
        layer->m_vspeed = F32(rec, 7);
        layer->m_visible = U32(rec, 8) != 0;
        switch (type) {
        case REC_BACKGROUND:
            BuildBackground(room, layer, rec);
            break;
        case REC_INSTANCES:
            BuildInstances(room, layer, at, rec);
            break;
        case REC_ASSETS:
            // Three lists feed one layer, and building tiles, then sprites, then sequences also
            // sets the order of their element ids.
            BuildTiles(room, layer, U32(rec, 9));
            BuildSprites(room, layer, U32(rec, 10));
            BuildSequences(room, layer, U32(rec, 11));
            break;
        case REC_TILEMAP:
            BuildTilemap(room, layer, at, rec);
            break;
        case REC_EFFECT:
            BuildEffect(layer, at, rec);
            break;
        default:
            break;
        }
        // Comes after the depth is set, as the room's layers are kept in depth order, and after
        // the elements are added, so the layer enters the list complete.
        InsertLayerIntoActiveList(room, layer);
        // Keeps the highest id seen: layers 3, 7 and 5 raise a watermark of 0 to 7. It is never
        // lowered here, so a room with small ids leaves it unchanged.
        if (layer->m_id > m_LayerIDWatermark) m_LayerIDWatermark = layer->m_id;
    }
}
