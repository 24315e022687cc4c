#pragma once
// Options, language, tag and room readers, in the least form the loader needs until their own
// modules arrive: table resets and readers that accept their chunks.
#include <cstdint>

void Option_Init();
bool Option_Load(uint8_t* body, uint32_t size, uint8_t* file);
class CLangMan {
public:
    static bool Language_Load(uint8_t* body, uint32_t size, uint8_t* file);
};
bool Tags_Load(uint8_t* body, uint32_t size, uint8_t* file);
void Room_Init();
bool Room_Load(uint8_t* body, uint32_t size, uint8_t* file);
