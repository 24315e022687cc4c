/*
 * Holds the game's options as globals and fills them from the options chunk. Option_Init sets
 * defaults, and Option_Load then reads one of two layouts, told apart by the sign of the first
 * word: switches packed as bits of a 64-bit value, or one 32-bit word per option. Both layouts end
 * in a list of name and value pairs, which LoadConstants copies to the heap and FreeConstants
 * releases. The arrays option_const_name and option_const_val run in parallel and share the length
 * option_const_numb.
 */
#include "runner/run/game_file/options.h"

#include <cstdlib>
#include <cstring>

#include "runner/audio/audio_chunks.h"
#include "runner/core/constants.h"
#include "runner/core/error.h"
#include "runner/core/timing.h"
#include "runner/data/sandbox.h"
#include "runner/run/game_file/header.h"

bool option_fullscreen, option_interpolate, option_noborder, option_showcursor, option_sizeable, option_stayontop,
    option_nobuttons, option_freeze, option_screenkey, option_helpkey, option_quitkey, option_savekey,
    option_screenshotkey, option_closeesc, option_showprogress, option_loadtransparent, option_scaleprogress,
    option_writeerrors, option_variableerrors, option_CreationEventOrder, option_use_front_touch, option_use_rear_touch;
int option_scale, option_windowcolor, option_sync_vertex, option_priority, option_loadalpha;
uint8_t* option_WADloadimage = nullptr;
char** option_const_val = nullptr;
int g_GameVersionMajor = 0, g_GameVersionMinor = 0;
uint32_t g_DrawColour = 0, g_InitialDrawColour = 0;

namespace {

// Here the position is a byte offset, not a word index.
uint32_t OptionsWord(const uint8_t* body, uint32_t at)
{
    uint32_t v;
    std::memcpy(&v, body + at, 4);
    return v;
}

// A string field holds a file offset; 0 or an offset past the file reads as no text.
const char* Text(uint8_t* file, uint32_t offset)
{
    return offset ? reinterpret_cast<const char*>(file + offset) : nullptr;
}

// Leaves a count of 0 and null pointers, so a second call does nothing.
void FreeConstants()
{
    for (int i = 0; i < option_const_numb; ++i) {
        std::free(option_const_name[i]);
        if (option_const_val) std::free(option_const_val[i]);
    }
    std::free(option_const_name);
    std::free(option_const_val);
    option_const_name = nullptr;
    option_const_val = nullptr;
    option_const_numb = 0;
}

bool Bit(uint64_t flags, int n) { return (flags >> n) & 1; }

// Reads the constant list of n {name, value} pairs at `at`, applying the two special ones.
bool LoadConstants(uint8_t* body, uint32_t size, uint8_t* file, uint32_t at, uint32_t n)
{
    // Dividing the space left, rather than multiplying n, keeps a huge n from wrapping, and
    // testing at first keeps the subtraction from going below zero. With size 80 and at 64, 16
    // bytes are left: n = 2 passes and n = 3 is refused.
    if (at > size || n > (size - at) / 8) return false;
    uint32_t kept = n;
    // The first pass applies the special constants and counts the rest, so that the arrays can be
    // sized before the second pass fills them. Five pairs with one "@@SleepMargin" leave kept at
    // 4.
    for (uint32_t i = 0; i < n; ++i) {
        const char* name = Text(file, OptionsWord(body, at + 8 * i));
        const char* value = Text(file, OptionsWord(body, at + 8 * i + 4));
        // A pair without a name is no special one, so it stays counted and the second pass stores
        // it under an empty name.
        if (!name) continue;
        if (std::strcmp(name, "@@SleepMargin") == 0) {
            g_SleepMargin = value ? static_cast<int32_t>(std::strtol(value, nullptr, 10)) : 0;
            --kept;
        } else if (std::strcmp(name, "@@DrawColour") == 0) {
            // Base 0 lets the text choose its own base: "255" and "0xFF" both give 255.
            g_DrawColour = g_InitialDrawColour = value ? static_cast<uint32_t>(std::strtoul(value, nullptr, 0)) : 0;
            --kept;
        }
    }
    // The old list goes only after the range check, so a list that is refused leaves it in place.
    FreeConstants();
    // At least one element is requested because calloc may return null for a size of zero.
    option_const_name = static_cast<char**>(std::calloc(kept ? kept : 1, sizeof(char*)));
    option_const_val = static_cast<char**>(std::calloc(kept ? kept : 1, sizeof(char*)));
    int slot = 0;
    for (uint32_t i = 0; i < n && slot < static_cast<int>(kept); ++i) {
        const char* name = Text(file, OptionsWord(body, at + 8 * i));
        const char* value = Text(file, OptionsWord(body, at + 8 * i + 4));
        // This must skip exactly the names that the first pass took out of kept, or the last
        // constants would find no slot.
        if (name && (std::strcmp(name, "@@SleepMargin") == 0 || std::strcmp(name, "@@DrawColour") == 0)) continue;
        // Missing texts become empty copies, never a null argument to strdup or to the comparisons
        // below.
        option_const_name[slot] = strdup(name ? name : "");
        option_const_val[slot] = strdup(value ? value : "");
        // The version constants are read here but also stay in the list, unlike the two special
        // ones.
        if (std::strcmp(option_const_name[slot], "VersionMajor") == 0)
            g_GameVersionMajor = std::atoi(option_const_val[slot]);
        if (std::strcmp(option_const_name[slot], "VersionMinor") == 0)
            g_GameVersionMinor = std::atoi(option_const_val[slot]);
        ++slot;
    }
    option_const_numb = slot;
    return true;
}

}  // namespace

