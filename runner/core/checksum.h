// CRC-32, MD5, SHA-1, the string hash of the hash maps and two bit tricks.
//
// The CRC is the reflected 0xEDB88320 register started at 0xFFFFFFFF and returned raw (without
// the usual final complement): map keys and saved data depend on those exact values.
#pragma once

#include <cstdint>

extern uint32_t g_crcTable[256];
extern bool g_crcTableInitialised;

void InitFastCRC();
bool CheckFastCRC();
uint32_t CalcCRC(const char* text);
uint32_t CalcCRC(const char* text, uint32_t start);
uint32_t CalcCRC(const void* data, int n);
uint32_t CalcCRC(const void* data, int n, uint32_t start);
// A byte range given as text: a signed count means bytes, an unsigned start a register.
inline uint32_t CalcCRC(const char* data, int n) { return CalcCRC(static_cast<const void*>(data), n); }
uint32_t CalcCRC(int value);
uint32_t CalcCRC(uint64_t value);
uint32_t CalcCRC_string(const char* text);

struct MD5_CTX {
    uint32_t count[2];  // bits, low word first
    uint32_t state[4];
    unsigned char buffer[64];
    unsigned char digest[16];
};
void MD5Init(MD5_CTX* ctx);
void MD5Update(MD5_CTX* ctx, const unsigned char* bytes, unsigned int n);
void MD5Final(MD5_CTX* ctx);

struct SHA1Context {
    uint32_t Message_Digest[5];
    uint32_t Length_Low;  // bits
    uint32_t Length_High;
    unsigned char Message_Block[64];
    int Message_Block_Index;
    int Computed;
    int Corrupted;
};
void SHA1Reset(SHA1Context* ctx);
void SHA1Input(SHA1Context* ctx, const unsigned char* bytes, unsigned int n);
int SHA1Result(SHA1Context* ctx);  // 1 when the digest is ready, 0 when the context is corrupted

// MurmurHash3, x86 32-bit form; start is the initial hash value.
uint32_t murmurhash(const void* bytes, int n, uint32_t start);

uint32_t NextPowerOfTwo(uint32_t n);
int FastLog2(uint32_t n);
