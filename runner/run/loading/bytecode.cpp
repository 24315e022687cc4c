/*
 * Prepares bytecode inside the game-data image: code entries are registered with the VM, and uses
 * of functions and variables get their final numbers. The format version picks the current or the
 * older layout for each chunk. FUNC and VARI records give a name, a use count and the address of
 * the first use; until patched, each use's operand holds the distance to the next one. Patching
 * overwrites those distances, so a chain can be walked only once. Scripts and built-ins must be
 * known before functions are resolved.
 */
#include "runner/run/loading/bytecode.h"

#include <iterator>
#include <map>

#include "runner/run/game_file/game_data.h"
#include "runner/run/game_file/header.h"
#include "runner/run/game_file/load_names.h"
#include "runner/interp/vm_buffer.h"
#include "runner/interp/vm_exec.h"
#include "runner/vm/param_size.h"

bool g_BytecodePresent = false;
const uint8_t* g_pVARI = nullptr;
uint32_t g_VARIWords = 0;
int g_VARIInstanceCount = 0;

// Version 14 still takes the older layout; 15 is the first to take the current one.
bool Bytecode_CurrentLayout() { return g_GameFormatVersion > 14; }

namespace {

// An instruction is one 4-byte word, followed by an operand only when bit 30 is set. ParamSize
// gets the word's upper half and returns the operand's size in bytes, so an 8-byte operand makes
// 12 in total.
uint32_t InstructionSize(uint32_t word)
{
    return 4 + ((word & 0x40000000u) ? uint32_t(ParamSize(int(word >> 16))) : 0);
}

// Maps the five-bit older opcode: 1 to 16 become 5 to 20, 17 to 22 all merge into 21, 23 to 30
// become 22 to 29, and 31 stays 31. What told the six merged ones apart is kept by
// RewriteOldCodeInstruction.
uint32_t OldOpcodeToNew(uint32_t op)
{
    if (op == 0) return 0;
    if (op <= 16) return op + 4;
    if (op <= 22) return 21;
    if (op <= 30) return op - 1;
    return 31;
}

// Reads the low `bits` bits as a signed number. With 28 bits, 0x0FFFFFFC becomes 0x07FFFFFC after
// the xor, and subtracting 0x08000000 gives -4.
int32_t SignExtend(uint32_t v, int bits)
{
    uint32_t m = 1u << (bits - 1);
    v &= (1u << bits) - 1;
    return int32_t((v ^ m) - m);
}

// A chain of `count` uses can hold no more uses than the file has words: a larger count would
// only walk the same words again.
bool ChainCountFits(uint32_t count, const char* what, const char* name)
{
    if (count <= g_WADLength / 4) return true;
    return GameData_Fail("bad game data: %s %s claims %u uses, more than the file can hold", what, name, count);
}

// The operand word at `address` (+4 when the address names the instruction); null with a load
// error when it lies outside the file.
uint8_t* OperandAt(uint64_t address, uint32_t operandOffset, const char* what, const char* name)
{
    // The sum is made in 64 bits, so an address near the top of the 32-bit range cannot wrap back
    // into the file.
    uint64_t at = address + operandOffset;
    if (address < 8 || at + 4 > g_WADLength) {
        GameData_Fail("bad game data: the reference chain of %s %s leaves the file", what, name);
        return nullptr;
    }
    return g_pWADBaseAddress + at;
}

// Writes `index` into each use of one function. The distance is unsigned, so this chain only runs
// forward, and the 64-bit address lets OperandAt catch one that runs out of the file.
bool PatchFunctionChain(const char* name, uint32_t count, uint32_t first, uint32_t operandOffset, int index)
{
    if (!ChainCountFits(count, "function", name)) return false;
    uint64_t address = first;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* op = OperandAt(address, operandOffset, "function", name);
        if (!op) return false;
        // The distance must be read before the index replaces it, or the rest of the chain is
        // lost.
        uint32_t distance = GameData_U32(op);
        GameData_PutU32(op, uint32_t(index));
        // The last use's distance is added too but never followed, since the count ends the loop.
        address += distance;
    }
    return true;
}

