#pragma once
// Loading the game data: the pre-scan, the chunk walk in file order with its dispatch table, and
// the texture chunks. A file that is not whole is refused before any chunk reader runs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runner/run/game_file/game_data.h"

// The pre-scan: header, strings and variables, before the window exists. False (with
// GameData_Error) when the file is not a whole container.
bool GetResolution(uint8_t* file, size_t length);
// The walk. False when the buffer is missing, the file is not whole, a chunk tag is unknown or a
// reader met bad data; GameData_Error says why.
bool LoadGameData(uint8_t* file, size_t length);

// Offsets are 32-bit: a game file is never longer than 4 GB.
constexpr uint64_t kMaxGameFileBytes = 0xFFFFFFFFull;
// Reads the whole file into one private writable buffer that lives until GameData_FreeFile
// (readers patch it in place). Null with GameData_Error on failure, among them a path that is
// not a regular file.
uint8_t* GameData_ReadFile(const char* path, size_t* length);
void GameData_FreeFile();
extern uint8_t* g_pGameFileBuffer;
extern size_t g_GameFileLength;

// Checks that the container is whole: the size word matches the length and every chunk lies
// inside the file. False with GameData_Error otherwise.
bool GameData_CheckContainer(const uint8_t* file, size_t length);

// The string table of STRG, kept for the interpreter.
extern const uint8_t* g_pStringTable;  // first string offset
extern int g_StringCount;

// The texture chunks: TPAG is remembered, TXTR creates the textures and rewrites TPAG in place.
extern uint8_t* g_pTPAG;
extern uint32_t g_TPAGSize;
extern std::vector<int> g_TextureIds;  // runtime texture id of each TXTR entry, in load order
bool TPAG_Remember(uint8_t* body, uint32_t size, uint8_t* file);
bool Texture_Load(uint8_t* body, uint32_t size, uint8_t* file);

// The reader the walk calls for a tag; replacing one returns the old (tests record the walk
// with this). Tags without a row are unknown.
ChunkReader GameData_SetChunkReader(uint32_t tag, ChunkReader reader);
