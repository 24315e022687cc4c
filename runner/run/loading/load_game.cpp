#include "runner/run/loading/load_game.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runner/audio/audio_chunks.h"
#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/object_container.h"
#include "runner/draw/background.h"
#include "runner/draw/font.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/gfx_chunks.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/texture_value.h"
#include "runner/instance/instance_chunks.h"
#include "runner/interp/vm_exec.h"
#include "runner/layer/layer_chunks.h"
#include "runner/run/loading/asset_readers.h"
#include "runner/core/code_call_entry.h"
#include "runner/instance/object.h"
#include "runner/instance/timeline.h"
#include "runner/run/game_file/room_order.h"
#include "runner/run/rooms/room_table.h"
#include "runner/run/loading/bytecode.h"
#include "runner/run/game_file/compiled_tables.h"
#include "runner/run/loading/font_chunks.h"
#include "runner/run/game_file/game_extents.h"
#include "runner/run/game_file/header.h"
#include "runner/run/functions/kvl_functions.h"
#include "runner/run/game_file/run_console.h"
#include "runner/run/game_file/scripts.h"
#include "runner/run/loading/sequence_chunks.h"
#include "runner/run/loading/sound_chunks.h"
#include "runner/run/loading/sprite_chunks.h"
#include "runner/script/js_setup.h"
#include "runner/sequence/sequence_chunks.h"
#include "runner/run/loading/extension_chunks.h"

uint8_t* g_pGameFileBuffer = nullptr;
size_t g_GameFileLength = 0;
const uint8_t* g_pStringTable = nullptr;
int g_StringCount = 0;
uint8_t* g_pTPAG = nullptr;
uint32_t g_TPAGSize = 0;
std::vector<int> g_TextureIds;

namespace {

bool Header700_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    g_FileVersion = 700;
    return Header_Load(body, size, file);
}

bool EmbeddedImages(uint8_t* body, uint32_t size, uint8_t* file)
{
    bool ok = EmbeddedImages_Load(body, size, file);
    Part_SetupEmbeddedImages();
    return ok;
}

bool NineSlice(uint8_t*, uint32_t, uint8_t*)
{
    Run_ReleaseOutput("Nine-slice resource type not handled yet\n");
    return true;
}

// STRG and VARI were taken by the pre-scan; DAFL, HELP, RASP, PSPS and STAT carry nothing used.
bool Nothing(uint8_t*, uint32_t, uint8_t*) { return true; }

struct Dispatch {
    uint32_t tag;
    ChunkReader reader;
};

Dispatch s_dispatch[] = {
    {ChunkTag("GEN8"), Header_Load},
    {ChunkTag("GEN7"), Header700_Load},
    {ChunkTag("GENL"), Header700_Load},
    {ChunkTag("OPTN"), Option_Load},
    {ChunkTag("LANG"), CLangMan::Language_Load},
    {ChunkTag("EXTN"), EXTN_Load},
    {ChunkTag("SOND"), SOND_Load},
    {ChunkTag("AGRP"), AGRP_Load},
    {ChunkTag("AUDO"), AUDO_Load},
    {ChunkTag("SPRT"), SPRT_Load},
    {ChunkTag("BGND"), Background_Load},
    {ChunkTag("FONT"), FONT_Load},
    {ChunkTag("PATH"), Path_Load},
    {ChunkTag("OBJT"), Object_Load},
    {ChunkTag("SCPT"), Script_Load},
    {ChunkTag("GLOB"), GLOB_Load},
    {ChunkTag("KVEN"), KVEN_Load},
    {ChunkTag("SHDR"), Shader_Load},
    {ChunkTag("EMBI"), EmbeddedImages},
    {ChunkTag("TGIN"), TextureGroupInfo_Load},
    {ChunkTag("TPAG"), TPAG_Remember},
    {ChunkTag("TXTR"), Texture_Load},
    {ChunkTag("TMLN"), TimeLine_Load},
    {ChunkTag("SEQN"), SEQN_Load},
    {ChunkTag("ACRV"), ACRV_Load},
    {ChunkTag("FEDS"), EffectDefs_Load},
    {ChunkTag("TAGS"), Tags_Load},
    {ChunkTag("ROOM"), Room_Load},
    {ChunkTag("CODE"), Code_Patch},
    {ChunkTag("FUNC"), FUNC_Load},
    {ChunkTag("NINE"), NineSlice},
    {ChunkTag("STRG"), Nothing},
    {ChunkTag("VARI"), Nothing},
    {ChunkTag("DAFL"), Nothing},
    {ChunkTag("HELP"), Nothing},
    {ChunkTag("RASP"), Nothing},
    {ChunkTag("PSPS"), Nothing},
    {ChunkTag("STAT"), Nothing},
};

