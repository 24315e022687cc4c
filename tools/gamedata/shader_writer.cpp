/*
 * Appends shader records behind a slot table, with binary blocks placed after a record's last
 * fixed word. Block references are reserved as zeros and patched when the data goes in, since its
 * place is not known earlier.
 */
#include "tools/gamedata/shader_writer.h"

namespace gamedata {

void WriteShaders(GameDataWriter& w, const std::vector<ShaderRecord>& shaders)
{
    ChunkBody& b = w.AddChunk(Tag("SHDR"));
    uint32_t first = b.BeginList(uint32_t(shaders.size()));
    for (size_t i = 0; i < shaders.size(); ++i) {
        const ShaderRecord& s = shaders[i];
        if (!s.present) continue;
        uint32_t at = b.StringRef(s.name);
        // Bit 31 follows `extended` alone, whatever `type` holds: type 1 becomes 0x80000001 or
        // stays 1.
        b.U32(s.extended ? (s.type | 0x80000000u) : (s.type & 0x7FFFFFFFu));
        for (const std::string& src : s.sources) {
            if (src.empty()) b.U32(0);
            else b.StringRef(src);
        }
        b.U32(uint32_t(s.attributes.size()));
        for (const std::string& a : s.attributes) b.StringRef(a);
        std::vector<uint32_t> blockWords;
        if (s.extended) {
            b.I32(s.version);
            if (s.version > 0) {
                int blocks = s.version != 1 ? 6 : 4;
                for (int k = 0; k < blocks; ++k) {
                    blockWords.push_back(b.U32(0));
                    b.U32(uint32_t(s.extra[size_t(k)].size()));
                }
            }
        }
        // blockWords is empty when no blocks were reserved, and the loop then does nothing. An
        // empty block keeps reference 0 and length 0.
        for (size_t k = 0; k < blockWords.size(); ++k) {
            if (s.extra[k].empty()) continue;
            b.Align4();
            b.SetLocalRef(blockWords[k], b.Raw(s.extra[k].data(), s.extra[k].size()));
        }
        b.SetListEntry(first, uint32_t(i), at);
    }
}

}  // namespace gamedata
