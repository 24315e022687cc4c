/*
 * Keeps the run-time table of which asset carries which tags. Loading reads the chunk into two
 * maps, one from text to its single shared pointer and one from asset key to tag list. Later calls
 * turn the caller's names into those shared pointers through GetTagPtrs and then compare
 * addresses, not letters. Only adding creates new texts; removing and searching drop names that
 * were never seen. Clean empties everything and also starts each load, so pointers to run-time
 * texts must not be kept across it.
 */
#include "runner/run/functions/tags.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>

#include "runner/core/console.h"
#include "runner/run/game_file/game_data.h"
#include "runner/run/functions/resource_lookup.h"

namespace {

constexpr uint32_t kTagsVersion = 1;

// Text to its one interned copy; run-time texts are owned by s_owned.
std::unordered_map<std::string, const char*> s_interned;
// A deque does not move its elements when it grows at the end, so the c_str pointers handed out
// stay valid. A vector would move its strings, and short ones keep their letters inside the moved
// object.
std::deque<std::string> s_owned;
// Asset key to its tags; ordered, so that lookups list assets in one fixed order.
std::map<int32_t, STagList> s_assets;

// The first pointer stored for a text is the one returned from then on, whichever way it came in.
// With inPlace the caller's own pointer is stored, so that memory must last until Clean.
const char* Intern(const char* text, bool inPlace)
{
    auto it = s_interned.find(text);
    if (it != s_interned.end()) return it->second;
    const char* kept = text;
    if (!inPlace) kept = s_owned.emplace_back(text).c_str();
    s_interned.emplace(text, kept);
    return kept;
}

// Looks up without inserting, so asking about a tag nobody has used does not grow the table.
const char* Known(const char* text)
{
    auto it = s_interned.find(text);
    return it == s_interned.end() ? nullptr : it->second;
}

// Compares addresses, so tag must come from Intern or Known; an equal text at another address
// would not match.
bool Holds(const STagList& list, const char* tag)
{
    return std::find(list.tags.begin(), list.tags.end(), tag) != list.tags.end();
}

bool HoldsAny(const STagList& list, const std::vector<const char*>& tags)
{
    for (const char* t : tags)
        if (Holds(list, t)) return true;
    return false;
}

uint32_t Word(const uint8_t* p)
{
    // Little-endian, one byte at a time, so p needs no alignment: bytes 01 02 00 00 give 513.
    // Widening before the shift keeps a high top byte out of the sign bit of an int.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

bool CTagManager::LoadFromChunk(const uint8_t* body, uint32_t size)
{
    Clean();
    // Every count and offset is checked: the chunk comes from a file.
    uint32_t at = 0;
    auto next = [&](uint32_t* out) {
        // The first test keeps size - at from wrapping below zero. With 6 bytes and at 4, two are
        // left and the read fails without moving at.
        if (at > size || size - at < 4) return false;
        *out = Word(body + at);
        at += 4;
        return true;
    };
    uint32_t version = 0, texts = 0;
    if (!next(&version)) return GameData_Fail("bad game data: TAGS of %u bytes", size);
    // Another version is not treated as a load failure: the game goes on with both maps empty.
    if (version != kTagsVersion) {
        if (rel_csol) rel_csol->Output("unknown TAGS_VERSION:%d expected:%d\n", int(version), int(kTagsVersion));
        return true;
    }
    // Dividing the bytes left avoids the overflow that texts * 4 could have. In a 20-byte chunk at
    // is 8 here, so at most 3 texts pass. The check also lets the loop ignore what next returns.
    if (!next(&texts) || texts > (size - at) / 4)
        return GameData_Fail("bad game data: TAGS lists more tag texts than its %u bytes hold", size);
    for (uint32_t i = 0; i < texts; ++i) {
        uint32_t offset = 0;
        next(&offset);
        const char* text = GameData_String(offset, "tag");
        if (!text) return false;
        Intern(text, true);
    }
    uint32_t assets = 0;
    if (!next(&assets) || assets > (size - at) / 4)
        return GameData_Fail("bad game data: TAGS lists more tagged assets than its %u bytes hold", size);
    for (uint32_t i = 0; i < assets; ++i) {
        uint32_t offset = 0;
        next(&offset);
        // Read in two steps: the 8-byte head gives the count, then the same offset is asked for
        // again at full length, 20 bytes for 3 tags.
        const uint8_t* record = GameData_Record(offset, 8, "tagged asset");
        if (!record) return false;
        const uint32_t count = Word(record + 4);
        record = GameData_Record(offset, 8 + size_t(count) * 4, "tagged asset");
        if (!record) return false;
        // Two records with the same key share one list, and the Holds test below keeps their
        // common tags single.
        STagList& list = s_assets[int32_t(Word(record))];
        for (uint32_t k = 0; k < count; ++k) {
            const uint32_t textAt = Word(record + 8 + 4 * k);
            if (!textAt) continue;  // a null tag
            const char* text = GameData_String(textAt, "tag");
            if (!text) return false;
            const char* tag = Intern(text, true);
            if (!Holds(list, tag)) list.tags.push_back(tag);
        }
    }
    return true;
}

std::vector<const char*> CTagManager::GetTagPtrs(const std::vector<const char*>& names, bool add)
{
    std::vector<const char*> out;
    for (const char* n : names) {
        if (!n || !*n) continue;
        // A name repeated by the caller comes out repeated, so callers that store tags must check
        // for duplicates themselves.
        const char* tag = add ? Intern(n, false) : Known(n);
        if (tag) out.push_back(tag);
    }
    return out;
}

bool CTagManager::AddTags(int index, int type, const std::vector<const char*>& names)
{
    // Key keeps only 24 bits of the index, so -1 would otherwise be filed under index 0xFFFFFF.
    if (index < 0) return false;
    // Creates the entry even if no usable name follows. The reference stays good because
    // GetTagPtrs does not touch this map.
    STagList& list = s_assets[Key(index, type)];
    bool added = false;
    for (const char* tag : GetTagPtrs(names, true))
        if (!Holds(list, tag)) {
            list.tags.push_back(tag);
            added = true;
        }
    return added;
}

bool CTagManager::RemoveTags(int index, int type, const std::vector<const char*>& names)
{
    if (index < 0) return false;
    auto it = s_assets.find(Key(index, type));
    if (it == s_assets.end()) return false;
    const std::vector<const char*> tags = GetTagPtrs(names, false);
    if (tags.empty()) return false;
    bool removed = false;
    // Order is not kept: removing a from a, b, c leaves c, b. An emptied list keeps its map entry.
    std::vector<const char*>& list = it->second.tags;
    for (const char* tag : tags) {
        auto at = std::find(list.begin(), list.end(), tag);
        if (at == list.end()) continue;
        // The last tag takes the removed one's place.
        *at = list.back();
        list.pop_back();
        removed = true;
    }
    return removed;
}

bool CTagManager::RemoveAllTags(int index, int type)
{
    auto it = s_assets.find(Key(index, type));
    if (it == s_assets.end()) return false;
    it->second.tags.clear();
    // True means the asset has an entry, so clearing it a second time answers true again.
    return true;
}

const STagList* CTagManager::GetTags(int index, int type)
{
    auto it = s_assets.find(Key(index, type));
    return it == s_assets.end() ? nullptr : &it->second;
}

bool CTagManager::AssetHasTags(int index, int type, const std::vector<const char*>& names, bool all)
{
    const STagList* list = GetTags(index, type);
    if (!list) return false;
    const std::vector<const char*> tags = GetTagPtrs(names, false);
    // With no known name left, the "all" question is answered true and the "any" question false.
    if (tags.empty()) return all;
    if (list->tags.empty()) return false;
    for (const char* tag : tags) {
        const bool held = Holds(*list, tag);
        if (held && !all) return true;
        if (!held && all) return false;
    }
    // Reaching the end means nothing was missing for "all", or nothing was found for "any", so the
    // flag itself is the answer.
    return all;
}

std::vector<int> CTagManager::FindAssetsIds(const std::vector<const char*>& names, int type)
{
    std::vector<int> out;
    const std::vector<const char*> tags = GetTagPtrs(names, false);
    if (tags.empty()) return out;
    for (const auto& [key, list] : s_assets) {
        // The unsigned cast stops a type of 128 or more from being sign-extended by the shift. Key
        // 0x02000005 is type 2, index 5.
        if (type != -1 && (uint32_t(key) >> 24) != uint32_t(type & 0xFF)) continue;
        if (HoldsAny(list, tags)) out.push_back(int(uint32_t(key) & 0xFFFFFF));
    }
    return out;
}

std::vector<const char*> CTagManager::FindAssetNames(const std::vector<const char*>& names)
{
    std::vector<const char*> out;
    const std::vector<const char*> tags = GetTagPtrs(names, false);
    if (tags.empty()) return out;
    for (const auto& [key, list] : s_assets) {
        if (!HoldsAny(list, tags)) continue;
        if (const char* name = ResourceGetName(int(uint32_t(key) & 0xFFFFFF), int(uint32_t(key) >> 24)))
            out.push_back(name);
    }
    return out;
}

void CTagManager::Debug_ShowAllTags()
{
    if (!dbg_csol) return;
    dbg_csol->Output("--- all tag names ----\n");
    for (const auto& [text, tag] : s_interned)
        dbg_csol->Output("%x: %s\n", unsigned(uintptr_t(tag) & 0xFFFFFFFFu), tag);
    dbg_csol->Output("--- all asset tags ----\n");
    for (const auto& [key, list] : s_assets) {
        std::string joined;
        for (const char* t : list.tags) joined += (joined.empty() ? "" : ",") + std::string(t);
        if (joined.size() > 2047) joined.resize(2047);
        dbg_csol->Output("%x:%s\n", unsigned(key), joined.c_str());
    }
}

void CTagManager::Clean()
{
    // The two maps hold pointers into s_owned, so they are emptied before the texts they point to.
    s_assets.clear();
    s_interned.clear();
    s_owned.clear();
}

bool Tags_LoadChunk(const uint8_t* body, uint32_t size) { return CTagManager::LoadFromChunk(body, size); }
