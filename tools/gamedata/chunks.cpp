/*
 * Turns plain records into chunk bodies. Where a chunk has a list of offsets, its slots are
 * reserved first and set as each record's position becomes known; a skipped record leaves its slot
 * alone. WriteCode must run before WriteFunctions and WriteVariables: they take its CodeLayout,
 * thread their chains of uses through the operand words in the CODE body and point their records
 * at the start of each chain. CodeLayout holds a pointer to that body, so the body must stay at
 * its address while later chunks are added.
 */
#include "tools/gamedata/chunks.h"

#include <stdexcept>

namespace gamedata {

void WriteHeader(GameDataWriter& w, const HeaderInfo& h)
{
    ChunkBody& b = w.AddChunk(h.tag);
    // The fixed part is 32 words, zeroed first so that fields can be placed by word number in any
    // order and a word left unset, such as that of an empty configName, stays 0.
    b.Zeros(32 * 4);
    // Version 15 with releaseHeader set gives 0x0F01; the mask keeps a larger version out of the
    // bytes above.
    b.PutU32(0, uint32_t(h.releaseHeader ? 1 : 0) | uint32_t(h.version & 0xff) << 8);
    if (!h.configName.empty()) b.SetStringRef(2 * 4, h.configName);
    b.PutU32(3 * 4, h.maxInstanceId);
    b.PutU32(4 * 4, h.maxTileId);
    b.PutU32(5 * 4, h.gameId);
    for (int i = 0; i < 16; ++i) b.MutableBytes()[6 * 4 + i] = h.guid[i];
    b.SetStringRef(10 * 4, h.projectName);
    b.PutU32(11 * 4, h.generation);
    b.PutU32(15 * 4, h.width);
    b.PutU32(16 * 4, h.height);
    b.PutU32(17 * 4, h.flags);
    b.PutU32(18 * 4, h.checksum);
    for (int i = 0; i < 16; ++i) b.MutableBytes()[19 * 4 + i] = h.md5[i];
    b.PutU32(23 * 4, uint32_t(h.timeStamp));
    b.PutU32(24 * 4, uint32_t(h.timeStamp >> 32));
    // Versions below 10 hold the room order where the display name would be.
    if (!h.displayName.empty() && h.version >= 10) b.SetStringRef(25 * 4, h.displayName);
    b.PutU32(28 * 4, uint32_t(h.classificationMask));
    b.PutU32(29 * 4, uint32_t(h.classificationMask >> 32));
    b.PutU32(30 * 4, h.steamAppId);
    b.PutU32(31 * 4, h.debuggerPort);

    // Older versions keep the room order lower down, over words they do not read otherwise.
    int v = h.version;
    uint32_t at = v <= 7 ? 11 : v <= 9 ? 25 : v == 10 ? 26 : v == 11 ? 28 : v == 12 ? 30 : v == 13 ? 31 : 32;
    uint32_t n = uint32_t(h.roomOrder.size());
    // Comes after the fixed fields because the list replaces what they put there. Version 11 with
    // five rooms starts at word 28 and needs 28 + 1 + 5 = 34 words, so two are appended.
    if (at + 1 + n > 32) b.Zeros((at + 1 + n - 32) * 4);
    b.PutU32(at * 4, n);
    for (uint32_t i = 0; i < n; ++i) b.PutU32((at + 1 + i) * 4, h.roomOrder[i]);
    if (v >= 14) {
        // These follow the room order, so their place moves with its length: one room fills words
        // 32 and 33, the zeros 34 to 43, and the speed is word 44.
        b.Zeros(10 * 4);
        b.F32(h.gameSpeed);  // first field of the settings block
    }
}

void WriteScripts(GameDataWriter& w, const std::vector<ScriptRecord>& scripts)
{
    ChunkBody& b = w.AddChunk(Tag("SCPT"));
    uint32_t first = b.BeginList(uint32_t(scripts.size()));
    for (size_t i = 0; i < scripts.size(); ++i) {
        if (!scripts[i].present) continue;
        uint32_t at = b.StringRef(scripts[i].name);
        b.U32(scripts[i].codeIndex);
        b.SetListEntry(first, uint32_t(i), at);
    }
}

void WriteCodeIndexList(GameDataWriter& w, uint32_t tag, const std::vector<int32_t>& codes)
{
    ChunkBody& b = w.AddChunk(tag);
    b.U32(uint32_t(codes.size()));
    for (int32_t c : codes) b.I32(c);
}

void WriteTexturePages(GameDataWriter& w, const std::vector<TexturePageEntry>& entries)
{
    ChunkBody& b = w.AddChunk(Tag("TPAG"));
    uint32_t first = b.BeginList(uint32_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        // An entry is 22 bytes, so without this every second one would start off a word boundary;
        // the position is taken after the padding.
        b.Align4();
        uint32_t at = b.Size();
        for (uint16_t f : entries[i]) b.U16(f);
        b.SetListEntry(first, uint32_t(i), at);
    }
}

uint32_t TexturePageEntryPosition(const ChunkBody& pages, int32_t index, const std::string& user)
{
    // The list opens with its count, then one word per slot: index 3 has its slot at byte 16. The
    // entry's position is read from the fixup on that slot. Index -1 wraps to byte 0, the count,
    // which has no fixup, and so ends in the throw.
    const uint32_t word = 4 + 4 * uint32_t(index);
    for (const ChunkBody::Fixup& f : pages.Fixups())
        if (f.kind == ChunkBody::Fixup::Local && f.at == word) return f.pos;
    throw std::runtime_error(user + " names texture-page entry " + std::to_string(index) +
                             ", which the TPAG chunk does not have");
}

void WriteTextures(GameDataWriter& w, const std::vector<TextureRecord>& textures, bool newGeneration)
{
    ChunkBody& b = w.AddChunk(Tag("TXTR"));
    uint32_t first = b.BeginList(uint32_t(textures.size()));
    // Where each record's data offset lies. The data goes behind all the records, so the word is
    // written as 0 and set in the second loop.
    std::vector<uint32_t> dataWord(textures.size());
    for (size_t i = 0; i < textures.size(); ++i) {
        uint32_t at = b.U32(textures[i].flags);
        if (newGeneration) b.U32(textures[i].extra);
        dataWord[i] = b.U32(0);
        b.SetListEntry(first, uint32_t(i), at);
    }
    for (size_t i = 0; i < textures.size(); ++i) {
        b.Align4();
        uint32_t at = b.Raw(textures[i].data.data(), textures[i].data.size());
        b.SetLocalRef(dataWord[i], at);
    }
}

CodeLayout WriteCode(GameDataWriter& w, const std::vector<CodeEntry>& entries, bool currentLayout)
{
    ChunkBody& b = w.AddChunk(Tag("CODE"));
    CodeLayout layout{&b, std::vector<uint32_t>(entries.size())};
    uint32_t first = b.BeginList(uint32_t(entries.size()));
    // In the older layout the bytecode follows its entry's name and length directly; argsWord and
    // sharesWith are not used.
    if (!currentLayout) {
        for (size_t i = 0; i < entries.size(); ++i) {
            uint32_t at = b.StringRef(entries[i].name);
            b.U32(uint32_t(entries[i].words.size() * 4));
            layout.bytecodeAt[i] = b.Size();
            for (uint32_t word : entries[i].words) b.U32(word);
            b.SetListEntry(first, uint32_t(i), at);
        }
        return layout;
    }
    std::vector<uint32_t> entryAt(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        entryAt[i] = b.StringRef(entries[i].name);
        // The length is that of the entry's own words, also for an entry that shares and whose
        // words are not written.
        b.U32(uint32_t(entries[i].words.size() * 4));
        b.U32(entries[i].argsWord);
        b.U32(0);  // bytecode offset, filled below
        b.U32(entries[i].sharesWith >= 0 ? 1 : 0);
        b.SetListEntry(first, uint32_t(i), entryAt[i]);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].sharesWith >= 0) continue;
        layout.bytecodeAt[i] = b.Size();
        for (uint32_t word : entries[i].words) b.U32(word);
    }
    // Runs once every owner's position is known, so an entry may share one that comes later in the
    // list. Only one step is followed: sharing with an entry that itself shares, or with itself,
    // throws.
    for (size_t i = 0; i < entries.size(); ++i) {
        int s = entries[i].sharesWith;
        if (s >= int(entries.size()) || (s >= 0 && entries[size_t(s)].sharesWith >= 0))
            throw std::runtime_error("code entry " + entries[i].name + " shares an entry that has no bytecode");
        if (s >= 0) layout.bytecodeAt[i] = layout.bytecodeAt[size_t(s)];
        // The offset counts from its own word, the fourth of the record. With a single entry the
        // record starts at 8, the offset word is at 20 and the bytecode at 28, so 8 is stored.
        b.PutU32(entryAt[i] + 12, layout.bytecodeAt[i] - (entryAt[i] + 12));
    }
    return layout;
}

