/*
 * Reads the general header chunk in two passes that share the same globals: the pre-scan takes
 * what start-up needs, and the walk's reader takes the ids, checksums and room order. Both check
 * the fixed part before reading a word. The pre-scan has to run first, because Header_Load uses
 * g_isPelk and g_fIsJSProject as it left them. Header_Reset belongs before a new file, since
 * fields that an older format lacks are not written and would keep the previous file's values.
 */
#include "runner/run/game_file/header.h"
#include "runner/script/js_setup.h"

#include <cstring>

#include "runner/run/game_file/game_data.h"
#include "runner/run/game_file/room_order.h"

uint8_t* g_pGEN8 = nullptr;
uint32_t g_HeaderBodySize = 0;
int g_FileVersion = 0;
const char* g_pConfigName = "Default";
// Once read, the names point into the file buffer and are not copies, so they must not outlive it.
const char* g_pProjectName = nullptr;
const char* g_pDisplayName = "Made with Korvane: Ormuth";
int g_GameID = 0;
uint8_t g_GameGUID[16] = {};
int g_IDEVersion = 3;
int g_SteamAppID = 0;
int g_DebuggerServerPort = 6502;
int g_InitialWidth = 0, g_InitialHeight = 0;
uint32_t g_InitialScreenFlags = 0;
uint32_t g_HeaderChecksum = 0;
uint8_t g_HeaderMD5[16] = {};
uint64_t g_HeaderTimeStamp = 0;
float g_HeaderGameSpeed = 0;
// Header_Reset leaves this alone, so the request holds across loads.
bool g_bWindowRequested = false;

namespace {

// Words 0 to 31 are the fixed part; later fields are tested against the body as they are read.
constexpr uint32_t kFixedWords = 32;

// Does no bounds check: the caller must already know that word i lies in the body.
uint32_t Word(const uint8_t* body, uint32_t i) { return GameData_U32(body + 4 * i); }

bool CheckFixedPart(uint32_t size)
{
    if (size < kFixedWords * 4)
        return GameData_Fail("bad game data: header chunk of %u bytes is shorter than %u", size, kFixedWords * 4);
    return true;
}

int IDEVersionFromFlags(uint32_t flags)
{
    // Bits 9 and 10 outrank bit 11: 0x600 gives 4, 0x200 gives 1, and 0xA00 also gives 1.
    bool b9 = flags & 0x200, b10 = flags & 0x400;
    if (b9 && b10) return 4;
    if (b9) return 1;
    if (b10) return 2;
    if (flags & 0x800) return 3;
    return 3;
}

void TakeWindow(const uint8_t* body)
{
    g_InitialWidth = int(Word(body, 15));
    g_InitialHeight = int(Word(body, 16));
    g_InitialScreenFlags = Word(body, 17);
    // Clears the bit in the copy only. The header word keeps it, so both passes come through here
    // to drop it again.
    if (g_bWindowRequested) g_InitialScreenFlags &= ~1u;
}

}  // namespace

void Header_Reset()
{
    g_pGEN8 = nullptr;
    g_HeaderBodySize = 0;
    g_GameFormatVersion = 0;
    g_FileVersion = 0;
    g_DebugBuild = false;
    g_pConfigName = "Default";
    g_pProjectName = nullptr;
    g_pDisplayName = "Made with Korvane: Ormuth";
    g_GameID = 0;
    std::memset(g_GameGUID, 0, sizeof g_GameGUID);
    g_IDEVersion = 3;
    g_SteamWorkshop = false;
    g_fIsJSProject = false;
    g_isPelk = false;
    // All bits set is also what a file below version 12 gets.
    g_FunctionClassificationMask = ~uint64_t(0);
    g_SteamAppID = 0;
    g_DebuggerServerPort = 6502;
    g_InitialWidth = g_InitialHeight = 0;
    g_InitialScreenFlags = 0;
    g_ApplicationWidth = g_ApplicationHeight = 0;
    g_HeaderChecksum = 0;
    std::memset(g_HeaderMD5, 0, sizeof g_HeaderMD5);
    g_HeaderTimeStamp = 0;
    g_HeaderGameSpeed = 0;
}

