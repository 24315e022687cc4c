/*
 * Holds the loaded game file as one base, end and length, and tests stored offsets against them
 * before a reader follows them. GameData_SetFile has to come first: until then the length is 0 and
 * record and string lookups fail. Failures go into one shared error slot, and the false or null a
 * check returns lets its caller stop at once. The file length also sets how much work and memory a
 * load may spend.
 */
#include "runner/run/game_file/game_data.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "runner/core/game_data_checks.h"
#include "runner/core/little_endian.h"

uint8_t* g_pWADBaseAddress = nullptr;
uint8_t* g_pWADEnd = nullptr;
size_t g_WADLength = 0;

namespace {
std::string s_error;
bool s_failed = false;
uint64_t s_work = 0, s_memory = 0;
bool s_counting = false;
}  // namespace

std::string ChunkTagText(uint32_t tag)
{
    std::string s(4, '?');
    // The lowest byte is the first letter, as ChunkTag packs it: 0x384E4547 gives "GEN8".
    // Unprintable bytes become '?', so different tags can share one text, which suits messages but
    // not comparisons.
    for (int i = 0; i < 4; ++i) {
        unsigned char c = (tag >> (8 * i)) & 0xff;
        s[i] = (c >= 0x20 && c < 0x7f) ? char(c) : '?';
    }
    return s;
}

void GameData_SetFile(uint8_t* file, size_t length)
{
    g_pWADBaseAddress = file;
    g_WADLength = file ? length : 0;
    g_pWADEnd = file ? file + length : nullptr;
    // Filled by position, so the order must match the members of GameDataChecks. It is static
    // because the core keeps a pointer to it after this call returns.
    static const GameDataChecks checks = {GameData_Record, GameData_String, GameData_ListCount,
                                          GameData_Fail,   GameData_Failed, GameData_Spend};
    g_pGameDataChecks = &checks;
}

uint32_t GameData_U32(const uint8_t* p) { return LE_U32(p); }
int32_t GameData_I32(const uint8_t* p) { return LE_I32(p); }
float GameData_F32(const uint8_t* p) { return LE_F32(p); }

void GameData_PutU32(uint8_t* p, uint32_t v) { LE_PutU32(p, v); }

FileRead GameData_ReadWholeFile(const char* path, uint8_t** data, size_t* length, uint64_t maxLength)
{
    *data = nullptr;
    *length = 0;
    FILE* f = std::fopen(path, "rb");
    if (!f) return FileRead::CannotOpen;
    // A folder, a device or a pipe opens too, but has no length to read: only a regular file is
    // read, and its length comes from the file system, not from seeking.
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return FileRead::NotAFile;
    }
    if (uint64_t(st.st_size) > maxLength) {
        std::fclose(f);
        return FileRead::TooLong;
    }
    // With the default limit the length fits 32 bits, so this narrowing loses nothing even where
    // size_t is that small.
    size_t n = size_t(st.st_size);
    uint8_t* buf = n > 0 ? static_cast<uint8_t*>(std::malloc(n)) : nullptr;
    // A short read counts as a failure, as does a failed malloc. The outputs are then still null
    // and 0, so the caller has nothing to free.
    bool read = n == 0 || (buf && std::fread(buf, 1, n, f) == n);
    std::fclose(f);
    if (!read) {
        std::free(buf);
        return FileRead::CannotRead;
    }
    *data = buf;
    *length = n;
    return FileRead::Ok;
}

bool GameData_Fail(const char* fmt, ...)
{
    // Every path returns false, so a reader can fail and leave in one return statement.
    if (s_failed) return false;  // the first fault explains the others
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    // Text beyond 1023 characters is cut, which bounds messages that quote long names from the
    // file.
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    s_error = buf;
    s_failed = true;
    return false;
}

bool GameData_Failed() { return s_failed; }
const std::string& GameData_Error() { return s_error; }

void GameData_ClearError()
{
    // Without this, a failure from an earlier load would stay in force and hide the message of the
    // next one.
    s_error.clear();
    s_failed = false;
}