namespace {

// Links the uses into a chain through their operand words (4 bytes after each instruction):
// each operand gets the distance to the next use, merged under `keepMask` of the word already
// there. Returns the body position of the first instruction.
uint32_t LinkChain(const CodeLayout& code, const std::vector<CodeUse>& uses, uint32_t keepMask)
{
    std::vector<uint32_t> addr;
    for (const CodeUse& u : uses) {
        if (u.entry >= code.bytecodeAt.size()) throw std::runtime_error("code use names a missing code entry");
        uint32_t a = code.bytecodeAt[u.entry] + u.at;
        // The 8 bytes are the instruction and its operand word. All uses are checked before the
        // first operand is changed, so a bad use leaves the bytecode as it was.
        if (a + 8 > code.body->Size()) throw std::runtime_error("code use lies past its bytecode");
        addr.push_back(a);
    }
    for (size_t i = 0; i < addr.size(); ++i) {
        // The last use gets distance 0. Uses should come in ascending position, as the subtraction
        // is unsigned and a step back would wrap.
        uint32_t dist = i + 1 < addr.size() ? addr[i + 1] - addr[i] : 0;
        uint32_t old = code.body->GetU32(addr[i] + 4);
        // With keepMask 0xF0000000, an old word 0xA0000005 and the next use 24 bytes on, the
        // result is 0xA0000018.
        code.body->PutU32(addr[i] + 4, (old & keepMask) | (dist & ~keepMask));
    }
    return addr.empty() ? 0 : addr[0];
}

}  // namespace