Dispatch* FindDispatch(uint32_t tag)
{
    for (Dispatch& d : s_dispatch)
        if (d.reader && d.tag == tag) return &d;
    return nullptr;
}

// The chunk at `at`, checked again: readers patch the buffer in place, and a reference chain may
// name any word of the file, a later chunk's size among them.
bool ChunkAt(const uint8_t* file, size_t length, size_t at, uint32_t* tag, uint32_t* size)
{
    if (length - at < 8)
        return GameData_Fail("bad game data: a chunk header at offset %zu runs past the end of the file", at);
    *tag = GameData_U32(file + at);
    *size = GameData_U32(file + at + 4);
    if (*size > length - at - 8)
        return GameData_Fail("bad game data: chunk %s at offset %zu (%u bytes) runs past the end of the file",
                             ChunkTagText(*tag).c_str(), at, *size);
    return true;
}

bool IsHeaderTag(uint32_t tag) { return tag == ChunkTag("GEN8") || tag == ChunkTag("GEN7") || tag == ChunkTag("GENL"); }

}  // namespace

ChunkReader GameData_SetChunkReader(uint32_t tag, ChunkReader reader)
{
    Dispatch* d = FindDispatch(tag);
    if (!d) return nullptr;
    ChunkReader old = d->reader;
    d->reader = reader;
    return old;
}

bool GameData_CheckContainer(const uint8_t* file, size_t length)
{
    if (!file) return GameData_Fail("no game data");
    if (length < 9) return GameData_Fail("bad game data: a file of %zu bytes holds no chunks", length);
    uint64_t sizeWord = GameData_U32(file + 4);
    if (sizeWord + 8 != length)
        return GameData_Fail("bad game data: the size word says %llu bytes but the file holds %zu",
                             (unsigned long long)(sizeWord + 8), length);
    for (size_t at = 8; at < length;) {
        uint32_t tag = 0, size = 0;
        if (!ChunkAt(file, length, at, &tag, &size)) return false;
        at += 8 + size_t(size);
    }
    return true;
}

bool GetResolution(uint8_t* file, size_t length)
{
    GameData_ClearError();
    GameData_SetFile(file, length);
    GameData_BeginCounting();
    g_BytecodePresent = false;
    g_pVARI = nullptr;
    g_VARIWords = 0;
    g_VARIInstanceCount = 0;
    g_pStringTable = nullptr;
    g_StringCount = 0;
    // Bytecode of a file loaded before lies in that file.
    VM_FreeCodeBuffers();
    if (!GameData_CheckContainer(file, length)) return false;
    for (size_t at = 8; at < length;) {
        uint32_t tag = 0, size = 0;
        if (!ChunkAt(file, length, at, &tag, &size)) return false;
        uint8_t* body = file + at + 8;
        at += 8 + size_t(size);
        if (size == 0) continue;
        if (IsHeaderTag(tag)) {
            Run_ReleaseOutput("Get Header Information\n");
            if (!Header_PreScan(body, size, file)) return false;
            Run_ReleaseOutput("InitKVLFunctions\n");
            InitKVLFunctions();
        } else if (tag == ChunkTag("CODE")) {
            Run_ReleaseOutput("Code_Load()\n");
            g_BytecodePresent = true;
        } else if (tag == ChunkTag("STRG")) {
            Run_ReleaseOutput("ID_STRG\n");
            int64_t n = GameData_ListCount(body, size, "STRG");
            if (n < 0) return false;
            // The interpreter reads these later without checks of its own.
            for (int64_t i = 0; i < n; ++i)
                if (!GameData_String(GameData_U32(body + 4 + 4 * i), "the string table")) return false;
            g_pStringTable = body + 4;
            g_StringCount = int(n);
        } else if (tag == ChunkTag("VARI")) {
            Run_ReleaseOutput("VARI_Load()\n");
            if (!VARI_Load(body, size, file)) return false;
            g_pVARI = body;
            g_VARIWords = size / 4;
        }
    }
    GameData_EndCounting();
    return !GameData_Failed();
}

