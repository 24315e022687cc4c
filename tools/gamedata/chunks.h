#pragma once
// Writers of the chunks the loader reads. Each takes plain records and appends one chunk body;
// a new chunk kind gets its record type and writer here and one row in the manifest's table.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gamedata/writer.h"

namespace gamedata {

struct HeaderInfo {
    uint32_t tag = Tag("GEN8");  // GEN7 and GENL are older names of the same record
    int version = 15;  // byte 1 of word 0; above 14 selects the current code layouts
    // Byte 0 of word 0: 0 (the default) marks data made for debugging, which the runner reports as
    // debug_mode and games treat as leave to wipe test state; shipped data sets it.
    bool releaseHeader = false;
    std::string configName = "Default";  // empty writes 0
    uint32_t maxInstanceId = 100000;
    uint32_t maxTileId = 10000000;
    uint32_t gameId = 0;
    std::array<uint8_t, 16> guid{};
    std::string projectName = "game";
    uint32_t generation = 2;  // above 1: new-generation mode
    uint32_t width = 640, height = 480;
    uint32_t flags = 0x400;  // bit 10 alone: IDE version 2
    uint32_t checksum = 0;
    std::array<uint8_t, 16> md5{};
    uint64_t timeStamp = 0;
    std::string displayName;  // empty writes 0
    uint64_t classificationMask = ~uint64_t(0);
    uint32_t steamAppId = 0;
    uint32_t debuggerPort = 6502;
    std::vector<uint32_t> roomOrder{0};
    float gameSpeed = 60;  // 0 would mean no fixed frame rate
};
void WriteHeader(GameDataWriter& w, const HeaderInfo& h);

struct ScriptRecord {
    bool present = true;  // false leaves the slot empty (offset 0)
    std::string name;
    uint32_t codeIndex = 0;
};
void WriteScripts(GameDataWriter& w, const std::vector<ScriptRecord>& scripts);

// GLOB (game-start) and KVEN (game-end): a count and code indices.
void WriteCodeIndexList(GameDataWriter& w, uint32_t tag, const std::vector<int32_t>& codes);

// Eleven 16-bit fields; field 10 (byte 20) is the index of the texture within TXTR.
using TexturePageEntry = std::array<uint16_t, 11>;
void WriteTexturePages(GameDataWriter& w, const std::vector<TexturePageEntry>& entries);
// Where entry `index` of a written texture-page chunk begins in its body, for a reference to it from
// another chunk; throws, naming `user` (the record that asked), when the chunk has no such entry.
uint32_t TexturePageEntryPosition(const ChunkBody& pages, int32_t index, const std::string& user);

struct TextureRecord {
    uint32_t flags = 0;
    uint32_t extra = 0;  // written only in new-generation files
    std::vector<uint8_t> data;
};
void WriteTextures(GameDataWriter& w, const std::vector<TextureRecord>& textures, bool newGeneration);

struct CodeEntry {
    std::string name;
    std::vector<uint32_t> words;  // bytecode
    uint32_t argsWord = 0;  // read only by the interpreter
    int sharesWith = -1;  // index of the entry whose bytecode this one uses
};
// Where each entry's bytecode lies in the CODE body, for the reference chains.
struct CodeLayout {
    ChunkBody* body = nullptr;
    std::vector<uint32_t> bytecodeAt;
};
CodeLayout WriteCode(GameDataWriter& w, const std::vector<CodeEntry>& entries, bool currentLayout);

// One use of a function or variable: the instruction at byte `at` of code entry `entry`.
struct CodeUse {
    uint32_t entry = 0;
    uint32_t at = 0;
};
struct FunctionRecord {
    std::string name;
    std::vector<CodeUse> uses;
};
struct FunctionLocals {
    std::string name;
    std::vector<std::string> locals;
};
void WriteFunctions(GameDataWriter& w, const CodeLayout& code, const std::vector<FunctionRecord>& funcs,
                    const std::vector<FunctionLocals>& locals, bool currentLayout);

struct VariableRecord {
    std::string name;
    int32_t kind = -1;  // instance kind (current layout)
    int32_t id = -1;  // -6 marks a built-in name
    std::vector<CodeUse> uses;
};
struct VariableCounts {
    uint32_t globals = 0, instances = 0, locals = 0;
};
void WriteVariables(GameDataWriter& w, const CodeLayout& code, const VariableCounts& counts,
                    const std::vector<VariableRecord>& vars, bool currentLayout);

// The debug information file beside the game file: DBGI, INST and SCPT.
struct DebugInfo {
    std::vector<int32_t> codeToRecord;
    std::vector<std::vector<uint8_t>> records;  // an empty record is written as offset 0
    std::vector<std::string> instanceNames;
    std::vector<std::string> scriptNames;
};
void WriteDebugInfo(GameDataWriter& w, const DebugInfo& info);

}  // namespace gamedata
