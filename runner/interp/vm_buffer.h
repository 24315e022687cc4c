#pragma once
// Bytecode buffers: the code words of one function, pre-decoded on first run into one handler
// per instruction and an index from word offsets to instruction numbers. Buffers over the same
// code share the arrays of the buffer that built them.
//
// An instruction word: opcode in bits 24-28, an extra operand follows when bit 30 is set (its
// size from g_paramSize by type A), type B in bits 20-23, type A in bits 16-19, and a 16-bit
// field below (target, immediate, argument count, counts, sub-operation); branches keep a signed
// word offset in bits 0-22. A word whose top byte is 0xff is a break word.
#include <cstdint>
#include <cstring>

struct VMExec;

using VMHandler = char* (*)(uint32_t word, char* sp, const uint8_t* operand, VMExec* exec);

enum eVM_Type : int {
    eVMT_Double = 0,
    eVMT_Float = 1,
    eVMT_Int = 2,
    eVMT_Long = 3,
    eVMT_Bool = 4,
    eVMT_Variable = 5,
    eVMT_String = 6,
    eVMT_DebugString = 7,
    eVMT_Delete = 8,
    eVMT_Undefined = 9,
    eVMT_Short = 15,
};

enum : int {
    OP_PUSH = 0,
    OP_PUSHLOC = 1,
    OP_PUSHGLB = 2,
    OP_PUSHBLTN = 3,
    OP_PUSHI = 4,
    OP_POP = 5,
    OP_DUP = 6,
    OP_CONV = 7,
    OP_MUL = 8,
    OP_ADD = 12,
    OP_SUB = 13,
    OP_NEG = 17,
    OP_SET = 21,
    OP_B = 22,
    OP_BT = 23,
    OP_BF = 24,
    OP_CALL = 25,
    OP_PUSHENV = 26,
    OP_POPENV = 27,
    OP_RET = 28,
    OP_EXIT = 29,
    OP_POPNULL = 30,
    OP_BREAK = 31,
};

constexpr uint32_t VM_OPERAND_FLAG = 0x40000000u;
constexpr uint32_t VM_BREAKPOINT_WORD = 0xffff0000u;
constexpr uint32_t VM_SINGLE_STEP_WORD = 0xff0f0000u;

inline int VM_Opcode(uint32_t w) { return int((w >> 24) & 0x1f); }
inline int VM_TypeA(uint32_t w) { return int((w >> 16) & 0xf); }
inline int VM_TypeB(uint32_t w) { return int((w >> 20) & 0xf); }
// The comparison kind or operator variant of a value instruction (bits 8-11).
inline int VM_Variant(uint32_t w) { return int((w >> 8) & 0xf); }
inline int VM_Low16(uint32_t w) { return int(int16_t(w & 0xffff)); }
// The signed word offset of a branch, in bytes.
inline int VM_BranchBytes(uint32_t w) { return int(int32_t(w << 9) >> 9) * 4; }
inline bool VM_IsBreak(uint32_t w) { return (w & 0xff000000u) == 0xff000000u; }

// Operand bytes by type A, as both dispatch loops and the pre-decoding read them.
extern const int g_paramSize[16];
// Width of an entry of that type on the interpreter's stack.
int ParamSizeOnStack(int type);
// Whether the word is followed by a 4-byte operand at least.
inline bool VM_HasOperand(uint32_t w) { return (w & VM_OPERAND_FLAG) && g_paramSize[VM_TypeA(w)] >= 4; }
// Without a branch: the loop takes it for every instruction, and whether one has an operand
// follows no pattern a predictor learns.
inline int VM_InstructionSize(uint32_t w) { return 4 + (g_paramSize[VM_TypeA(w)] & -int((w >> 30) & 1)); }

extern VMHandler g_instructions[32];

struct VMBuffer {
    VMBuffer() = default;
    // Code words that lie in the game data image are only borrowed (owns false).
    VMBuffer(const uint8_t* code, int size, bool owns);
    virtual ~VMBuffer();
    VMBuffer(const VMBuffer&) = delete;
    VMBuffer& operator=(const VMBuffer&) = delete;

    int32_t m_size = 0;
    int32_t m_numLocals = 0;
    int32_t m_args = 0;
    uint8_t* m_pBuffer = nullptr;
    VMHandler* m_pConvertedBuffer = nullptr;
    int32_t* m_pJumpBuffer = nullptr;
    bool m_ownsCode = false;
    const char* m_name = nullptr;  // the code entry's, for messages (not owned)
    VMBuffer* m_pLineTable = nullptr;  // the code entry's line table, when the debug file gave one
    // Whether the code is whole: every instruction inside it and every jump onto an
    // instruction. Known once converted; a broken buffer is never run.
    bool m_valid = false;

    // Makes sure the arrays are there (every run and every call or return into the buffer).
    void convertBuffer()
    {
        if (!m_pConvertedBuffer) [[unlikely]]
            decode();
    }
    void freeBuffer();

private:
    void decode();
};

// Builds bytecode in memory; the size field holds the capacity, the write position what is in.
struct VMWriteBuffer : VMBuffer {
    explicit VMWriteBuffer(int capacity);
    int m_pos = 0;
    void Reserve(int n);
    void Add(int count, ...);
    void AddVal(double d);
    void AddVal(float f);
    void AddVal(int32_t i);
    void AddVal(int64_t l);
    void AddVal(bool b);
};

// Reads of words that may lie at any alignment.
inline uint32_t VM_Load32(const void* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