// The global object holds the game's global variables and is the head of the name scope; the
// object container beside it keeps the engine's raw references to script objects alive. Both are
// roots of the oldest generation, and the free thread runs from here to the end of the process.
static void CreateGlobalObject()
{
    if (g_pGlobal) return;
    int globals = g_pLLVMVars && g_pLLVMVars->nGlobalVariables > 0 ? g_pLLVMVars->nGlobalVariables : 0;
    int instances = g_pLLVMVars && g_pLLVMVars->nInstanceVariables > 0 ? g_pLLVMVars->nInstanceVariables : 0;
    g_pGlobal =
        VXObjectBase::Alloc(unsigned(globals > instances ? globals : instances), VALUE_UNSET, OBJKIND_STRUCT, false);
    g_pScopeHead = g_pGlobal;
    g_pGCObjectContainer = new GCObjectContainer(0);
    g_pGlobal->Add("ObjectContainer", static_cast<VXObjectBase*>(g_pGCObjectContainer), 0);
    if (g_fGarbageCollection) {
        g_GCGens[GC_NUM_GENERATIONS - 1].AddRoot(g_pGlobal);
        StartGCThread();
    }
}

bool LoadGameData(uint8_t* file, size_t length)
{
    // The pre-scan's findings stay; only a fault from before is forgotten when it succeeded.
    if (!GameData_Failed()) GameData_ClearError();
    Run_DebugOutput("initialise everything!\n");
    // A second load in one process starts from nothing the first one made: rooms first (they
    // hold code entries and instances), then objects (their events hold code entries), then
    // the code entries, whose numbering starts again at 0.
    Room_Init();
    FINALIZE_Object_Main();
    Code_FreeEntries();
    Sprite_Init();
    Background_Init();
    Path_Init();
    Script_Init();
    Font_Init();
    TimeLine_Init();
    Object_Init();
    Room_Init();
    Option_Init();
    // The white texture made when graphics came up goes with the table; it is made again once
    // the load is over, after the game's own textures, which keep their ids from 0.
    struct WhiteAgain {
        bool had = g_SolidWhiteTexture != -1;
        ~WhiteAgain()
        {
            if (had) _CreateBlankTexture();
        }
    } whiteAgain;
    GR_Texture_Init();
    g_TextureIds.clear();
    GR_TPE_Clear();
    g_pTPAG = nullptr;
    g_TPAGSize = 0;
    g_pGLOB = g_pKVEN = nullptr;
    g_GLOBCount = g_KVENCount = 0;
    if (g_isPelk) {
        g_CM.Clean();
        g_CM.CreateDefaultCamera();
    }
    LLVM_SizeVariables();
    // What loading makes lives as long as the process: it goes into the oldest generation.
    for (int g = 0; g < GC_NUM_GENERATIONS; ++g) g_GCGens[g].m_genIndex = g;
    g_NewObjGCgen = GC_NUM_GENERATIONS - 1;
    struct YoungAgain {
        ~YoungAgain() { g_NewObjGCgen = 0; }
    } youngAgain;
    CreateGlobalObject();
    if (!file) return GameData_Fail("no game data");

    GameData_SetFile(file, length);
    GameData_BeginCounting();
    if (GameData_Failed() || !GameData_CheckContainer(file, length)) return false;
    struct EndCounting {
        ~EndCounting() { GameData_EndCounting(); }
    } endCounting;

    bool unknown = false;
    for (size_t at = 8; at < length;) {
        uint32_t tag = 0, size = 0;
        if (!ChunkAt(file, length, at, &tag, &size)) return false;
        uint8_t* body = file + at + 8;
        at += 8 + size_t(size);
        std::string text = ChunkTagText(tag);
        Run_DebugOutput("Process Chunk: %s   %u  (%4.2fMB)\n", text.c_str(), size, size / 1048576.0);
        if (size == 0) continue;
        Dispatch* d = FindDispatch(tag);
        if (!d) {
            Run_ReleaseOutput("unknown Chunk %s:%d\n", text.c_str(), int(tag));
            unknown = true;
            continue;
        }
        d->reader(body, size, file);
        // A reader's false alone is not fatal; bad data it met is, and nothing after it is read.
        if (GameData_Failed()) return false;
    }
    if (!GameData_CheckCodeIndices()) return false;
    // Without a ROOM chunk the runner makes the rooms itself. Entering a room sizes the live-room
    // list by its index, so the order may name no room past its own length.
    if (Room_Number() == 0)
        for (int r : g_RoomOrder)
            if (r < 0 || size_t(r) >= g_RoomOrder.size())
                return GameData_Fail("bad game data: the room order names room %d; a game without rooms has only %zu",
                                     r, g_RoomOrder.size());
    Audio_Prepare();
    if (g_fIsJSProject) JS_ResourceSetup();
    LLVM_ResolveTables();
    if (GameData_Failed()) return false;
    if (unknown) return GameData_Fail("bad game data: it holds an unknown chunk");
    return true;
}

