/*
 * Serves the LoadSave calls straight from plain files named by the caller. The save and bundle
 * functions share the same helpers, so here both areas are one and a name means the same file in
 * either. Reads return a block with an extra zero byte at its end, owned by the caller.
 */
#include "runner/data/loadsave_least.h"

#include <sys/stat.h>

#include <cstdio>

#include "runner/core/memory.h"
#include "runner/data/buffer.h"

namespace {

bool Exists(const char* name)
{
    struct stat st;
    return name && *name && stat(name, &st) == 0 && S_ISREG(st.st_mode);
}

uint8_t* ReadWhole(const char* name, int* length)
{
    // Set first, so that a null return comes with length 0; an empty file gives a one-byte block
    // and length 0.
    if (length) *length = 0;
    if (!Exists(name)) return nullptr;
    FILE* f = fopen(name, "rb");
    if (!f) return nullptr;
    uint8_t* block = nullptr;
    long n = -1;
    if (fseek(f, 0, SEEK_END) == 0) n = ftell(f);
    // A file no buffer could hold is not read at all.
    if (n >= 0 && n <= kBufferMaxSize && fseek(f, 0, SEEK_SET) == 0) {
        block = static_cast<uint8_t*>(VXAlloc(static_cast<size_t>(n) + 1));
        size_t got = fread(block, 1, static_cast<size_t>(n), f);
        block[got] = 0;
        if (length) *length = static_cast<int>(got);
    }
    fclose(f);
    return block;
}

}  // namespace

namespace LoadSave {

bool SaveFileExists(const char* name) { return Exists(name); }
bool BundleFileExists(const char* name) { return Exists(name); }
uint8_t* ReadSaveFile(const char* name, int* length) { return ReadWhole(name, length); }
uint8_t* ReadBundleFile(const char* name, int* length) { return ReadWhole(name, length); }

bool WriteFile(const char* name, const void* data, int length, void*)
{
    if (!name || !*name) return false;
    FILE* f = fopen(name, "wb");
    if (!f) return false;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // No data or a length below 1 leaves an empty file, as opening for writing has already cut it.
    size_t left = length > 0 && data ? static_cast<size_t>(length) : 0;
    while (left > 0) {
        size_t k = fwrite(p, 1, left, f);
        if (k == 0) break;
        p += k;
        left -= k;
    }
    fclose(f);
    return true;
}

}  // namespace LoadSave
