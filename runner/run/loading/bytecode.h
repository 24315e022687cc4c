#pragma once
// The bytecode side of the game data: CODE, FUNC and VARI, and the patching of every use of a
// function or variable through its reference chain.
#include <cstdint>

extern bool g_BytecodePresent;  // the pre-scan met a CODE chunk
extern const uint8_t* g_pVARI;  // kept by the pre-scan
extern uint32_t g_VARIWords;
extern int g_VARIInstanceCount;  // the header's instance count (0 read as 2)

// The current layouts are used when the header's format version is above 14.
bool Bytecode_CurrentLayout();

bool Code_Patch(uint8_t* body, uint32_t size, uint8_t* file);
bool FUNC_Load(uint8_t* body, uint32_t size, uint8_t* file);
bool OLD_FUNC_Load(uint8_t* body, uint32_t size, uint8_t* file);
bool VARI_Load(uint8_t* body, uint32_t size, uint8_t* file);
bool OLD_VARI_Load(uint8_t* body, uint32_t size, uint8_t* file);

// One instruction at byte `position` of `code`: rewritten from the older numbering, or only
// stepped over. Both return the position of the next instruction.
uint32_t RewriteOldCodeInstruction(uint8_t* code, uint32_t position);
uint32_t Code_Patch_Instruction(const uint8_t* code, uint32_t position);
// Rewrites `length` bytes of older bytecode; false when an instruction runs past them.
bool RewriteOldCode(uint8_t* code, uint32_t length);
