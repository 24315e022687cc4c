/*
 * Reads a table of function names and their local variable names from the game data into global
 * storage. The table is a function count, then for each function a local count and a name offset,
 * followed by two words for each local. Reader carries one failure flag through all reads, and the
 * new table replaces the old one only when everything was read, so a refused table leaves the
 * previous names in place.
 */
#include <cstring>

#include "runner/core/little_endian.h"
#include "runner/core/game_data_checks.h"
#include "runner/core/memory.h"
#include "runner/core/variable_names.h"

SLocalVariableNames* g_localVariableNamesForFunctions = nullptr;
int g_numFunctionsForLocalVars = 0;

namespace {

// The game data is a file: every count and offset is checked against its size.
struct Reader {
    const unsigned char* base;
    size_t size;
    size_t pos;
    bool ok = true;

    uint32_t U32()
    {
        // pos is compared with size first, because size - pos would wrap round if pos were larger.
        // Once ok is false every later read gives 0.
        if (!ok || pos > size || size - pos < 4) {
            ok = false;
            return 0;
        }
        uint32_t v = LE_U32(base + pos);
        pos += 4;
        return v;
    }

    char* Name(uint32_t offset)
    {
        // Offset 0 means no name and is not a failure.
        if (!ok || offset == 0) return nullptr;
        const void* end = offset < size ? std::memchr(base + offset, 0, size - offset) : nullptr;
        if (!end) {
            ok = false;
            return nullptr;
        }
        // Many names may point at one text: every copy is counted, and too many end the load.
        const size_t length = static_cast<const unsigned char*>(end) - (base + offset);
        // A 130-character name is charged 130 / 64 + 1 = 3 units and 131 bytes, its zero byte
        // included.
        if (!GameData_SpendFor(length / 64 + 1, length + 1, "local variable names")) {
            ok = false;
            return nullptr;
        }
        return VXStrDup(reinterpret_cast<const char*>(base + offset));
    }
};

void FreeTable(SLocalVariableNames* table, int count)
{
    if (!table) return;
    for (int f = 0; f < count; ++f) {
        VXStrFree(table[f].m_functionName);
        for (int i = 0; i < table[f].m_count; ++i) VXStrFree(table[f].m_names[i]);
        VXFree(table[f].m_names);
    }
    VXFree(table);
}

}  // namespace

bool Code_Variable_Read_Local_Names(const unsigned char* data, const unsigned char* base, size_t size)
{
    if (!data || !base || data < base || static_cast<size_t>(data - base) > size) return false;
    Reader r{base, size, static_cast<size_t>(data - base)};
    const uint32_t functions = r.U32();
    // Each function takes at least 8 bytes, so a count the data cannot hold is refused up front.
    if (!r.ok || functions > (size - r.pos) / 8) return false;
    auto* table = static_cast<SLocalVariableNames*>(VXAlloc(sizeof(SLocalVariableNames) * (functions ? functions : 1)));
    std::memset(static_cast<void*>(table), 0, sizeof(SLocalVariableNames) * (functions ? functions : 1));
    for (uint32_t f = 0; f < functions && r.ok; ++f) {
        const uint32_t locals = r.U32();
        const uint32_t nameOffset = r.U32();
        if (!r.ok || locals > (size - r.pos) / 8) {
            r.ok = false;
            break;
        }
        table[f].m_functionName = r.Name(nameOffset);
        table[f].m_names = static_cast<char**>(VXAlloc(sizeof(char*) * (locals ? locals : 1)));
        std::memset(table[f].m_names, 0, sizeof(char*) * (locals ? locals : 1));
        // Set only once the name array is zeroed, so FreeTable can walk a partly filled one.
        table[f].m_count = static_cast<int>(locals);
        for (uint32_t i = 0; i < locals && r.ok; ++i) {
            // The first word of each pair is skipped; the second is the name's offset from base.
            r.U32();
            table[f].m_names[i] = r.Name(r.U32());
        }
    }
    if (!r.ok) {
        FreeTable(table, static_cast<int>(functions));  // entries never reached are still zero
        return false;
    }
    FreeTable(g_localVariableNamesForFunctions, g_numFunctionsForLocalVars);
    g_localVariableNamesForFunctions = table;
    g_numFunctionsForLocalVars = static_cast<int>(functions);
    return true;
}