// Like the function chain, but distances are signed and share their word with other bits.
// `distanceBits` is 28 in the current layout and 29 in the older one.
bool PatchVariableChain(const char* name, uint32_t count, uint32_t first, int slot, int distanceBits)
{
    if (!ChainCountFits(count, "variable", name)) return false;
    int64_t address = first;
    for (uint32_t i = 0; i < count; ++i) {
        // A backward step can go below zero, which would turn into a huge number in the unsigned
        // parameter of OperandAt.
        if (address < 0)
            return GameData_Fail("bad game data: the reference chain of variable %s leaves the file", name);
        uint8_t* op = OperandAt(uint64_t(address), 4, "variable", name);
        if (!op) return false;
        uint32_t word = GameData_U32(op);
        // The top five bits survive and the slot fills the low 27: 0xA0000010 with slot 100000
        // (0x186A0) becomes 0xA00186A0, while the old word still yields the distance 16.
        GameData_PutU32(op, (word & 0xF8000000u) | (uint32_t(slot) & 0x07FFFFFFu));
        address += SignExtend(word, distanceBits);
    }
    return true;
}

// Code entry i is the bytecode of code index i; the code stays in the game data image. The
// third word holds the locals count in its low half and the argument count in its high half.
void RegisterBytecode(int64_t entryIndex, const char* name, uint8_t* code, uint32_t length, uint32_t counts)
{
    // An empty entry gets no buffer. The index must fit the int that VM_SetCodeBuffer is given.
    if (length == 0 || entryIndex > INT32_MAX) return;
    auto* buffer = new VMBuffer(code, int(length), false);
    buffer->m_numLocals = int32_t(counts & 0xffffu);
    buffer->m_args = int32_t(counts >> 16);
    buffer->m_name = name;
    VM_SetCodeBuffer(int(entryIndex), buffer);
}

bool FindFunctionOrFail(const char* name, int* index)
{
    if (Load_FunctionFind(name, index) && *index >= 0) return true;
    return GameData_Fail("Error on load\nUnable to find function %s\n", name);
}

}  // namespace

uint32_t Code_Patch_Instruction(const uint8_t* code, uint32_t position)
{
    return position + InstructionSize(GameData_U32(code + position));
}

uint32_t RewriteOldCodeInstruction(uint8_t* code, uint32_t position)
{
    uint32_t word = GameData_U32(code + position);
    uint32_t oldOp = (word >> 24) & 0x1F;
    uint32_t newOp = OldOpcodeToNew(oldOp);
    // The mask clears just the opcode bits, so the three bits above them, the operand flag among
    // them, carry over.
    uint32_t out = (word & 0xE0FFFFFFu) | newOp << 24;
    // For the merged opcode, the second-lowest byte takes the old top byte less 16: 0x11 gives 1
    // and 0x16 gives 6. It is computed from `word` because `out` no longer has the old opcode.
    if (newOp == 21) out = (out & 0xFFFF00FFu) | ((((word >> 24) & 0xFF) - 16) & 0xFF) << 8;
    GameData_PutU32(code + position, out);
    return position + InstructionSize(out);
}

bool RewriteOldCode(uint8_t* code, uint32_t length)
{
    uint32_t pos = 0;
    while (pos < length) {
        // Both checks run before the instruction is touched: first that a whole word is left, then
        // that its operand fits as well. Comparing with what remains avoids an overflowing sum.
        if (length - pos < 4) return false;
        uint32_t size = InstructionSize(GameData_U32(code + pos));
        if (size > length - pos) return false;
        pos = RewriteOldCodeInstruction(code, pos);
    }
    return true;
}