bool GameData_InFile(const uint8_t* p, size_t bytes)
{
    if (!g_pWADBaseAddress || !p || p < g_pWADBaseAddress || p > g_pWADEnd) return false;
    // Comparing with the bytes left avoids forming p + bytes, which could overflow. At p ==
    // g_pWADEnd only a length of 0 passes.
    return bytes <= size_t(g_pWADEnd - p);
}

uint8_t* GameData_Record(uint32_t offset, size_t bytes, const char* what)
{
    // The order matters: once offset is known to be within the length, the subtraction cannot
    // wrap. In a 100-byte file, offset 96 passes with 4 bytes and fails with 8.
    if (offset == 0 || offset > g_WADLength || bytes > g_WADLength - offset) {
        GameData_Fail("bad game data: %s at offset %u (%zu bytes) lies outside the file of %zu bytes", what, offset,
                      bytes, g_WADLength);
        return nullptr;
    }
    return g_pWADBaseAddress + offset;
}

const char* GameData_String(uint32_t offset, const char* what)
{
    // The length word starts at offset - 4, so a smaller offset would read before the file. Offset
    // 0 fails here too; optional fields go through GameData_OptString.
    if (offset < 4 || offset > g_WADLength) {
        GameData_Fail("bad game data: string of %s at offset %u lies outside the file", what, offset);
        return nullptr;
    }
    uint32_t len = GameData_U32(g_pWADBaseAddress + offset - 4);
    // Equality is refused to leave room for the NUL: at offset 90 of a 100-byte file the longest
    // text is 9 bytes, with its NUL at byte 99.
    if (size_t(len) >= g_WADLength - offset) {
        GameData_Fail("bad game data: string of %s at offset %u runs past the end of the file", what, offset);
        return nullptr;
    }
    const char* text = reinterpret_cast<const char*>(g_pWADBaseAddress + offset);
    if (text[len] != '\0') {
        GameData_Fail("bad game data: string of %s at offset %u is not terminated", what, offset);
        return nullptr;
    }
    // The text is used in place, so the pointer is good only while the file buffer lives.
    return text;
}

const char* GameData_OptString(uint32_t offset, const char* what)
{
    return offset ? GameData_String(offset, what) : nullptr;
}

int64_t GameData_ListCount(const uint8_t* body, uint32_t size, const char* what)
{
    if (size < 4) {
        GameData_Fail("bad game data: %s chunk of %u bytes has no count", what, size);
        return -1;
    }
    uint32_t n = GameData_U32(body);
    // Widened first, because a count of 0x40000000 times 4 would wrap to 0 in 32 bits. Only the
    // offset table is checked here; each offset in it still needs GameData_Record.
    if (uint64_t(n) * 4 > size - 4) {
        GameData_Fail("bad game data: %s chunk lists %u entries but holds only %u bytes", what, n, size);
        return -1;
    }
    return n;
}

// A file of 1 MiB may spend 64 + 16 = 80 MiB of each kind; the allowance keeps small files from
// failing on fixed costs.
uint64_t GameData_LoadBound() { return kLoadBoundFactor * uint64_t(g_WADLength) + kLoadBoundAllowance; }

bool GameData_Spend(uint64_t work, uint64_t memory, const char* what)
{
    if (!s_counting) return true;
    // What would pass the bound is refused before it is done, so the counts never pass it.
    const uint64_t bound = GameData_LoadBound();
    // Subtracting from the bound avoids overflow in the sum, and relies on the file length staying
    // the same while counting runs.
    if (work <= bound - s_work && memory <= bound - s_memory) {
        s_work += work;
        s_memory += memory;
        return true;
    }
    return GameData_Fail("bad game data: %s takes more loading %s than a file of %zu bytes allows (%llu)", what,
                         work > bound - s_work ? "work" : "memory", g_WADLength, (unsigned long long)bound);
}

uint64_t GameData_WorkCounted() { return s_work; }
uint64_t GameData_MemoryCounted() { return s_memory; }

void GameData_BeginCounting()
{
    s_work = s_memory = 0;
    s_counting = true;
}

void GameData_EndCounting() { s_counting = false; }
