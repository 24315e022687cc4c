/*
 * Turns touches inside on-screen rectangles into the same pressed, down and released flags that
 * real keys and buttons use. VirtualKeys_Init makes a fixed table of records, and a record counts
 * as free while its flags are 0. ProcessVirtualKeys collects the hits in a bit mask and compares
 * it with the mask of the call before to find what changed. The table can also be written to bytes
 * and read back, in a fixed field order both directions share.
 */
#include "runner/platform/virtual_keys.h"

#include <cctype>
#include <cstring>

#include "runner/core/little_endian.h"
#include "runner/platform/input.h"

SVirtualKeyDef* g_pVirtualKeys = nullptr;
int g_NumSoftwareKeys = 0;
// Bit i tells whether record i was hit in the last ProcessVirtualKeys call.
uint32_t g_LastVirtualKeys = 0;
float g_ScreenToGui[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
bool (*g_pfnVirtualKeyConstant)(const char*, double*) = nullptr;

namespace {

// The hit mask is one 32-bit word: only the first records can ever be hit.
constexpr int kMaskBits = 32;
// The bytes of one saved record: two 16-bit and ten 32-bit fields, 44 in all. It must change along
// with the fields Serialise writes.
constexpr int kRecordBytes = 2 * 2 + 10 * 4;

// A key held for three calls gives pressed, down, down, and then released on the call after. The
// flags are only ever added to, so a real key or another virtual key with the same target keeps
// its own.
void Press(bool* pressed, bool* down, bool* released, bool now, bool changed)
{
    *pressed |= now && changed;
    *down |= now && !changed;
    *released |= !now && changed;
}

// The prefix must be in capitals, since only the text is converted. A text shorter than the prefix
// fails at its terminating zero.
bool StartsWith(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (std::toupper(static_cast<unsigned char>(*text)) != *prefix) return false;
    return true;
}

int ConstantLowByte(const char* text)
{
    double v = 0;
    if (!g_pfnVirtualKeyConstant || !g_pfnVirtualKeyConstant(text, &v)) return 0;
    // Keeps the low eight bits of the whole part: 321.0 gives 65.
    return int(int64_t(v)) & 0xFF;
}

}  // namespace

void VirtualKeys_Init()
{
    // Drops an earlier table first, so that calling this again does not leak it.
    VirtualKeys_Free();
    g_pVirtualKeys = new SVirtualKeyDef[kVirtualKeyCapacity]();
    g_NumSoftwareKeys = kVirtualKeyCapacity;
    for (int i = 0; i < kVirtualKeyCapacity; ++i) g_pVirtualKeys[i].id = int16_t(i);
    g_LastVirtualKeys = 0;
}

void VirtualKeys_Free()
{
    delete[] g_pVirtualKeys;
    g_pVirtualKeys = nullptr;
    g_NumSoftwareKeys = 0;
}

SVirtualKeyDef* AllocateVirtualKey()
{
    // The record is not marked as taken here: until the caller sets its flags, the next call
    // returns the same one.
    for (int i = 0; g_pVirtualKeys && i < g_NumSoftwareKeys; ++i)
        if (g_pVirtualKeys[i].flags == 0) return &g_pVirtualKeys[i];
    return nullptr;
}

void FreeVirtualKey(SVirtualKeyDef* key)
{
    // Only the flags are cleared; the record keeps its id and its place in the table.
    if (key) key->flags = 0;
}

void FreeVirtualKey(int index)
{
    if (g_pVirtualKeys && index >= 0 && index < g_NumSoftwareKeys) g_pVirtualKeys[index].flags = 0;
}

void DeleteAllVirtualKeys()
{
    for (int i = 0; g_pVirtualKeys && i < g_NumSoftwareKeys; ++i) g_pVirtualKeys[i].flags = 0;
}

void ProcessVirtualKeys()
{
    if (!g_pVirtualKeys) return;
    uint32_t mask = 0;
    const float* m = g_ScreenToGui;
    for (SInputEvent& touch : g_InputEvents) {
        // Only entries with a negative state are tested, and each is set to 0 afterwards, so it
        // counts once unless its state is made negative again.
        if (touch.state >= 0) continue;
        if (g_NumSoftwareKeys > 0) {
            int gx = int(m[0] * float(touch.x) + m[4] * float(touch.y) + m[12]);
            int gy = int(m[1] * float(touch.x) + m[5] * float(touch.y) + m[13]);
            for (int i = 0; i < g_NumSoftwareKeys && i < kMaskBits; ++i) {
                const SVirtualKeyDef& k = g_pVirtualKeys[i];
                // The right and bottom edges are outside: x 10 and right 20 take 10 to 19, so keys
                // side by side never share a hit. Overlapping keys are all hit.
                if ((k.flags & kVirtualKeyInUse) && k.x <= gx && gx < k.right && k.y <= gy && gy < k.bottom)
                    mask |= 1u << i;
            }
        }
        touch.state = 0;
    }
    for (int i = 0; i < g_NumSoftwareKeys && i < kMaskBits; ++i) {
        const SVirtualKeyDef& k = g_pVirtualKeys[i];
        if (!(k.flags & kVirtualKeyInUse)) continue;
        // With a mask of 101 and a previous mask of 100 in binary, record 0 is newly hit and
        // record 2 is held.
        bool now = (mask >> i) & 1, changed = ((mask ^ g_LastVirtualKeys) >> i) & 1;
        // A key code takes precedence over the button, and one outside the key arrays is skipped.
        if (k.key != 0) {
            if (k.key < 0 || k.key >= IO_KEY_COUNT) continue;
            Press(&IO_KeyPressed[k.key], &IO_KeyDown[k.key], &IO_KeyReleased[k.key], now, changed);
        } else if (k.button >= 1 && k.button <= IO_MOUSE_BUTTONS) {
            int b = k.button - 1;
            Press(&IO_ButtonPressed[0][b], &IO_ButtonDown[0][b], &IO_ButtonReleased[0][b], now, changed);
        }
    }
    g_LastVirtualKeys = mask;
}

int ValueToKey(const char* text)
{
    if (!text || !*text) return 0;
    if (StartsWith(text, "VK_")) return ConstantLowByte(text);
    // Button names give no key, which leaves them to ValueToButton.
    if (StartsWith(text, "MB_")) return 0;
    if (std::isspace(static_cast<unsigned char>(*text))) return 0;
    // Any other text stands for its first byte, so "A" gives 65.
    return static_cast<unsigned char>(*text);
}

int ValueToButton(const char* text)
{
    if (!text || !StartsWith(text, "MB_")) return 0;
    return ConstantLowByte(text);
}

void VirtualKeys_Serialise(std::vector<uint8_t>& out)
{
    auto put32 = [&](int32_t v) {
        uint8_t b[4];
        LE_PutU32(b, uint32_t(v));
        out.insert(out.end(), b, b + 4);
    };
    auto put16 = [&](int16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(uint16_t(v) >> 8));
    };
    put32(kVirtualKeySaveVersion);
    // Without a table the count is 0 and the output is just the eight-byte header; a full table
    // takes 8 + 128 * 44 = 5640 bytes.
    put32(g_pVirtualKeys ? g_NumSoftwareKeys : 0);
    for (int i = 0; g_pVirtualKeys && i < g_NumSoftwareKeys; ++i) {
        const SVirtualKeyDef& k = g_pVirtualKeys[i];
        put16(k.flags);
        put16(k.id);
        for (int32_t v : {k.x, k.y, k.right, k.bottom, k.w, k.h, k.u, k.v, k.key, k.button}) put32(v);
    }
}

