/*
 * Builds a call tree whose nodes link to each other by index in one vector, with node 0 as the
 * root. Init must run first, as it creates that root. BeginFrame then decides through g_bProfile
 * whether the frame is measured, Push and Pop move m_currentNode down and up the tree, and
 * EndFrame adds up the frame and may append it to the word stream or write a report. The clock
 * readings in between are corrected by m_overhead, the profiler's own cost since the frame began.
 */
#include "runner/core/profiler.h"

#include "runner/core/code_call_entry.h"
#include "runner/core/function_table.h"
#include "runner/core/timing.h"

#include <time.h>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

// Becomes true only in BeginFrame, while Pause, Enable(false) and Clean can clear it at once.
// Profiling therefore starts at a frame's beginning but may stop in its middle.
bool g_bProfile = false;
int64_t g_ProfileCodeTime = 0;
SProfilerHooks g_ProfilerHooks;
CProfiler g_Profiler;

namespace {

constexpr size_t kStackStart = 10;
constexpr size_t kStackGrowth = 10;
constexpr size_t kNodesStart = 128;
constexpr size_t kStreamStart = 32768;

// Indexed by EProfilePhase, so the order must match it. The array's size is fixed by
// PROF_PhaseCount: a phase added without a name here still compiles and yields a null name.
const char* const kPhaseNames[PROF_PhaseCount] = {
    "HandleCollision",
    "Collision_Instance",
    "Compute_BoundingBox",
    "PreciseCollision",
    "HandleStep",
    "HandleInstanceMovement",
    "PhysicsWorldUpdate",
    "UpdateActiveLists",
    "HandleAlarm",
    "HandleMouse",
    "HandleOther",
    "ParticleSystem_UpdateAll",
    "DrawRoom",
    "DrawTheRoom",
    "GraphicsFlush",
    "SpriteDraw",
    "SpriteDrawSimple",
    "SoundTick",
    "ProcessMessages",
    "Mainloop_Process",
    "RoomSpeedSync",
    "DoAStep",
    "RoundTrip",
    "ProfileCode",
    "TickDebugger",
    "Start_Frame",
    "End_Frame",
};

const char* const kPlatformNames[] = {
    "Win32", "MacOSX", "PSP",    "iOS",  "Android", "Symbian", "Linux", "WindowsPhone", "Tizen",       "Windows8Native",
    "WiiU",  "3DS",    "PSVita", "BB10", "PS4",     "XboxOne", "PS3",   "Xbox360",      "Windows UWP",
};

// Its key 0 equals that of built-in 0, which does no harm to the root: lookups compare only the
// children of a node, never node 0 itself.
SProfileNode RootNode() { return SProfileNode{0, 0, 0, -1, -1, 0}; }

int64_t MonotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The profiler reads the clock three times a profiled call, so it reads the processor's cycle
// counter where there is one, scaled to microseconds by a measure against the system clock over
// at least 2 ms. The measure begins with the process and ends at its first reading, which waits
// only for what is left of the 2 ms: a start that never profiles (most of them) does not spin for
// it, and one that profiles from its first frame has passed the 2 ms long before (begun when the
// profiler was set up, just before that frame, the measure spun most of them out inside the
// start-up's last phase). Its readings start well above 0, which marks a frame not measured.
struct SCycleClock {
    SCycleClock() { Begin(); }

    int64_t beganNs = 0;
    uint64_t baseTicks = 0;
    uint64_t usPerTick32 = 0;  // microseconds a tick, times 2^32
    bool began = false;
    bool ready = false;