// Call this before Option_Load, which does not set every option: option_displayerrors is in
// neither layout, and option_disablesandbox is only in the packed one. It also frees the constants
// of an earlier load.
void Option_Init()
{
    option_fullscreen = option_interpolate = g_UseNewAudio = option_noborder = false;
    option_showcursor = true;
    option_scale = 100;
    option_sizeable = option_stayontop = false;
    option_windowcolor = 0xFFFFFF;
    option_nobuttons = option_freeze = false;
    option_sync_vertex = 0;
    option_screenkey = option_helpkey = option_quitkey = option_savekey = option_screenshotkey = option_closeesc = true;
    option_priority = 0;
    option_showprogress = true;
    option_WADloadimage = nullptr;
    option_loadtransparent = false;
    option_loadalpha = 255;
    option_scaleprogress = true;
    option_displayerrors = true;
    option_writeerrors = option_aborterrors = option_variableerrors = false;
    option_disablesandbox = false;
    option_use_front_touch = option_use_rear_touch = false;
    g_GameVersionMajor = g_GameVersionMinor = 0;
    FreeConstants();
}

void Option_Quit() { FreeConstants(); }

bool Option_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    if (size < 4) return false;
    int32_t first = static_cast<int32_t>(OptionsWord(body, 0));
    // A set top bit in the first word marks the packed layout. In the other layout that word is
    // the fullscreen switch itself.
    if (first < 0) {
        // The fixed part is 64 bytes, with the constant count in its last word at byte 60 and the
        // pairs right after it.
        if (size < 64 || OptionsWord(body, 4) != 2) return false;
        // The high half is widened before the shift, since shifting a 32-bit value by 32 is
        // undefined.
        uint64_t flags = OptionsWord(body, 8) | (static_cast<uint64_t>(OptionsWord(body, 12)) << 32);
        // When g_bWindowRequested is set, the file's switch is ignored and option_fullscreen keeps
        // its value.
        if (!g_bWindowRequested) option_fullscreen = Bit(flags, 0);
        option_interpolate = Bit(flags, 1);
        g_UseNewAudio = Bit(flags, 2);
        option_noborder = Bit(flags, 3);
        option_showcursor = Bit(flags, 4);
        option_sizeable = Bit(flags, 5);
        option_stayontop = Bit(flags, 6);
        option_nobuttons = Bit(flags, 8);
        option_screenkey = Bit(flags, 9);
        option_helpkey = Bit(flags, 10);
        option_quitkey = Bit(flags, 11);
        option_savekey = Bit(flags, 12);
        option_screenshotkey = Bit(flags, 13);
        option_closeesc = Bit(flags, 14);
        option_freeze = Bit(flags, 15);
        option_showprogress = Bit(flags, 16);
        option_loadtransparent = Bit(flags, 17);
        option_scaleprogress = Bit(flags, 18);
        option_writeerrors = Bit(flags, 20);
        option_aborterrors = Bit(flags, 21);
        option_variableerrors = Bit(flags, 22);
        // For format versions up to 4 the bit is not read and option_CreationEventOrder keeps its
        // value.
        if (g_GameFormatVersion > 4) option_CreationEventOrder = Bit(flags, 23);
        option_use_front_touch = Bit(flags, 24);
        option_use_rear_touch = Bit(flags, 25);
        option_disablesandbox = Bit(flags, 28);
        option_scale = static_cast<int32_t>(OptionsWord(body, 16));
        option_windowcolor = static_cast<int32_t>(OptionsWord(body, 20));
        option_sync_vertex = static_cast<int32_t>(OptionsWord(body, 36));
        option_priority = static_cast<int32_t>(OptionsWord(body, 40));
        option_WADloadimage = file + OptionsWord(body, 52);
        option_loadalpha = OptionsWord(body, 56) ? 1 : 0;
        return LoadConstants(body, size, file, 64, OptionsWord(body, 60));
    }
    // This layout has 36 fixed words, 144 bytes; the last, w(35), is the constant count and the
    // pairs start at byte 144.
    if (size < 144) return false;
    // Takes a word index, so w(5) reads the four bytes from byte 20.
    auto w = [&](int n) { return OptionsWord(body, static_cast<uint32_t>(4 * n)); };
    if (!g_bWindowRequested) option_fullscreen = w(0) != 0;
    option_interpolate = w(1) != 0;
    g_UseNewAudio = w(2) != 0;
    option_noborder = w(3) != 0;
    option_showcursor = w(4) != 0;
    option_scale = static_cast<int32_t>(w(5));
    option_sizeable = w(6) != 0;
    option_stayontop = w(7) != 0;
    option_windowcolor = static_cast<int32_t>(w(8));
    option_nobuttons = w(13) != 0;
    option_sync_vertex = static_cast<int32_t>(w(14));
    option_screenkey = w(15) != 0;
    option_helpkey = w(16) != 0;
    option_quitkey = w(17) != 0;
    option_savekey = w(18) != 0;
    option_screenshotkey = w(19) != 0;
    option_closeesc = w(20) != 0;
    option_priority = static_cast<int32_t>(w(21));
    option_freeze = w(22) != 0;
    option_showprogress = w(23) != 0;
    option_WADloadimage = file + w(26);
    option_loadtransparent = w(27) != 0;
    option_loadalpha = w(28) ? 1 : 0;
    option_scaleprogress = w(29) != 0;
    option_writeerrors = w(31) != 0;
    option_aborterrors = w(32) != 0;
    option_variableerrors = w(33) != 0;
    if (g_GameFormatVersion > 4) option_CreationEventOrder = w(34) != 0;
    // This layout has no touch switches, so they are cleared rather than left over from an earlier
    // load.
    option_use_front_touch = option_use_rear_touch = false;
    return LoadConstants(body, size, file, 144, w(35));
}