bool Header_PreScan(uint8_t* body, uint32_t size, uint8_t* file)
{
    if (!CheckFixedPart(size)) return false;
    g_pGEN8 = body;
    g_HeaderBodySize = size;
    uint32_t w0 = Word(body, 0);
    // The low byte is the debug mark and the next one the format version: 0x1001 means a debug
    // build of version 16.
    g_DebugBuild = (w0 & 0xff) != 0;
    int v = int((w0 >> 8) & 0xff);
    g_GameFormatVersion = v;

    const char* config = GameData_OptString(Word(body, 2), "the configuration name");
    // Unlike the configuration name, this one is required: offset 0 is a failure.
    const char* project = GameData_String(Word(body, 10), "the project name");
    // One test covers both names, because the first failure sticks. Neither global is changed
    // unless both are good.
    if (GameData_Failed()) return false;
    g_pConfigName = config ? config : "Default";
    g_pProjectName = project;
    g_GameID = int(Word(body, 5));

    uint32_t flags = Word(body, 17);
    g_IDEVersion = IDEVersionFromFlags(flags);
    g_SteamWorkshop = (flags & 0x1000) != 0;
    // For the other IDE versions, or a zero offset, the default display name stands.
    if (v >= 10 && (g_IDEVersion == 2 || g_IDEVersion == 3) && Word(body, 25) != 0) {
        const char* name = GameData_String(Word(body, 25), "the display name");
        if (!name) return false;
        g_pDisplayName = name;
    }
    g_FunctionClassificationMask = v < 12 ? ~uint64_t(0) : uint64_t(Word(body, 28)) | uint64_t(Word(body, 29)) << 32;
    // Words 28 to 31 belong to the fixed part, so the version alone decides whether they are used.
    if (v >= 13) g_SteamAppID = int(Word(body, 30));
    if (v >= 14) g_DebuggerServerPort = int(Word(body, 31));
    if (v >= 8) {
        TakeWindow(body);
        // Only the pre-scan sets the application size; the later walk takes the window again but
        // leaves this as it is.
        g_ApplicationWidth = g_InitialWidth;
        g_ApplicationHeight = g_InitialHeight;
        g_fIsJSProject = (flags & 0x8000) != 0;
    }
    g_FileVersion = 800;
    g_isPelk = Word(body, 11) > 1;
    return true;
}

bool Header_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    if (!CheckFixedPart(size)) return false;
    g_pGEN8 = body;
    g_HeaderBodySize = size;
    int v = int((Word(body, 0) >> 8) & 0xff);
    g_GameFormatVersion = v;
    g_GameID = int(Word(body, 5));
    // Words 6 to 9, copied as raw bytes with no change of order.
    std::memcpy(g_GameGUID, body + 6 * 4, 16);
    // Ids handed out at run time count up from these: a file may not start them so high that
    // counting up overflows.
    if (Word(body, 3) > uint32_t(kHighestFileId) || Word(body, 4) > uint32_t(kHighestFileId))
        return GameData_Fail("bad game data: the header's highest instance id %u or tile id %u is above %d",
                             Word(body, 3), Word(body, 4), kHighestFileId);
    // The unsigned test above also refuses words that would turn negative in this cast.
    Room_Set_maxid(int(Word(body, 3)));
    Room_Set_maxtileid(int(Word(body, 4)));
    if (v > 7) TakeWindow(body);
    g_HeaderChecksum = Word(body, 18);
    std::memcpy(g_HeaderMD5, body + 19 * 4, 16);
    g_HeaderTimeStamp = uint64_t(Word(body, 23)) | uint64_t(Word(body, 24)) << 32;

    if (v >= 14) {
        // The order is a count then the indices; the settings block follows ten unread words.
        uint32_t n = Word(body, 32);
        // Counted in 64 bits so that a huge n cannot wrap past the test. With n = 5 the order ends
        // at word 38 and needs 152 bytes; the speed is then word 48 and needs 196.
        uint64_t orderEnd = 33 + uint64_t(n);
        if (orderEnd * 4 > size)
            return GameData_Fail("bad game data: header room order of %u rooms runs past the chunk", n);
        if (g_isPelk) {
            uint64_t speedWord = orderEnd + 10;
            if ((speedWord + 1) * 4 > size)
                return GameData_Fail("bad game data: header settings block lies past the chunk");
            g_HeaderGameSpeed = GameData_F32(body + 4 * speedWord);
        }
    }
    // Runs for every version, after the checks above have passed for version 14 and up.
    if (!Room_LoadOrder(body, size)) return false;
    // The standard objects hang from the global object, which loading made before the walk.
    if (g_fIsJSProject && g_pGlobal) INITIALIZE_JavaScript();
    return true;
}
