/*
 * Reads the debug file into memory and answers lookups straight from that buffer, copying nothing.
 * Loading walks the chunks and notes where each table starts and how many entries it has; the
 * getters then turn an index into a file offset and the offset into a pointer. Table bounds are
 * checked at load, the offsets inside the tables only when asked for. Pointers handed out last as
 * long as the buffer, so they end with DebugInfo_Free.
 */
#include "runner/run/debugger/debug_info.h"

#include <cstdio>
#include <cstdlib>

#include "runner/run/game_file/game_data.h"
#include "runner/run/game_file/run_console.h"

uint8_t* g_pDebugFile = nullptr;
size_t g_DebugFileSize = 0;

namespace {

// Whether DebugInfo_Free must release the buffer: true for one read by DebugInfo_LoadBeside, while
// one given straight to LoadDebugInfo by another caller is not claimed.
bool s_owned = false;
const uint8_t* s_map = nullptr;  // c code-index -> record-number words
uint32_t s_mapCount = 0;
const uint8_t* s_records = nullptr;  // d record offsets
uint32_t s_recordCount = 0;
const uint8_t* s_instNames = nullptr;
uint32_t s_instCount = 0;
const uint8_t* s_scriptNames = nullptr;
uint32_t s_scriptCount = 0;

// Offsets in the debug file count from its own first byte.
bool InDebugFile(uint32_t offset, size_t bytes)
{
    // Offset 0 means there is nothing. The offset is tested before the subtraction, which would
    // otherwise wrap.
    return offset != 0 && offset <= g_DebugFileSize && bytes <= g_DebugFileSize - offset;
}

// A string field of the debug file, or null when it is not whole.
const char* DebugString(uint32_t offset)
{
    // An offset points at the text, with its length in the 4 bytes before, so anything below 4 has
    // no room for that length.
    if (offset < 4 || offset > g_DebugFileSize) return nullptr;
    uint32_t len = GameData_U32(g_pDebugFile + offset - 4);
    // Equality is refused too, since the terminator needs one more byte after the text.
    if (size_t(len) >= g_DebugFileSize - offset) return nullptr;
    const char* text = reinterpret_cast<const char*>(g_pDebugFile + offset);
    return text[len] == '\0' ? text : nullptr;
}

void Forget()
{
    s_map = s_records = s_instNames = s_scriptNames = nullptr;
    s_mapCount = s_recordCount = s_instCount = s_scriptCount = 0;
}

}  // namespace

// The dot has to be in the last path part: "games/demo.bin" gives "games/demo.vxdebug", while
// "games/v1.2/data" gives an empty name.
std::string DebugInfo_FileName(const std::string& gameFile)
{
    size_t dot = gameFile.find_last_of('.');
    size_t slash = gameFile.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    return gameFile.substr(0, dot) + ".vxdebug";
}

// The body is a count c, c words, a count d and d words. With c = 3 the second count is at byte 16
// and the record offsets start at 20. The sums are in 64 bits so a huge count cannot wrap past the
// checks, and nothing is stored until both tables fit.
bool DebugInfo_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    if (size < 4) return false;
    uint32_t c = GameData_U32(body);
    if (uint64_t(c) * 4 > size - 4) return false;
    uint64_t dAt = 4 + uint64_t(c) * 4;
    if (dAt + 4 > size) return false;
    uint32_t d = GameData_U32(body + dAt);
    if (uint64_t(d) * 4 > size - dAt - 4) return false;
    s_map = body + 4;
    s_mapCount = c;
    s_records = body + dAt + 4;
    s_recordCount = d;
    return true;
}

bool DebugInstNames_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    if (size < 4) return false;
    uint32_t n = GameData_U32(body);
    if (uint64_t(n) * 4 > size - 4) return false;
    s_instNames = body + 4;
    s_instCount = n;
    return true;
}

bool DebugScript_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    if (size < 4) return false;
    uint32_t n = GameData_U32(body);
    if (uint64_t(n) * 4 > size - 4) return false;
    s_scriptNames = body + 4;
    s_scriptCount = n;
    return true;
}

