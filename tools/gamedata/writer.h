#pragma once
// The container writer: chunks in the order they are added, then a string table chunk (STRG)
// holding every text the chunks refer to, laid out as FORM, size word, chunks back to back.
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/gamedata/chunk_body.h"

namespace gamedata {

class GameDataWriter {
public:
    // A new chunk at the end of the file; the reference stays valid for the writer's life.
    ChunkBody& AddChunk(uint32_t tag);
    ChunkBody* Find(uint32_t tag);
    // Where the pooled strings go: by default a STRG chunk after the last added chunk; calling
    // this places it here instead.
    void PlaceStringTable();

    // The whole file. Throws std::runtime_error when a reference cannot be laid out.
    std::vector<uint8_t> Finish();

private:
    std::deque<ChunkBody> m_chunks;
    int m_stringTableAt = -1;  // index in m_chunks of the STRG placeholder
};

}  // namespace gamedata
