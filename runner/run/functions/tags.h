#pragma once
// Asset tags: short texts attached to assets by the game data and changed at run time. Every tag
// text is kept once (interned), so an asset's tags are compared by pointer; a tag first seen at
// run time with the text of a game data tag is that tag.
#include <cstdint>
#include <vector>

struct STagList {
    std::vector<const char*> tags;  // interned; none twice
};

class CTagManager {
public:
    // The TAGS chunk: version 1, the tag texts, then each tagged asset's key and tags. Texts are
    // the game data's own and stay in place. False (maps left empty) for another version.
    static bool LoadFromChunk(const uint8_t* body, uint32_t size);

    // Keys of the asset map: the type in the top byte, the index in the low 24 bits.
    static int32_t Key(int index, int type) { return int32_t(uint32_t(type) << 24 | (uint32_t(index) & 0xFFFFFF)); }

    // The names as interned pointers, unknown ones dropped unless `add` (then copied and kept);
    // empty names always dropped.
    static std::vector<const char*> GetTagPtrs(const std::vector<const char*>& names, bool add);
    static bool AddTags(int index, int type, const std::vector<const char*>& names);
    static bool RemoveTags(int index, int type, const std::vector<const char*>& names);
    static bool RemoveAllTags(int index, int type);
    static const STagList* GetTags(int index, int type);
    static bool AssetHasTags(int index, int type, const std::vector<const char*>& names, bool all);
    // Asset indices (of one type, or every type with -1) that carry any of the tags, each once.
    static std::vector<int> FindAssetsIds(const std::vector<const char*>& names, int type);
    // The names of assets of every type that carry any of the tags; assets without a name skipped.
    static std::vector<const char*> FindAssetNames(const std::vector<const char*>& names);
    static void Debug_ShowAllTags();
    static void Clean();
};

bool Tags_LoadChunk(const uint8_t* body, uint32_t size);