    void Begin()
    {
        beganNs = MonotonicNs();
#if defined(__x86_64__) || defined(__i386__)
        baseTicks = __rdtsc();
#endif
        began = true;
    }
    void Calibrate()
    {
        if (!began) Begin();
#if defined(__x86_64__) || defined(__i386__)
        int64_t n1;
        do n1 = MonotonicNs();
        while (n1 - beganNs < 2000000);
        const uint64_t c1 = __rdtsc();
        // Nanoseconds to microseconds, divided by the ticks passed, in 32.32 fixed point: 2000000
        // ns over 6000000 ticks gives 1431655. A counter that has not advanced gives 0, which
        // makes Now read the system clock instead.
        usPerTick32 = c1 > baseTicks ? uint64_t(double(n1 - beganNs) / 1000.0 / double(c1 - baseTicks) * 4294967296.0) : 0;
#endif
        ready = true;
    }
    int64_t Now()
    {
        if (!ready) Calibrate();
#if defined(__x86_64__) || defined(__i386__)
        // The product needs 128 bits: at 3000 ticks a microsecond it would outgrow 64 bits after
        // about 72 minutes. The shift drops the fraction.
        if (usPerTick32 > 0) return kStart + int64_t((unsigned __int128)(__rdtsc() - baseTicks) * usPerTick32 >> 32);
#endif
        return kStart + MonotonicNs() / 1000;
    }
    static constexpr int64_t kStart = 1000000;
};
SCycleClock s_cycleClock;

}  // namespace

const char* Profiler_PhaseName(int id) { return id >= 0 && id < PROF_PhaseCount ? kPhaseNames[id] : nullptr; }

const char* Profiler_PlatformName(int platform)
{
    constexpr int n = int(sizeof kPlatformNames / sizeof kPlatformNames[0]);
    return platform >= 0 && platform < n ? kPlatformNames[platform] : "?";
}

int64_t CProfiler::Now() const
{
    // A clock set from outside wins over both others. m_runnerClock is decided in Init, so a later
    // change of Timing_Fixed is not noticed until the next Init, and one run does not mix two time
    // bases.
    if (m_pfnClock) return m_pfnClock();
    return m_runnerClock ? Timing_Time() : s_cycleClock.Now();
}

void CProfiler::Init(const char* file, int interval)
{
    const bool hasFile = file && *file;
    m_overhead = 0;
    m_stack.clear();
    m_stack.shrink_to_fit();
    m_stack.reserve(kStackStart);
    m_nodes.clear();
    m_nodes.reserve(kNodesStart);
    // The root has to exist before the first Push, which indexes m_nodes with m_currentNode, 0 at
    // that point.
    m_nodes.push_back(RootNode());
    m_currentNode = 0;
    m_initialised = true;
    // A fixed test clock makes the measures follow the frames; otherwise the profiler's own.
    m_runnerClock = Timing_Fixed();
    if (!m_runnerClock && !m_pfnClock && !s_cycleClock.began) s_cycleClock.Begin();
    m_enabled = false;
    m_paused = false;
    m_inFrame = false;
    const bool newGeneration = g_ProfilerHooks.newGeneration && g_ProfilerHooks.newGeneration();
    // A run either streams or dumps to a file, and in the new-generation mode it never streams.
    // Without a file m_enabled stays false, so nothing is measured until Enable(true).
    m_stream = !newGeneration && !hasFile;
    m_dumping = hasFile;
    m_dumpFile.clear();
    m_lastDumpTime = 0;
    m_codeNames.clear();
    m_codeNamesBuilt = false;
    m_dumpInterval = hasFile ? interval : 0;
    m_frames = 0;
    m_builtinCount = the_numb;
    m_codeCount = g_TotalCodeBlocks > g_nVXCode ? g_TotalCodeBlocks : g_nVXCode;
    // Raises the count above the largest index in the list, so each listed code index is below it:
    // a count of 10 and an index of 12 give 13.
    for (const CCode* c = g_pFirstCode; c; c = c->m_pNext)
        if (c->m_index >= m_codeCount) m_codeCount = c->m_index + 1;
    m_frameStart = 0;
    m_frameTotal = 0;
    m_gapTotal = 0;
    m_stepStart = 0;
    m_stepTotal = 0;
    m_lastStep = 0;
    m_streamWords.clear();
    if (m_stream) m_streamWords.reserve(kStreamStart);
    g_bProfile = false;
    if (hasFile) {
        m_enabled = true;
        m_dumpFile = file;
        // A bare name is the developer's wish for a file of the game's own, beside its saves.
        if (m_dumpFile.find('/') == std::string::npos && g_ProfilerHooks.saveFileName)
            m_dumpFile = g_ProfilerHooks.saveFileName(m_dumpFile);
    }
}

