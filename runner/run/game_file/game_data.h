#pragma once
// The game data file held in memory: its base and end, the chunk reader shape, the checked
// offset and string rules every reader shares, and the load error that bad data leaves behind.
#include <cstddef>
#include <cstdint>
#include <string>

// Every chunk reader: (chunk body, body size in bytes, the file's first byte) -> bool.
using ChunkReader = bool (*)(uint8_t* body, uint32_t size, uint8_t* file);

// Tags are compared as one little-endian 32-bit word of their four ASCII letters.
constexpr uint32_t ChunkTag(const char (&t)[5])
{
    return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
           uint32_t(uint8_t(t[3])) << 24;
}
std::string ChunkTagText(uint32_t tag);

extern uint8_t* g_pWADBaseAddress;  // first byte of the game data in memory
extern uint8_t* g_pWADEnd;  // one past its last byte
extern size_t g_WADLength;

// Sets the file that the checked accessors below test against (also done by GetResolution).
void GameData_SetFile(uint8_t* file, size_t length);

// base + the stored offset, or null for 0. Unchecked: for offsets already known to be good.
inline uint8_t* VXPATCH2(uint32_t word, uint8_t* base) { return word ? base + word : nullptr; }

uint32_t GameData_U32(const uint8_t* p);
int32_t GameData_I32(const uint8_t* p);
float GameData_F32(const uint8_t* p);
void GameData_PutU32(uint8_t* p, uint32_t v);

// Reads a whole file into one buffer from malloc that the caller frees. An empty file reads
// successfully as a null buffer of length 0.
enum class FileRead { Ok, CannotOpen, NotAFile, TooLong, CannotRead };
// Refuses what is not a regular file (a folder or a pipe opens too) and files over maxLength bytes.
FileRead GameData_ReadWholeFile(const char* path, uint8_t** data, size_t* length, uint64_t maxLength = UINT32_MAX);

// Bad game data never crashes the loader: a reader that meets it calls GameData_Fail, which keeps
// the first message, and returns false; the walk then stops and LoadGameData reports the message.
bool GameData_Fail(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
bool GameData_Failed();
const std::string& GameData_Error();
void GameData_ClearError();

// True when [p, p + bytes) lies inside the file.
bool GameData_InFile(const uint8_t* p, size_t bytes);
// The record `bytes` long at a non-zero file offset; null (and a failure) when it leaves the file.
uint8_t* GameData_Record(uint32_t offset, size_t bytes, const char* what);
// A string field: the text at a non-zero offset whose u32 length stands just before it and whose
// NUL follows that length. Null with a failure when any of that lies outside the file.
const char* GameData_String(uint32_t offset, const char* what);
// As GameData_String, but 0 gives null without a failure.
const char* GameData_OptString(uint32_t offset, const char* what);
// Loading does work and takes memory in proportion to the file: what a reader makes from the
// file (copied texts, tables, inherited events, computed points, walked bytecode) is counted,
// and past kLoadBoundFactor times the file's length plus kLoadBoundAllowance the load fails.
constexpr uint64_t kLoadBoundFactor = 64;
constexpr uint64_t kLoadBoundAllowance = 16u << 20;
uint64_t GameData_LoadBound();
bool GameData_Spend(uint64_t work, uint64_t memory, const char* what);
// The counts of the current (or last) load, from the pre-scan on.
uint64_t GameData_WorkCounted();
uint64_t GameData_MemoryCounted();
// Counting runs from the pre-scan to the end of the walk; work done at run time is not counted.
void GameData_BeginCounting();
void GameData_EndCounting();

// A list {u32 count, count u32 offsets} that must fit in `size` bytes of body; count or -1.
int64_t GameData_ListCount(const uint8_t* body, uint32_t size, const char* what);
