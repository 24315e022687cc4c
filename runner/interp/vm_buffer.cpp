#include "runner/interp/vm_buffer.h"

#include <cstdarg>
#include <unordered_map>

#include "runner/core/memory.h"
#include "runner/interp/vm_exec.h"
#include "runner/interp/vm_fast.h"

const int g_paramSize[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};

int ParamSizeOnStack(int type)
{
    static const int kWidths[7] = {8, 4, 4, 8, 4, 16, 8};
    return type >= 0 && type < 7 ? kWidths[type] : 0;
}

namespace {

// Which buffer built the arrays of a stretch of code, keyed by the code's address.
std::unordered_map<const uint8_t*, VMBuffer*>& DecodeCache()
{
    static std::unordered_map<const uint8_t*, VMBuffer*> s_cache(8);
    return s_cache;
}

// The specialised handlers the pre-decoding puts in place of a table entry.
}  // namespace

// Declared by the handler files.
char* DoPopLocalVariable(uint32_t w, char* sp, const uint8_t* op, VMExec* e);
char* DoConvIntToVariable(uint32_t w, char* sp, const uint8_t* op, VMExec* e);
char* DoCallKVL(uint32_t w, char* sp, const uint8_t* op, VMExec* e);
char* DoCallLibrary(uint32_t w, char* sp, const uint8_t* op, VMExec* e);

namespace {

VMHandler HandlerFor(uint32_t w, const uint8_t* operand, bool hasOperand)
{
    const int op = VM_Opcode(w);
    if (op == OP_POP && (w & 0x40ffffffu) == 0x4055fff9u) return DoPopLocalVariable;
    if (op == OP_CONV && (w & 0xff0f00u) == 0x520000u) return DoConvIntToVariable;
    if (op == OP_CALL && VM_TypeA(w) == eVMT_Int && hasOperand) {
        const int32_t id = int32_t(VM_Load32(operand));
        if (id >= 100000 && id <= 500000 && id != 499999) return DoCallKVL;
        if (id < 100000) return DoCallLibrary;
    }
    if (VMHandler fast = VM_FastHandlerFor(w, operand, hasOperand)) return fast;
    return g_instructions[op];
}

// The word as the code has it: a breakpoint written over an instruction stands for the word it
// covers.
uint32_t WordAt(const uint8_t* code, int pos)
{
    const uint32_t w = VM_Load32(code + pos);
    if (w != VM_BREAKPOINT_WORD) return w;
    const VMBreakpoint* b = VM::GetBreakpoint(reinterpret_cast<const uint32_t*>(code + pos));
    return b ? b->covered : w;
}

bool IsJump(uint32_t w)
{
    if (VM_IsBreak(w)) return false;
    const int op = VM_Opcode(w);
    // An early exit from a with-block (0xf0 in bits 16-23) does not jump.
    if (op == OP_POPENV && ((w >> 16) & 0xff) == 0xf0) return false;
    return op == OP_B || op == OP_BT || op == OP_BF || op == OP_PUSHENV || op == OP_POPENV;
}

}  // namespace

VMBuffer::VMBuffer(const uint8_t* code, int size, bool owns)
{
    m_size = size > 0 ? size : 0;
    m_ownsCode = owns;
    if (owns) {
        m_pBuffer = static_cast<uint8_t*>(VXAlloc(size_t(m_size) + 4));
        if (m_size > 0) std::memcpy(m_pBuffer, code, size_t(m_size));
    } else {
        m_pBuffer = const_cast<uint8_t*>(code);
    }
}

VMBuffer::~VMBuffer()
{
    freeBuffer();
    if (m_ownsCode) VXFree(m_pBuffer);
    m_pBuffer = nullptr;
}