bool VirtualKeys_DeSerialise(const uint8_t* data, int length)
{
    // The length is checked first because the version and the count take eight bytes.
    if (!data || length < 8 || LE_I32(data) != kVirtualKeySaveVersion) return false;
    int32_t count = LE_I32(data + 4);
    // The table never grows: a count it cannot hold, or more records than the data carries,
    // would write past it.
    if (count < 0 || count > kVirtualKeyCapacity || int64_t(count) * kRecordBytes > int64_t(length) - 8) return false;
    // A new table has room for the full capacity, which the count was checked against above.
    if (!g_pVirtualKeys) VirtualKeys_Init();
    const uint8_t* p = data + 8;
    auto get16 = [&]() {
        int16_t v = int16_t(uint16_t(p[0]) | uint16_t(p[1]) << 8);
        p += 2;
        return v;
    };
    auto get32 = [&]() {
        int32_t v = LE_I32(p);
        p += 4;
        return v;
    };
    for (int i = 0; i < count; ++i) {
        SVirtualKeyDef& k = g_pVirtualKeys[i];
        k.flags = get16();
        k.id = get16();
        for (int32_t* f : {&k.x, &k.y, &k.right, &k.bottom, &k.w, &k.h, &k.u, &k.v, &k.key, &k.button}) *f = get32();
    }
    // From here on, searches and hit tests cover only the loaded records, though the memory still
    // holds the full capacity.
    g_NumSoftwareKeys = count;
    return true;
}
