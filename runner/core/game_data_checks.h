#pragma once
// The checked game data readers, reachable from modules that the loader itself depends on. The
// loader installs them when it sets the file; a reader handed a buffer with no file set (a unit
// test feeding one chunk) finds none installed and reads as before.
#include <cstddef>
#include <cstdint>

struct GameDataChecks;
inline const GameDataChecks* g_pGameDataChecks = nullptr;

struct GameDataChecks {
    uint8_t* (*record)(uint32_t offset, size_t bytes, const char* what);
    const char* (*string)(uint32_t offset, const char* what);
    int64_t (*listCount)(const uint8_t* body, uint32_t size, const char* what);
    bool (*fail)(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    bool (*failed)();
    // Counts loading work (units) and memory (bytes) made from the file; false, with the load
    // failed, once either passes the bound the file's length sets. True outside loading.
    bool (*spend)(uint64_t work, uint64_t memory, const char* what);
};

// What a module spends while it loads; true when no file is installed.
inline bool GameData_SpendFor(uint64_t work, uint64_t memory, const char* what)
{
    return !g_pGameDataChecks || g_pGameDataChecks->spend(work, memory, what);
}
