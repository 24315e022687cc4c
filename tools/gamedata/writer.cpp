/*
 * Joins chunks and the texts they refer to into one file image. Chunks are filled through the
 * references AddChunk hands out, and their offsets wait as fixups, because no position is known
 * until all chunks are complete. Finish pools the texts into STRG, pads the chunks, gives each a
 * start, and then copies the bodies and writes the resolved offsets over them.
 */
#include "tools/gamedata/writer.h"

#include <stdexcept>

namespace gamedata {

// Growing a deque at its end moves no element. A vector would break the references handed out
// here.
ChunkBody& GameDataWriter::AddChunk(uint32_t tag) { return m_chunks.emplace_back(tag); }

ChunkBody* GameDataWriter::Find(uint32_t tag)
{
    for (auto& c : m_chunks)
        if (c.Tag() == tag) return &c;
    return nullptr;
}

void GameDataWriter::PlaceStringTable()
{
    // The first call decides the place, so the call in Finish has no effect after an explicit one.
    if (m_stringTableAt >= 0) return;
    m_stringTableAt = int(m_chunks.size());
    m_chunks.emplace_back(Tag("STRG"));
}

namespace {

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

}  // namespace

std::vector<uint8_t> GameDataWriter::Finish()
{
    PlaceStringTable();
    ChunkBody& strg = m_chunks[size_t(m_stringTableAt)];

    // Pool every referenced text once, in first-use order.
    std::vector<std::string> texts;
    std::unordered_map<std::string, size_t> index;
    // emplace fails for a text already seen, so "a", "b", "a" gives two entries.
    for (auto& c : m_chunks)
        for (auto& f : c.Fixups())
            if (f.kind == ChunkBody::Fixup::String && index.emplace(f.text, texts.size()).second)
                texts.push_back(f.text);
    // Starting from a fresh body keeps a repeated Finish from adding the texts twice.
    strg = ChunkBody(Tag("STRG"));
    uint32_t first = strg.BeginList(uint32_t(texts.size()));
    std::unordered_map<std::string, uint32_t> textPos;  // body position of each text's first char
    for (size_t i = 0; i < texts.size(); ++i) {
        strg.U32(uint32_t(texts[i].size()));
        uint32_t at = strg.Raw(texts[i].data(), texts[i].size());
        strg.Zeros(1);
        strg.Align4();
        strg.SetListEntry(first, uint32_t(i), at);
        textPos[texts[i]] = at;
    }

    // Padding has to come before the layout, since the starts and size words below are taken from
    // Size().
    for (auto& c : m_chunks) c.Align4();

    std::unordered_map<const ChunkBody*, uint32_t> start;
    // The FORM header takes 8 bytes and each chunk header 8 more: the first body starts at 16, and
    // if it holds 4 bytes the next starts at 28.
    uint64_t pos = 8;
    for (auto& c : m_chunks) {
        pos += 8;
        start[&c] = uint32_t(pos);
        pos += c.Size();
        if (pos > 0xffffffffu) throw std::runtime_error("game data larger than 4 GiB");
    }

    std::vector<uint8_t> out(size_t(pos), 0);
    out[0] = 'F', out[1] = 'O', out[2] = 'R', out[3] = 'M';
    Put32(out, 4, uint32_t(pos - 8));
    for (auto& c : m_chunks) {
        uint32_t s = start[&c];
        Put32(out, s - 8, c.Tag());
        Put32(out, s - 4, c.Size());
        std::copy(c.Bytes().begin(), c.Bytes().end(), out.begin() + s);
        for (auto& f : c.Fixups()) {
            uint32_t value = 0;
            switch (f.kind) {
            case ChunkBody::Fixup::String:
                // Points at the first character, past the length word.
                value = start[&strg] + textPos[f.text];
                break;
            case ChunkBody::Fixup::Local:
                value = s + f.pos;
                break;
            case ChunkBody::Fixup::Chunk: {
                auto it = start.find(f.other);
                if (it == start.end()) throw std::runtime_error("reference to a chunk outside this file");
                value = it->second + f.pos;
                break;
            }
            }
            Put32(out, s + f.at, value);
        }
    }
    return out;
}

}  // namespace gamedata