// Registers each code entry under its position in the list. Current entries point to their
// bytecode and may share it; older ones have it right after an 8-byte header and are rewritten in
// place.
bool Code_Patch(uint8_t* body, uint32_t size, uint8_t* file)
{
    int64_t n = GameData_ListCount(body, size, "CODE");
    if (n < 0) return false;
    bool current = Bytecode_CurrentLayout();
    std::map<uint32_t, uint32_t> rewritten;  // begin -> end of each entry rewritten in place
    for (int64_t i = 0; i < n; ++i) {
        uint32_t offset = GameData_U32(body + 4 + 4 * i);
        // An absent entry still uses up its index, so later entries keep their numbers.
        if (offset == 0) continue;
        uint8_t* entry = GameData_Record(offset, current ? 20 : 8, "a code entry");
        if (!entry) return false;
        const char* name = GameData_String(GameData_U32(entry), "a code entry");
        if (!name) return false;
        uint32_t length = GameData_U32(entry + 4);
        if (current) {
            // The stored offset is signed and counts from its own field, 12 bytes into the entry:
            // an entry at 1000 with -200 has its code at 812.
            int64_t start = int64_t(offset) + 12 + GameData_I32(entry + 12);
            if (start < 8 || uint64_t(start) + length > g_WADLength)
                return GameData_Fail("bad game data: bytecode of code entry %s lies outside the file", name);
            RegisterBytecode(i, name, g_pWADBaseAddress + start, length, GameData_U32(entry + 8));
            // Registration comes first, so a sharing entry still gets its own buffer; only the
            // walk is skipped.
            if (GameData_U32(entry + 16) != 0) continue;  // shares another entry's bytecode
            // The current numbering needs no rewrite; the walk only confirms the entry is whole.
            // Entries that all name one body walk it once each: the work is counted.
            if (!GameData_Spend(length / 4 + 1, 0, "walking bytecode")) return false;
            uint8_t* code = g_pWADBaseAddress + start;
            for (uint32_t pos = 0; pos < length;) {
                if (length - pos < 4 || InstructionSize(GameData_U32(code + pos)) > length - pos)
                    return GameData_Fail("bad game data: an instruction of code entry %s runs past its end", name);
                pos = Code_Patch_Instruction(code, pos);
            }
        } else {
            // This check also guarantees that `end` below fits in 32 bits.
            if (uint64_t(offset) + 8 + length > g_WADLength)
                return GameData_Fail("bad game data: bytecode of code entry %s lies outside the file", name);
            // The older numbering is rewritten in place: bytecode rewritten twice, or a rewrite of
            // the list or of another entry's header, would change what is read next.
            const uint32_t begin = offset, end = uint32_t(offset + 8 + length);
            const uint32_t listBegin = uint32_t(body - file), listEnd = uint32_t(listBegin + 4 + 4 * n);
            // Accepted ranges never overlap, so only the neighbours matter: the first range
            // starting at or after `begin`, and the one before it. With 100 to 160 recorded, an
            // entry beginning at 150 is refused because 160 lies past 150.
            auto next = rewritten.lower_bound(begin);
            bool overlaps = (next != rewritten.end() && next->first < end) ||
                            (next != rewritten.begin() && std::prev(next)->second > begin) ||
                            (begin < listEnd && listBegin < end);
            if (overlaps)
                return GameData_Fail(
                    "bad game data: code entry %s shares its bytes with another code entry or the code list", name);
            rewritten.emplace(begin, end);
            if (!RewriteOldCode(entry + 8, length))
                return GameData_Fail("bad game data: an instruction of code entry %s runs past its end", name);
            // The older header has no counts word, so locals and arguments are registered as 0.
            RegisterBytecode(i, name, entry + 8, length, 0);
        }
    }
    return true;
}