void VMBuffer::decode()
{
    auto& cache = DecodeCache();
    auto it = cache.find(m_pBuffer);
    if (it != cache.end() && it->second != this && it->second->m_pConvertedBuffer && it->second->m_size == m_size) {
        m_pConvertedBuffer = it->second->m_pConvertedBuffer;
        m_pJumpBuffer = it->second->m_pJumpBuffer;
        m_valid = it->second->m_valid;
        return;
    }
    cache[m_pBuffer] = this;

    const int size = m_size;
    int count = 0;
    bool whole = size % 4 == 0;
    for (int pos = 0; whole && pos < size; ++count) {
        if (size - pos < 4) {
            whole = false;
            break;
        }
        const int n = VM_InstructionSize(WordAt(m_pBuffer, pos));
        if (n > size - pos) whole = false;
        pos += n;
    }
    m_pConvertedBuffer = static_cast<VMHandler*>(VXAlloc(sizeof(VMHandler) * size_t(count + 1)));
    std::memset(m_pConvertedBuffer, 0, sizeof(VMHandler) * size_t(count + 1));
    const int words = size / 4;
    m_pJumpBuffer = static_cast<int32_t*>(VXAlloc(sizeof(int32_t) * size_t(words + 1)));
    for (int i = 0; i < words; ++i) m_pJumpBuffer[i] = -1;
    m_pJumpBuffer[words] = count;
    int n = 0;
    for (int pos = 0; n < count; ++n) {
        const uint32_t w = WordAt(m_pBuffer, pos);
        // An operand cut off by the end of the code is not read (the buffer is then never run).
        const bool hasOperand = (w & VM_OPERAND_FLAG) != 0 && g_paramSize[VM_TypeA(w)] >= 4 && size - pos >= 8;
        m_pJumpBuffer[pos / 4] = n;
        m_pConvertedBuffer[n] = HandlerFor(w, m_pBuffer + pos + 4, hasOperand);
        pos += VM_InstructionSize(w);
    }
    // Code from a file may jump anywhere: a jump must land on an instruction (or the end).
    for (int pos = 0; whole && pos < size;) {
        const uint32_t w = WordAt(m_pBuffer, pos);
        if (IsJump(w)) {
            const int64_t target = int64_t(pos) + VM_BranchBytes(w);
            if (target < 0 || target > size || m_pJumpBuffer[target / 4] < 0) whole = false;
        }
        pos += VM_InstructionSize(w);
    }
    m_valid = whole;
    if (whole) VM_FuseRuns(this);
}

void VMBuffer::freeBuffer()
{
    auto& cache = DecodeCache();
    auto it = cache.find(m_pBuffer);
    if (it != cache.end() && it->second == this) {
        VXFree(m_pConvertedBuffer);
        VXFree(m_pJumpBuffer);
        cache.erase(it);
    }
    m_pConvertedBuffer = nullptr;
    m_pJumpBuffer = nullptr;
}

VMWriteBuffer::VMWriteBuffer(int capacity)
{
    m_size = capacity > 0 ? capacity : 4;
    m_ownsCode = true;
    m_pBuffer = static_cast<uint8_t*>(VXAlloc(size_t(m_size) + 4));
}

void VMWriteBuffer::Reserve(int n)
{
    if (m_pos + n <= m_size) return;
    int cap = m_size;
    while (m_pos + n > cap) cap *= 2;
    m_pBuffer = static_cast<uint8_t*>(VXRealloc(m_pBuffer, size_t(cap) + 4));
    m_size = cap;
}

void VMWriteBuffer::Add(int count, ...)
{
    Reserve(4 * count);
    va_list ap;
    va_start(ap, count);
    for (int i = 0; i < count; ++i) {
        const uint32_t w = va_arg(ap, uint32_t);
        std::memcpy(m_pBuffer + m_pos, &w, 4);
        m_pos += 4;
    }
    va_end(ap);
}

void VMWriteBuffer::AddVal(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    Add(2, uint32_t(bits), uint32_t(bits >> 32));
}

void VMWriteBuffer::AddVal(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    Add(1, bits);
}

void VMWriteBuffer::AddVal(int32_t i) { Add(1, uint32_t(i)); }
void VMWriteBuffer::AddVal(int64_t l) { Add(2, uint32_t(uint64_t(l)), uint32_t(uint64_t(l) >> 32)); }
void VMWriteBuffer::AddVal(bool b) { Add(1, b ? 1u : 0u); }
