#pragma once
// The debug information file beside the game file (same name, ".vxdebug"): code entries mapped to
// debug records, the room instances' names and the script names, used in place.
#include <cstddef>
#include <cstdint>
#include <string>

extern uint8_t* g_pDebugFile;
extern size_t g_DebugFileSize;

// The debug file's name for a game file: everything from the last "." becomes ".vxdebug";
// empty when the name has no ".".
std::string DebugInfo_FileName(const std::string& gameFile);
// Walks a debug file held in `buffer` (which must outlive the use of its records). A file whose
// size word disagrees with its length is kept but not walked; a chunk that leaves the file fails.
bool LoadDebugInfo(uint8_t* buffer, size_t size);
// Reads the debug file beside the game file when there is one; false only for a bad file.
bool DebugInfo_LoadBeside(const std::string& gameFile);
void DebugInfo_Free();

bool DebugInfo_Load(uint8_t* body, uint32_t size, uint8_t* file);
bool DebugInstNames_Load(uint8_t* body, uint32_t size, uint8_t* file);
bool DebugScript_Load(uint8_t* body, uint32_t size, uint8_t* file);

// The debug record of a code index, or null.
const uint8_t* GetDebugInfo(int codeIndex);
int DebugInfo_InstanceNameCount();
const char* DebugInfo_InstanceName(int i);  // null when out of range or unnamed
int DebugInfo_ScriptNameCount();
const char* DebugInfo_ScriptName(int i);
