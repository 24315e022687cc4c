#pragma once
// The performance and debug overlay. Code anywhere brackets work in named, coloured timing
// blocks (Push/Pop); each frame ends by measuring the rate, reading the pointer for the overlay's
// hidden controls and, as its display flags say, drawing the blocks as bars with tick marks and
// a frame-rate line, a version panel with two toggles, and the audio debug displays. It also
// offers the screen-space drawing set-up and a small outlined printer over the built-in font.
#include <cstdint>

struct Texture;

// Display flags.
enum : uint32_t {
    kPerfVersionPanel = 1,
    kPerfTimingBars = 2,
    kPerfTogglesUnlocked = 8,
    kPerfAudioDebug = 0x10,
    kPerfAudioSyncDebug = 0x20,
};

constexpr int kPerfMaxBlocks = 1024;
constexpr int kPerfMaxOpen = 20;
// An x of this value centres each line of oprintf_wrap.
constexpr int kPerfCentre = int(0x81234567u);

struct TimingBlock {
    int64_t start, end;  // microseconds
    uint32_t colour;
    const char* name;  // not owned
};

// What the overlay needs from the modules above it; each is safe unset.
struct PerfHooks {
    // The pointer in the view's drawable pixels and whether the left button was released.
    void (*pointer)(int* x, int* y, bool* released);
    // The size the pointer is scaled to: the room, or view 0's port when views are on.
    void (*pointerSpace)(int* width, int* height);
    // The drawing region's size.
    void (*regionSize)(int* width, int* height);
    bool (*paused)();
    // The game's name and version, false before its header is read.
    bool (*gameInfo)(const char** name, int* major, int* minor);
    int64_t (*gameFileSize)();
    // The overlay font's texture (256 x 128) and its glyph boxes for characters 32 to 136.
    bool (*debugFont)(Texture** texture, const uint8_t** glyphs);
    void (*audioDebug)();
    void (*audioSyncDebug)();
};
extern PerfHooks g_PerfHooks;

extern TimingBlock TimingData[kPerfMaxBlocks];
extern TimingBlock* TimingStack[kPerfMaxOpen];
extern int SP;
extern int g_PerfCurrentBlock;
extern bool g_BeginPerf;
extern int g_PerfPosX, g_PerfPosY;
extern int g_PerfDebugCount;
extern int64_t g_MaxMemory;
extern float g_LastBarEdge;
extern int g_MemoryPrims;
extern int g_CurrentLineVertex;
extern Texture* g_pDebugFont;
extern const uint32_t g_PerfDebugSeq[7];
extern const uint32_t g_PerfDebugSeq2[8];

struct GraphicsPerf {
    static int64_t ms_Time;
    static float ms_Resolution;
    static uint32_t ms_DisplayFlags;
    static int ms_heightFont;
    static uint32_t ms_frameCount;
    static float ms_rate;  // the last frame's measured rate

    static void Init();
    static void Quit() {}
    static void BeginFrame();
    static void EndFrame();
    static void Push(uint32_t colour, const char* name);
    static void Pop();
    static void BeginDebugDraw();
    static void EndDebugDraw();
    static void SetDebugFont();
    static void HandleInput();
    static void BuildPerfDisplay();
    static void DisplayFPS(int fps);
    static void DisplayVersionInfo();
    static void DisplayAudio();
    static void DisplayAudioSync();
    static void DisplayConsole() {}
    static void DisplayXBGameChat() {}
    static void GenerateMemoryPerf();
    static void AddMemoryBar(int64_t bytes, uint32_t colour, void* vertices);
    static void RenderRectangle(float x, float y, float w, float h, uint32_t colour);

    static int Print(float x, float y, float xscale, float yscale, uint32_t colour, const char* text, int maxChars);
    static int printf(float x, float y, uint32_t colour, const char* format, ...);
    static int cprintf(float y, int areaWidth, uint32_t colour, const char* format, ...);
    static int oprintf(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...);
    static int coprintf(float y, uint32_t outline, uint32_t colour, const char* format, ...);
    static int oprintf_wrap(int x, int y, uint32_t outline, uint32_t colour, const char* format, ...);
    static int oprintf_wrap_decode(int x, int y, uint32_t outline, uint32_t colour, const char* format, ...);
    static int strwidth(const char* text, int maxChars);
};

// One timing-bar quad (y 10 to 20) at `vertices`, six vertices of the textured layout.
void AddPerfBar(void* vertices, uint32_t colour, float x0, float x1);
// A tap-sequence step: true when the tap completes the sequence.
bool CheckSequence(int* counter, const uint32_t* table, int length);
// The pointer strictly inside the rectangle.
bool CheckInRect(int x, int y, int w, int h);

// The scoped form of a timing block; End closes it before the scope does.
class PerfBlock {
public:
    PerfBlock(uint32_t colour, const char* name) { GraphicsPerf::Push(colour, name); }
    ~PerfBlock() { End(); }
    void End()
    {
        if (m_open) GraphicsPerf::Pop();
        m_open = false;
    }
    PerfBlock(const PerfBlock&) = delete;
    PerfBlock& operator=(const PerfBlock&) = delete;

private:
    bool m_open = true;
};