void CProfiler::BeginFrame()
{
    if (!m_enabled || !m_initialised) {
        g_bProfile = false;
        // 0 marks the frame as not measured, so the time until the next measured one is not added
        // to m_gapTotal.
        m_frameStart = 0;
        return;
    }
    g_bProfile = !m_paused;
    if (m_paused) {
        m_frameStart = 0;
        return;
    }
    m_inFrame = true;
    // Handed over before the reset below, which makes m_overhead count for one frame only.
    g_ProfileCodeTime = m_overhead;
    m_overhead = 0;
    // Drops entries left open by the last frame. The nodes stay, so calls and times add up over
    // the frames.
    m_stack.clear();
    m_currentNode = 0;
    const int64_t t = Now();
    // Runs from start to start, not from the last frame's end: starts at 1000000 and 1016000 add
    // 16000.
    if (m_frameStart != 0) m_gapTotal += t - m_frameStart;
    m_frameStart = t;
}

int CProfiler::FindOrCreateChild(int kind, int id)
{
    // Kind 1 with id 5 gives 0x10000005. Ids are cut to 28 bits to keep them out of the kind's
    // bits.
    const uint32_t key = uint32_t(kind) << 28 | (uint32_t(id) & kProfileIdMask);
    int last = -1;
    for (int at = m_nodes[size_t(m_currentNode)].child; at >= 0; at = m_nodes[size_t(at)].sibling) {
        if (m_nodes[size_t(at)].key == key) return at;
        last = at;
    }
    const int index = int(m_nodes.size());
    SProfileNode node = RootNode();
    node.key = key;
    // May move the whole vector, so links are indices, and a reference to a node must not be held
    // across this call.
    m_nodes.push_back(node);
    if (last < 0) m_nodes[size_t(m_currentNode)].child = index;
    else m_nodes[size_t(last)].sibling = index;
    return index;
}

void CProfiler::Push(int kind, int id)
{
    const int64_t t0 = Now();
    const int node = FindOrCreateChild(kind, id);
    m_currentNode = node;
    if (m_stack.size() == m_stack.capacity()) m_stack.reserve(m_stack.capacity() + kStackGrowth);
    const int64_t t1 = Now();
    m_overhead += t1 - t0;
    // The start is stored less the overhead so far, this Push's own included. With t0 100, t1 103
    // and no overhead before, the overhead becomes 3 and the start 100. A Pop at 150 then gives
    // 150 - 3 - 100 = 47, the time since t1, and a nested Push costing 5 would lower it to 42.
    m_stack.push_back(SProfileEntry{kind, id, node, t1 - m_overhead});
}

void CProfiler::PopEntry(int64_t t)
{
    // More closes than opens leave the tree as it is.
    if (m_stack.empty()) return;
    const SProfileEntry entry = m_stack.back();
    m_stack.pop_back();
    const int64_t elapsed = t - m_overhead - entry.start;
    SProfileNode& node = m_nodes[size_t(entry.node)];
    // The time includes that of nested entries; only the profiler's overhead is taken out.
    node.calls += 1;
    node.time += uint32_t(elapsed);
    node.frameTime += int32_t(elapsed);
    m_currentNode = m_stack.empty() ? 0 : m_stack.back().node;
}

int CProfiler::Pop()
{
    PopEntry(Now());
    return m_currentNode;
}

// For a time the caller has measured itself: it counts as one call under the current node, without
// touching the stack or m_currentNode.
void CProfiler::AddNodeDirect(int kind, int id, int64_t us)
{
    if (!g_bProfile) return;
    SProfileNode& node = m_nodes[size_t(FindOrCreateChild(kind, id))];
    node.calls += 1;
    node.time += uint64_t(us);
    node.frameTime += int32_t(us);
}