bool FUNC_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    if (!Bytecode_CurrentLayout()) return OLD_FUNC_Load(body, size, file);
    if (size < 4) return GameData_Fail("bad game data: FUNC chunk of %u bytes has no count", size);
    uint32_t count = GameData_U32(body);
    // The product is made in 64 bits; in 32 bits 0x20000000 records would wrap to 0x80000000
    // bytes.
    if (uint64_t(count) * 12 > size - 4)
        return GameData_Fail("bad game data: FUNC chunk lists %u functions but holds only %u bytes", count, size);
    const uint8_t* rec = body + 4;
    for (uint32_t i = 0; i < count; ++i, rec += 12) {
        const char* name = GameData_String(GameData_U32(rec), "a function");
        int index = -1;
        if (!name || !FindFunctionOrFail(name, &index)) return false;
        // Here chain addresses name the operand itself, hence offset 0; the older layout names the
        // instruction and passes 4.
        if (!PatchFunctionChain(name, GameData_U32(rec + 4), GameData_U32(rec + 8), 0, index)) return false;
    }
    // The local-variable name table follows the records when the chunk has room for one.
    if (size_t(body + size - rec) >= 4 && !Load_ReadLocalNames(rec))
        return GameData_Fail("bad game data: the FUNC local-variable table lies outside the file");
    return true;
}

bool OLD_FUNC_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    // There is no count: records run until fewer than 12 bytes remain. `at` never passes `size`,
    // so the unsigned subtraction cannot wrap.
    for (uint32_t at = 0; size - at >= 12; at += 12) {
        const uint8_t* rec = body + at;
        const char* name = GameData_String(GameData_U32(rec), "a function");
        int index = -1;
        if (!name || !FindFunctionOrFail(name, &index)) return false;
        if (!PatchFunctionChain(name, GameData_U32(rec + 4), GameData_U32(rec + 8), 4, index)) return false;
    }
    return true;
}

bool VARI_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    if (!Bytecode_CurrentLayout()) return OLD_VARI_Load(body, size, file);
    // 32 bytes are the 12-byte header plus one 20-byte record.
    if (size < 32) return true;  // no variables
    uint32_t globals = GameData_U32(body);
    uint32_t instances = GameData_U32(body + 4);
    uint32_t locals = GameData_U32(body + 8);
    // Every variable needs at least a name somewhere in the file: larger counts are not real and
    // would only size the tables beyond memory.
    if (globals > g_WADLength / 4 || instances > g_WADLength / 4 || locals > g_WADLength / 4)
        return GameData_Fail("bad game data: VARI counts %u, %u, %u exceed what the file can hold", globals, instances,
                             locals);
    g_VARIInstanceCount = instances == 0 ? 2 : int(instances);
    // The middle figure is the space after the header divided by 20, rounded up: 52 bytes give 2.
    // It only reserves room, so it need not be exact. The call also empties the tables, so it must
    // precede the loop.
    Load_VariableInit(int(globals), int((uint64_t(size) + 7) / 20), int(locals));
    for (uint32_t at = 12; size - at >= 20; at += 20) {
        const uint8_t* rec = body + at;
        // A zero name offset ends the list early.
        if (GameData_U32(rec) == 0) break;
        const char* name = GameData_String(GameData_U32(rec), "a variable");
        if (!name) return false;
        int kind = GameData_I32(rec + 4);
        int id = GameData_I32(rec + 8);
        if (id == -6) kind = -6;  // a built-in name
        int slot = Load_VariableFindSet(name, kind, id);
        if (slot < 0) return GameData_Fail("Error on load\nUnable to find variable %s\n", name);
        if (!PatchVariableChain(name, GameData_U32(rec + 12), GameData_U32(rec + 16), slot, 28)) return false;
    }
    return true;
}

bool OLD_VARI_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    if (size < 32) return true;
    for (uint32_t at = 0; size - at >= 12; at += 12) {
        const uint8_t* rec = body + at;
        const char* name = GameData_String(GameData_U32(rec), "a variable");
        if (!name) return false;
        // Older records carry only a name, a count and a first address, so the slot comes from the
        // name alone.
        int slot = Load_VariableFind(name);
        if (slot < 0) return GameData_Fail("Error on load\nUnable to find variable %s\n", name);
        if (!PatchVariableChain(name, GameData_U32(rec + 4), GameData_U32(rec + 8), slot, 29)) return false;
    }
    return true;
}
