/*
 * Appends option words with name and value constants, and a table of texts per language, to a
 * writer. The two functions share no state, and no offsets are patched afterwards, so the order of
 * the calls is the layout.
 */
#include "tools/gamedata/optn_writer.h"

namespace gamedata {

void WriteOptions(GameDataWriter& w, const OptionsRecord& o)
{
    ChunkBody& b = w.AddChunk(Tag("OPTN"));
    if (o.older) {
        // Exactly 35 words go out; surplus ones are ignored.
        for (int i = 0; i < 35; ++i) b.I32(i < int(o.words.size()) ? o.words[size_t(i)] : 0);
    } else {
        b.I32(-1);
        b.I32(o.layoutVersion);
        // Low half first: flags 0x100000010 goes out as 0x10, then 1.
        b.U32(uint32_t(o.flags));
        b.U32(uint32_t(o.flags >> 32));
        b.I32(o.scale);
        b.I32(o.windowColour);
        b.Zeros(12);
        b.I32(o.vsync);
        b.I32(o.priority);
        b.Zeros(8);
        b.U32(0);  // no loading image
        b.I32(o.loadAlpha);
    }
    b.U32(uint32_t(o.constants.size()));
    for (const auto& c : o.constants) {
        b.StringRef(c.first);
        b.StringRef(c.second);
    }
}

}  // namespace gamedata

namespace gamedata {

void WriteLanguages(GameDataWriter& w, const std::vector<std::string>& ids,
                    const std::vector<LanguageRecord>& languages)
{
    ChunkBody& b = w.AddChunk(Tag("LANG"));
    b.U32(1);
    b.U32(uint32_t(languages.size()));
    b.U32(uint32_t(ids.size()));
    for (const std::string& id : ids) b.StringRef(id);
    for (const LanguageRecord& l : languages) {
        b.StringRef(l.name);
        b.StringRef(l.region);
        // Driven by the ids, so a language writes exactly one text per id: missing ones become
        // empty strings and surplus ones are dropped.
        for (size_t s = 0; s < ids.size(); ++s) b.StringRef(s < l.strings.size() ? l.strings[s] : "");
    }
}

}  // namespace gamedata
