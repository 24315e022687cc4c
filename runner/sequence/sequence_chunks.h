#pragma once
// The SEQN and ACRV readers: sequences and registered curves from the game data, and the binding
// of sequence events and moments to functions once the code is in. Every offset, count and
// string is checked against the file as it is read, so bad data stops the read with a message
// instead of reading outside the file; the loader's row (run/loading/sequence_chunks.cpp) reports it.
#include <cstdint>
#include <string>

class CSequence;

// The file the records live in, and the loader's budget for what reading makes of it.
struct SeqDataSource {
    const uint8_t* file = nullptr;
    size_t length = 0;
    // Work and memory charged for each object made and each text copied; false stops the read.
    bool (*spend)(uint64_t work, uint64_t memory) = nullptr;
    std::string error;  // why the read stopped
};

// Reads the SEQN body into the sequence manager (sequence i takes id i).
bool Sequence_Load(const uint8_t* body, uint32_t size, SeqDataSource& src);
// Reads the ACRV body into the curve manager (curve i takes id i).
bool AnimCurve_Load(const uint8_t* body, uint32_t size, SeqDataSource& src);
// Fills a sequence from the sequence record at a file offset (also the sequence block of a
// sprite record).
bool LoadSequence(CSequence* sequence, uint32_t recordOffset, SeqDataSource& src);

// Asset lookups by id and name.
bool Sequence_Exists(int id);
const char* Sequence_Name(int id);
int Sequence_Find(const char* name);
bool AnimCurve_Exists(int id);
const char* AnimCurve_Name(int id);
int AnimCurve_Find(const char* name);