void CProfiler::BeginStep()
{
    // Taken before the Push and less the overhead, so EndStep can subtract it from a reading
    // corrected the same way, and the cost of the Push drops out.
    m_stepStart = Now() - m_overhead;
    m_lastStep = 0;
    Push(kProfileKindPhase, PROF_DoAStep);
}

void CProfiler::EndStep()
{
    Pop();
    m_lastStep = uint32_t(Now() - (m_overhead + m_stepStart));
    m_stepTotal += m_lastStep;
}

void CProfiler::EndFrame()
{
    // Comes before the test, so that a frame paused or disabled midway is still closed, though it
    // is not counted.
    m_inFrame = false;
    if (!g_bProfile) return;
    ++m_frames;
    const int64_t t = Now();
    const int64_t a = t - m_frameStart - m_overhead;
    m_frameTotal += a;
    if (m_stream) {
        const size_t n = m_nodes.size();
        const size_t need = m_streamWords.size() + 3 * n + 3;
        size_t cap = m_streamWords.capacity() ? m_streamWords.capacity() : kStreamStart;
        while (cap < need) cap *= 2;
        m_streamWords.reserve(cap);
        m_streamWords.push_back(uint32_t(a));
        m_streamWords.push_back(m_lastStep);
        m_streamWords.push_back(uint32_t(n));
        // With the root alone, the frame is just the three words above, the last of them 1; a
        // reader must not expect node words after it.
        if (n > 1) {
            for (SProfileNode& node : m_nodes) {
                m_streamWords.push_back(Profile_WireId(node.key));
                m_streamWords.push_back(uint32_t(node.frameTime));
                node.frameTime = 0;
                // Sibling in the upper half, first child in the lower, with -1 as 0xFFFF: sibling
                // 5 and no child give 0x0005FFFF.
                m_streamWords.push_back(uint32_t(node.sibling) << 16 | (uint32_t(node.child) & 0xFFFFu));
            }
        }
    }
    if (m_dumping && m_dumpInterval > 0) {
        // The first measured frame only starts the interval, so no report is written for it.
        if (m_lastDumpTime == 0) m_lastDumpTime = t;
        // Widened before multiplying, as an interval of 2148 seconds in microseconds would already
        // overflow an int.
        if (t - m_lastDumpTime > int64_t(m_dumpInterval) * 1000000) {
            DumpProfileData();
            m_lastDumpTime = t;
        }
    }
}

void CProfiler::Pause(bool on)
{
    m_paused = on;
    if (on) g_bProfile = false;
}

void CProfiler::Enable(bool on)
{
    m_enabled = on;
    if (!on) g_bProfile = false;
}

void CProfiler::ResetData()
{
    m_frames = 0;
    m_frameTotal = 0;
    m_stepTotal = 0;
    m_gapTotal = 0;
    // Open entries hold indices of nodes about to go. With the stack empty, their later Pops do
    // nothing.
    m_stack.clear();
    m_nodes.clear();
    m_nodes.push_back(RootNode());
    m_currentNode = 0;
    // The words name nodes that are gone now.
    m_streamWords.clear();
}

void CProfiler::Clean()
{
    if (!m_initialised) return;
    m_initialised = false;
    m_enabled = false;
    g_bProfile = false;
    // Swapping with an empty vector gives the storage back, which clear() would not. The root goes
    // too, so Init must run before the next Push.
    std::vector<SProfileEntry>().swap(m_stack);
    std::vector<SProfileNode>().swap(m_nodes);
    std::vector<uint32_t>().swap(m_streamWords);
    std::vector<std::string>().swap(m_codeNames);
    m_codeNamesBuilt = false;
    std::string().swap(m_dumpFile);
}

void CProfiler::ProfileDump()
{
    // After Clean this does nothing, so a closing report has to be asked for before it.
    if (m_initialised && m_dumping && !m_dumpFile.empty()) DumpProfileData();
}
