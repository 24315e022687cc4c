// On-screen virtual keys: rectangles in GUI coordinates that press a key or a mouse button of
// device 0 while the pointer's touch is inside them, as the keyboard or mouse would.
#pragma once

#include <cstdint>
#include <vector>

struct SVirtualKeyDef {
    int16_t flags;  // bit 0 in use, bit 1 shown
    int16_t id;  // the record's index; script handles are id + 1
    int32_t x, y, right, bottom, w, h, u, v;
    int32_t key;  // 0: the key presses the button instead
    int32_t button;  // 1 to 5
};

constexpr int kVirtualKeyCapacity = 128;
constexpr int kVirtualKeySaveVersion = 852;
constexpr int16_t kVirtualKeyInUse = 1, kVirtualKeyShown = 2;

extern SVirtualKeyDef* g_pVirtualKeys;  // null before IO_Init
extern int g_NumSoftwareKeys;
extern uint32_t g_LastVirtualKeys;
// Screen to GUI for the hit test: m0, m1, m4, m5, m12, m13 of a 4x4 matrix. Identity until room
// drawing sets it.
extern float g_ScreenToGui[16];

void VirtualKeys_Init();
void VirtualKeys_Free();
SVirtualKeyDef* AllocateVirtualKey();
void FreeVirtualKey(SVirtualKeyDef* key);
void FreeVirtualKey(int index);
void DeleteAllVirtualKeys();
void ProcessVirtualKeys();

// The INI values of a key's KEY and BUTTON: a constant name (looked up through the hook) or a
// character.
int ValueToKey(const char* text);
int ValueToButton(const char* text);
// Looks up a script constant ignoring case; false when there is none. Installed above.
extern bool (*g_pfnVirtualKeyConstant)(const char* name, double* value);

void VirtualKeys_Serialise(std::vector<uint8_t>& out);
// False, and nothing changes, for another version or a short or oversized table.
bool VirtualKeys_DeSerialise(const uint8_t* data, int length);