void WriteFunctions(GameDataWriter& w, const CodeLayout& code, const std::vector<FunctionRecord>& funcs,
                    const std::vector<FunctionLocals>& locals, bool currentLayout)
{
    ChunkBody& b = w.AddChunk(Tag("FUNC"));
    // The older layout has no count, just three-word records up to the end of the chunk.
    if (currentLayout) b.U32(uint32_t(funcs.size()));
    for (const FunctionRecord& f : funcs) {
        b.StringRef(f.name);
        b.U32(uint32_t(f.uses.size()));
        // A mask of 0 keeps nothing of the old operand: the whole word becomes the distance.
        uint32_t first = LinkChain(code, f.uses, 0);
        // The current layout names the operand word itself, the older one its instruction.
        if (f.uses.empty() || !code.body) b.U32(0);
        else b.ChunkRef(code.body, first + (currentLayout ? 4 : 0));
    }
    if (!currentLayout) return;
    b.U32(uint32_t(locals.size()));
    for (const FunctionLocals& l : locals) {
        b.U32(uint32_t(l.locals.size()));
        b.StringRef(l.name);
        for (size_t i = 0; i < l.locals.size(); ++i) {
            b.U32(uint32_t(i));
            b.StringRef(l.locals[i]);
        }
    }
}

void WriteVariables(GameDataWriter& w, const CodeLayout& code, const VariableCounts& counts,
                    const std::vector<VariableRecord>& vars, bool currentLayout)
{
    ChunkBody& b = w.AddChunk(Tag("VARI"));
    if (currentLayout) {
        b.U32(counts.globals);
        b.U32(counts.instances);
        b.U32(counts.locals);
    }
    // No record count is written in either layout; a record is five words in the current one and
    // three in the older. The three counts above are the caller's and are not checked against
    // vars.
    for (const VariableRecord& v : vars) {
        b.StringRef(v.name);
        if (currentLayout) {
            b.I32(v.kind);
            b.I32(v.id);
        }
        b.U32(uint32_t(v.uses.size()));
        // The bits kept at the top of the operand are four in the current layout and three in the
        // older, which leaves 28 or 29 bits for the distance. Unlike functions, both layouts refer
        // to the instruction itself.
        uint32_t first = LinkChain(code, v.uses, currentLayout ? 0xF0000000u : 0xE0000000u);
        if (v.uses.empty() || !code.body) b.U32(0);
        else b.ChunkRef(code.body, first);
    }
}

void WriteDebugInfo(GameDataWriter& w, const DebugInfo& info)
{
    ChunkBody& d = w.AddChunk(Tag("DBGI"));
    d.U32(uint32_t(info.codeToRecord.size()));
    for (int32_t r : info.codeToRecord) d.I32(r);
    uint32_t first = d.BeginList(uint32_t(info.records.size()));
    for (size_t i = 0; i < info.records.size(); ++i) {
        // The slot is still counted, so the indices in codeToRecord keep their meaning.
        if (info.records[i].empty()) continue;
        d.Align4();
        d.SetListEntry(first, uint32_t(i), d.Raw(info.records[i].data(), info.records[i].size()));
    }
    ChunkBody& n = w.AddChunk(Tag("INST"));
    n.U32(uint32_t(info.instanceNames.size()));
    for (const std::string& s : info.instanceNames) n.StringRef(s);
    // Same tag as in WriteScripts but another form: a count and name references, without offset
    // slots or code indices.
    ChunkBody& s = w.AddChunk(Tag("SCPT"));
    s.U32(uint32_t(info.scriptNames.size()));
    for (const std::string& name : info.scriptNames) s.StringRef(name);
}

}  // namespace gamedata
