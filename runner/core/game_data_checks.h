#pragma once
// The checked game data readers, reachable from modules that the loader itself depends on. The
// loader installs them when it sets the file; a reader handed a buffer with no file set (a unit
// test feeding one chunk) finds none installed and reads as before.
#include <cstddef>
#include <cstdint>

struct GameDataChecks {
    uint8_t* (*record)(uint32_t offset, size_t bytes, const char* what);
    const char* (*string)(uint32_t offset, const char* what);
    int64_t (*listCount)(const uint8_t* body, uint32_t size, const char* what);
    bool (*fail)(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    bool (*failed)();
};

inline const GameDataChecks* g_pGameDataChecks = nullptr;