bool TPAG_Remember(uint8_t* body, uint32_t size, uint8_t* file)
{
    if (GameData_ListCount(body, size, "TPAG") < 0) return false;
    g_pTPAG = body;
    g_TPAGSize = size;
    return true;
}

bool Texture_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    int64_t n = GameData_ListCount(body, size, "TXTR");
    if (n < 0) return false;
    uint32_t entryBytes = g_isPelk ? 12 : 8;
    g_TextureIds.clear();
    for (int64_t i = 0; i < n; ++i) {
        uint8_t* entry = GameData_Record(GameData_U32(body + 4 + 4 * i), entryBytes, "a texture entry");
        if (!entry) return false;
        uint32_t flags = GameData_U32(entry);
        uint32_t extra = g_isPelk ? GameData_U32(entry + 4) : 0;
        uint32_t dataOffset = GameData_U32(entry + entryBytes - 4);
        uint8_t* data = GameData_Record(dataOffset, 1, "texture data");
        if (!data) return false;
        // The body size bounds the decoder, cut to what is left of the file after the data.
        size_t left = g_WADLength - dataOffset;
        uint32_t bound = left < size ? uint32_t(left) : size;
        int id = GR_Texture_Create(data, bound, false, (flags & 1) != 0);
        if (g_isPelk && extra != 0) {
            if (Texture* t = GR_Texture_Get_Surface(id)) {
                t->mipLevels = int(extra);
                t->flags |= kTexMarkedForMips;
            }
        }
        g_TextureIds.push_back(id);
    }
    if (g_pTPAG) {
        // Counted again: the list may have been patched since it was remembered.
        int64_t count = GameData_ListCount(g_pTPAG, g_TPAGSize, "TPAG");
        if (count < 0) return false;
        for (int64_t i = 0; i < count; ++i) {
            uint8_t* entry = GameData_Record(GameData_U32(g_pTPAG + 4 + 4 * i), 22, "a texture-page entry");
            if (!entry) return false;
            int16_t index = int16_t(uint16_t(entry[20] | entry[21] << 8));
            if (index < 0 || index >= n) {
                Run_DebugOutput("what!!!!\n");
                continue;
            }
            uint16_t id = uint16_t(g_TextureIds[size_t(index)]);
            entry[20] = uint8_t(id);
            entry[21] = uint8_t(id >> 8);
            // Only entries handed out from here may come back from a script as page entries.
            GR_TPE_Register(reinterpret_cast<VXTPageEntry*>(entry));
        }
    }
    TextureGroupInfo_RemapIndices(g_TextureIds.data(), int(g_TextureIds.size()));
    return true;
}

uint8_t* GameData_ReadFile(const char* path, size_t* length)
{
    GameData_FreeFile();
    *length = 0;
    uint8_t* buf = nullptr;
    size_t n = 0;
    switch (GameData_ReadWholeFile(path, &buf, &n, kMaxGameFileBytes)) {
    case FileRead::CannotOpen:
        GameData_Fail("cannot open the game data %s", path);
        return nullptr;
    case FileRead::NotAFile:
        GameData_Fail("the game data %s is not a regular file", path);
        return nullptr;
    case FileRead::TooLong:
        GameData_Fail("the game data %s is longer than a game file may be (4 GB)", path);
        return nullptr;
    case FileRead::CannotRead:
        GameData_Fail("cannot read the game data %s", path);
        return nullptr;
    case FileRead::Ok:
        break;
    }
    // An empty file holds no game data either.
    if (!buf || n == 0) {
        std::free(buf);
        GameData_Fail("the game data %s has a length of %zu bytes; a game file holds 9 bytes to 4 GB", path, n);
        return nullptr;
    }
    g_pGameFileBuffer = buf;
    g_GameFileLength = n;
    *length = n;
    return buf;
}

void GameData_FreeFile()
{
    std::free(g_pGameFileBuffer);
    g_pGameFileBuffer = nullptr;
    g_GameFileLength = 0;
}