bool LoadDebugInfo(uint8_t* buffer, size_t size)
{
    Forget();
    g_pDebugFile = buffer;
    g_DebugFileSize = buffer ? size : 0;
    // The word at byte 4 has to equal the file's size less the 8 header bytes: 92 for a file of
    // 100.
    if (!buffer || size < 8 || uint64_t(GameData_U32(buffer + 4)) + 8 != size) return true;  // kept, not walked
    for (size_t at = 8; at < size;) {
        if (size - at < 8) return false;
        uint32_t tag = GameData_U32(buffer + at);
        uint32_t len = GameData_U32(buffer + at + 4);
        // The tables noted from earlier chunks are dropped too, so the getters find nothing after
        // this failure.
        if (len > size - at - 8) {
            Forget();
            return false;
        }
        uint8_t* body = buffer + at + 8;
        at += 8 + size_t(len);
        Run_DebugOutput("Process Chunk: %s   %u\n", ChunkTagText(tag).c_str(), len);
        if (len == 0) continue;
        bool ok = true;
        // Chunks with other tags are passed over without an error.
        if (tag == ChunkTag("DBGI")) ok = DebugInfo_Load(body, len, buffer);
        else if (tag == ChunkTag("INST")) ok = DebugInstNames_Load(body, len, buffer);
        else if (tag == ChunkTag("SCPT")) ok = DebugScript_Load(body, len, buffer);
        if (!ok) {
            Forget();
            return false;
        }
    }
    return true;
}

bool DebugInfo_LoadBeside(const std::string& gameFile)
{
    std::string name = DebugInfo_FileName(gameFile);
    if (name.empty()) return true;
    uint8_t* buf = nullptr;
    size_t n = 0;
    // No file, or an empty one, is no debug information; one that cannot be read is an error.
    FileRead got = GameData_ReadWholeFile(name.c_str(), &buf, &n);
    if (got == FileRead::CannotOpen || (got == FileRead::Ok && !buf)) return true;
    if (got != FileRead::Ok) return false;
    // The old information is released only once the new file has been read. Ownership is set after
    // this call, which clears it, and before the walk, so the buffer is still freed later if the
    // walk fails.
    DebugInfo_Free();
    s_owned = true;
    return LoadDebugInfo(buf, n);
}

// Can be called repeatedly or with nothing loaded. The tables are forgotten along with the buffer
// because they point into it.
void DebugInfo_Free()
{
    if (s_owned) std::free(g_pDebugFile);
    s_owned = false;
    g_pDebugFile = nullptr;
    g_DebugFileSize = 0;
    Forget();
}

// Goes through two tables: the code index gives a record number, and that gives an offset in the
// file. A negative record number means the code has no record.
const uint8_t* GetDebugInfo(int codeIndex)
{
    if (codeIndex < 0 || uint32_t(codeIndex) >= s_mapCount) return nullptr;
    int32_t record = int32_t(GameData_U32(s_map + 4 * size_t(codeIndex)));
    if (record < 0 || uint32_t(record) >= s_recordCount) return nullptr;
    uint32_t offset = GameData_U32(s_records + 4 * size_t(record));
    // A record must at least start inside the file; its content is the debugger's to read.
    return InDebugFile(offset, 1) ? g_pDebugFile + offset : nullptr;
}

int DebugInfo_InstanceNameCount() { return int(s_instCount); }

const char* DebugInfo_InstanceName(int i)
{
    if (i < 0 || uint32_t(i) >= s_instCount) return nullptr;
    return DebugString(GameData_U32(s_instNames + 4 * size_t(i)));
}

int DebugInfo_ScriptNameCount() { return int(s_scriptCount); }

const char* DebugInfo_ScriptName(int i)
{
    if (i < 0 || uint32_t(i) >= s_scriptCount) return nullptr;
    return DebugString(GameData_U32(s_scriptNames + 4 * size_t(i)));
}
