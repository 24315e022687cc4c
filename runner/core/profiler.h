#pragma once
// The profiler: a call tree of built-in calls, code objects and engine phases with call counts and
// times, measured per host frame with its own cost taken out. It writes a text report to a file
// (-profiledump) and hands the debugger its data in a binary form with every ping reply.
//
// Instrumented code tests g_bProfile before every Push and Pop; nothing here is thread-safe (main
// thread only).
#include <cstdint>
#include <string>
#include <vector>

// Node kinds (the top 4 bits of a node's key).
constexpr int kProfileKindBuiltin = 0;  // id: index in the built-in function table
constexpr int kProfileKindCode = 1;  // id: code index
constexpr int kProfileKindPhase = 6;  // id: one of EProfilePhase
// The id's bits of a key, and the step between kinds in the ids the debugger is sent (kind * step
// + id).
constexpr uint32_t kProfileIdMask = 0x0FFFFFFFu;
constexpr uint32_t kProfileWireKindStep = 100000;
// A node's key (kind in the top four bits, id below) as the id the debugger is sent.
inline uint32_t Profile_WireId(uint32_t key) { return (key & kProfileIdMask) + (key >> 28) * kProfileWireKindStep; }

// Engine phases by id; the report prints them by the names of Profiler_PhaseName.
enum EProfilePhase : int {
    PROF_HandleCollision = 0,
    PROF_Collision_Instance = 1,
    PROF_Compute_BoundingBox = 2,
    PROF_PreciseCollision = 3,
    PROF_HandleStep = 4,
    PROF_HandleInstanceMovement = 5,
    PROF_PhysicsWorldUpdate = 6,
    PROF_UpdateActiveLists = 7,
    PROF_HandleAlarm = 8,
    PROF_HandleMouse = 9,
    PROF_HandleOther = 10,
    PROF_ParticleSystem_UpdateAll = 11,
    PROF_DrawRoom = 12,
    PROF_DrawTheRoom = 13,
    PROF_GraphicsFlush = 14,
    PROF_SpriteDraw = 15,
    PROF_SpriteDrawSimple = 16,
    PROF_SoundTick = 17,
    PROF_ProcessMessages = 18,
    PROF_Mainloop_Process = 19,
    PROF_RoomSpeedSync = 20,
    PROF_DoAStep = 21,
    PROF_RoundTrip = 22,
    PROF_ProfileCode = 23,
    PROF_TickDebugger = 24,
    PROF_Start_Frame = 25,
    PROF_End_Frame = 26,
    PROF_PhaseCount = 27
};

// The phase's name, null outside 0..PROF_PhaseCount-1.
const char* Profiler_PhaseName(int id);
// The name of a platform number as the report's header prints it ("?" for an unknown one).
const char* Profiler_PlatformName(int platform);

// What the profiler needs from above: the game's name and the platform number for the report,
// where a dump file named without a folder goes (the save area), and whether the game runs in the
// new-generation mode (which keeps no word stream). Unset entries give "", 6, the name unchanged
// and false.
struct SProfilerHooks {
    std::string (*gameName)() = nullptr;
    int (*platform)() = nullptr;
    std::string (*saveFileName)(const std::string& name) = nullptr;
    bool (*newGeneration)() = nullptr;
};
extern SProfilerHooks g_ProfilerHooks;

// Whether instrumented code calls the profiler in the current frame.
extern bool g_bProfile;
// The profiler's own time in the previous frame, which the frame's wait leaves out.
extern int64_t g_ProfileCodeTime;

struct SProfileEntry {
    int32_t kind;
    int32_t id;
    int32_t node;
    int64_t start;  // µs, less the overhead at that moment
};

struct SProfileNode {
    uint32_t key;  // kind << 28 | id
    uint64_t calls;
    uint64_t time;  // µs, overhead excluded
    int32_t child;  // first child, -1 none
    int32_t sibling;  // next sibling, -1 none
    int32_t frameTime;  // µs in the current frame, read and reset by the stream
};

class CProfiler {
public:
    // Resets everything. A non-empty file switches the profiler on and writes reports to it
    // every `interval` seconds (0 or less: only at the end).
    void Init(const char* file, int interval);
    void BeginFrame();
    void EndFrame();
    void BeginStep();
    void EndStep();
    void Push(int kind, int id);
    int Pop();
    void AddNodeDirect(int kind, int id, int64_t us);
    void Pause(bool on);
    void Enable(bool on);
    void ResetData();
    // Appends the binary form to `out` (little-endian words) and resets the data; a single 0 word
    // while a frame is open or before the first frame.
    void WriteProfileData(std::vector<uint8_t>& out);
    void ProfileDump();
    void DumpProfileData();
    void Clean();

    // The clock, in µs; tests put one of their own here. Null reads the profiler's own clock, or
    // the runner's while that is a fixed test clock.
    int64_t (*m_pfnClock)() = nullptr;

    // Read by tests and the debugger's views.
    bool Initialised() const { return m_initialised; }
    bool Enabled() const { return m_enabled; }
    bool Streaming() const { return m_stream; }
    int Frames() const { return m_frames; }
    const std::vector<SProfileNode>& Nodes() const { return m_nodes; }
    const std::vector<uint32_t>& Stream() const { return m_streamWords; }
    const std::string& DumpFile() const { return m_dumpFile; }
    int64_t Overhead() const { return m_overhead; }

private:
    int64_t Now() const;
    int FindOrCreateChild(int kind, int id);
    void PopEntry(int64_t t);

    int64_t m_overhead = 0;
    std::vector<SProfileEntry> m_stack;
    std::vector<SProfileNode> m_nodes;
    bool m_initialised = false;
    bool m_runnerClock = false;
    bool m_enabled = false;
    bool m_paused = false;
    bool m_inFrame = false;
    bool m_stream = false;
    bool m_dumping = false;
    std::string m_dumpFile;
    int64_t m_lastDumpTime = 0;
    std::vector<std::string> m_codeNames;
    bool m_codeNamesBuilt = false;
    int m_dumpInterval = 0;
    int m_frames = 0;
    int m_builtinCount = 0;
    int m_codeCount = 0;
    int64_t m_frameStart = 0;
    int64_t m_frameTotal = 0;
    int64_t m_gapTotal = 0;
    int64_t m_stepStart = 0;
    int64_t m_stepTotal = 0;
    uint32_t m_lastStep = 0;
    int m_currentNode = 0;
    std::vector<uint32_t> m_streamWords;
};

extern CProfiler g_Profiler;

// Opens a node for the life of the scope when profiling; the common way instrumented code uses
// the profiler.
class ProfileScope {
public:
    ProfileScope(int kind, int id) : m_on(g_bProfile)
    {
        if (m_on) g_Profiler.Push(kind, id);
    }
    ~ProfileScope()
    {
        if (m_on && g_bProfile) g_Profiler.Pop();
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    bool m_on;
};
