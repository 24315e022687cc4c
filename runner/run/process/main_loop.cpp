#include "runner/net/platform_services.h"
#include "runner/run/rooms/main_loop.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <vector>

#include "runner/audio/audio_voices.h"
#include "runner/core/debug_tag.h"
#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/profiler.h"
#include "runner/core/startup_times.h"
#include "runner/core/strings.h"
#include "runner/core/timing.h"
#include "runner/data/buffer_handles.h"
#include "runner/instance/active_walk.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/view_frame.h"
#include "runner/gfx/graphics_perf.h"
#include "runner/instance/collision.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/net/net_table.h"
#include "runner/net/steam.h"
#include "runner/instance/instance_move.h"
#include "runner/instance/walk_array.h"
#include "runner/instance/run_state.h"
#include "runner/instance/start_walk.h"
#include "runner/instance/passes.h"
#include "runner/layer/particle_systems.h"
#include "runner/layer/room_layers.h"
#include "runner/physics/physics_world.h"
#include "runner/platform/gamepad.h"
#include "runner/platform/input.h"
#include "runner/run/debugger/debug_link.h"
#include "runner/run/rooms/game_state.h"
#include "runner/run/rooms/camera_wiring.h"
#include "runner/run/game_file/command_line.h"
#include "runner/run/rooms/effect_wiring.h"
#include "runner/run/game_file/header.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_life.h"
#include "runner/run/rooms/room_draw.h"
#include "runner/run/game_file/room_order.h"
#include "runner/run/rooms/room_table.h"
#include "runner/run/game_file/run_console.h"
#include "runner/run/functions/sequence_rooms.h"
#include "runner/sequence/sequence_events.h"

int64_t g_curtime = 0;
int64_t g_lasttime = 0;
int64_t g_lastfpstime = 0;
int g_RoomSpeed = 60;
int Fps = 0;
float g_curRoomFPS = 0.0f;
int g_newfps = 0;
int64_t g_KVL_LastTime = 0;

bool g_bRoomSpeedSync = true;
bool g_ForceSleepTiming = false;
bool g_UseSleepTiming = false;
int g_SyncInterval = 1;
float g_DisplayRefresh = 60.0f;
bool g_bFramesPresented = false;

namespace {

void RealWait(int64_t us) { Timing_Wait(us, true); }
// A speed of 0 or below is repaired in the room itself.
int RunRoomSpeed()
{
    if (!Run_Room) return 60;
    if (Run_Room->m_speed <= 0) Run_Room->m_speed = 1;
    return Run_Room->m_speed;
}

bool g_resizePending = false;

// Destroys pooled objects the collector swept, checking the clock only after every 8th object;
// a list cut short keeps the rest for the next wait.
void DrainFreeLists(int64_t t0, int64_t budget)
{
    int sinceCheck = 0;
    for (int k = 0; k < OBJKIND_COUNT; ++k) {
        VXObjectBase* obj = VXObjectBase::ms_pFreeList[k];
        while (obj) {
            VXObjectBase* next = obj->m_poolNext;
            delete obj;
            obj = next;
            if (++sinceCheck == 8) {
                sinceCheck = 0;
                if (g_pfnMainLoopClock() - t0 > budget) {
                    if (obj) obj->m_poolPrev = nullptr;
                    VXObjectBase::ms_pFreeList[k] = obj;
                    return;
                }
            }
        }
        VXObjectBase::ms_pFreeList[k] = nullptr;
    }
}

// Applies the deferred lists and answers whether the step must stop for a room change.
bool Check()
{
    UpdateActiveLists();
    return New_Room != ROOM_NONE;
}

void RemoveMarked()
{
    if (Run_Room) Run_Room->RemoveMarked();
}

CCode* RoomCreationCode(int index)
{
    CRoom* source = Room_Exists(index) ? Room_Data(index) : nullptr;
    return source ? source->m_pCode : nullptr;
}

void ActOnNewRoom(bool notifyDebugger)
{
    switch (New_Room) {
    case ROOM_ABORT_GAME:
    case ROOM_END_GAME:
        Run_Running = false;
        break;
    case ROOM_LOAD_GAME:
        LoadGame();
        Command_LoadGame(Load_GameName.c_str());
        break;
    case ROOM_RESTART_GAME:
        Run_EndGame();
        // The new game's instances learn of the pads already plugged in.
        GamePadRestart();
        StartGame();
        if (Debug_TagsRaised()) Debug_AddTag(kDebugTagGame, "Game restarted");
        Debug_RestartedTarget();
        break;
    case ROOM_NONE:
        break;
    default:
        if (g_pServer) {
            const CRoom* from = Room_Exists(Current_Room) ? Room_Data(Current_Room) : nullptr;
            const CRoom* to = Room_Exists(New_Room) ? Room_Data(New_Room) : nullptr;
            Debug_AddTag(2, "Room switch from %s to %s", from && from->m_pName ? from->m_pName : "<null>",
                         to && to->m_pName ? to->m_pName : "<null>");
        }
        SwitchRoom(New_Room);
        break;
    }
}

int ChosenSpeed()
{
    if (g_isPelk) {
        double rate = g_GameTimer.GetFPS();
        return rate > 0 ? static_cast<int>(rate) : 60;
    }
    return g_pfnRoomSpeed();
}

}  // namespace

int64_t (*g_pfnMainLoopClock)() = Timing_Time;
void (*g_pfnMainLoopWait)(int64_t us) = RealWait;
int (*g_pfnRoomSpeed)() = RunRoomSpeed;

int64_t MainLoop_Budget(int speed, int64_t now, int64_t last)
{
    float budget = 1000000.0f / static_cast<float>(speed) - static_cast<float>(now - last);
    if (budget < 0) budget = 0;
    int64_t b = static_cast<int64_t>(budget);
    return std::min<int64_t>(b, 1000000);
}

int MainLoop_SwapMultiple(float refresh, int speed)
{
    float r = refresh / static_cast<float>(speed);
    float f = r - std::floor(r);
    if (std::min(f, 1.0f - f) >= 0.1f) return -1;
    int n = static_cast<int>(f > 1.0f - f ? std::ceil(r) : std::floor(r));
    return n <= 4 ? n : -1;
}

int64_t CleanUpStructs(int64_t budget)
{
    int64_t t0 = g_pfnMainLoopClock();
    DrainFreeLists(t0, budget);
    return std::max<int64_t>(0, t0 + budget - g_pfnMainLoopClock());
}

int MainLoop_Process()
{
    // The texts conversions handed out last frame are no longer held by anyone.
    NurseryReset();
    Timing_AdvanceFixedFrame();
    int64_t now = g_pfnMainLoopClock();
    g_curtime = now;
    if (now < g_lasttime) g_lasttime = now;

    bool pelkNoRate = g_isPelk && !(g_GameTimer.GetFPS() > 0);
    if (g_isPelk) g_GameTimer.Update();
    bool syncAllowed = !pelkNoRate;
    int speed = ChosenSpeed();
    g_RoomSpeed = speed;

    int64_t budget = pelkNoRate ? 0 : MainLoop_Budget(speed, now, g_lasttime);
    // The profiler's own time last frame is not the game's: the wait gives it back.
    if (g_bProfile) budget = std::max<int64_t>(0, budget - g_ProfileCodeTime);
    if (g_bRoomSpeedSync) {
        if (!g_ForceSleepTiming && !g_UseSleepTiming) {
            g_SyncInterval = g_Sync;
            // Only a presented frame waits for the display; headless, the sleep paces the game.
            int n = syncAllowed && g_bFramesPresented ? MainLoop_SwapMultiple(g_DisplayRefresh, speed) : -1;
            // A speed far above the refresh gives 0: the frame neither sleeps nor waits longer.
            if (n >= 0) {
                g_SyncInterval = std::max(g_Sync, n);
                budget = 0;
            }
        }
        int64_t wait = 0;
        if (budget > 0) {
            int64_t t0 = g_pfnMainLoopClock();
            DrainFreeLists(t0, budget);
            wait = std::max<int64_t>(0, t0 + budget - g_pfnMainLoopClock());
        }
        if (wait > 0) {
            ProfileScope profiled(kProfileKindPhase, PROF_RoomSpeedSync);
            PerfBlock timing(0xFF804040, "TimingWait");
            g_pfnMainLoopWait(wait);
        }
    }

    now = g_pfnMainLoopClock();
    g_lasttime = now;
    if (now < g_lastfpstime) g_lastfpstime = now;
    if (now / 1000000 > g_lastfpstime / 1000000) {
        Fps = g_newfps;
        g_newfps = 0;
        g_lastfpstime = now;
    }
    ++g_newfps;

    {
        // Extension threads reach buffers only between frames.
        MutexGuard bufferLock(*g_pBufferMutex);
        {
            ProfileScope profiled(kProfileKindPhase, PROF_SoundTick);
            Audio_Tick();
        }
        if (!Run_Paused) {
            // The start-up's road ends where the game's first step begins; what the first frame
            // draws and presents after it is a phase of its own.
            static bool s_firstStepTimed = false;
            if (!s_firstStepTimed) {
                s_firstStepTimed = true;
                StartupTimes_End("to the first step");
            }
            const bool profiled = g_bProfile;
            if (profiled) g_Profiler.BeginStep();
            DoAStep();
            if (profiled && g_bProfile) g_Profiler.EndStep();
            const int64_t worked = g_pfnMainLoopClock() - now;
            g_curRoomFPS = 1000000.0f / static_cast<float>(std::max<int64_t>(worked, 1));
            ActOnNewRoom(true);
        }
    }

    if (!Run_Running) return 60;
    if (g_isPelk) return static_cast<int>(g_GameTimer.GetFPS());
    return g_pfnRoomSpeed();
}

void DoAStep()
{
    int64_t now = g_pfnMainLoopClock();
    g_KVL_DeltaTime = now - g_KVL_LastTime;
    g_KVL_LastTime = now;
    // The shell framed the frame straight on GL: every state the game set goes out again.
    if (g_GraphicsInitialised) GLFrame_RestoreStates();
    // A queued load replaces the game before anything of this step sees it.
    Check_LoadGameState();
    // Every event of the step reads the input as it stood when the step began.
    PerfBlock io(0xFF00FF00, "IO&Vexo");
    IO_Start_Step();
    UpdateVexoFunctions();
    io.End();

    if (g_resizePending) {
        g_resizePending = false;
        RemoveMarked();
        Perform_Event_All(ev_draw, ev_window_resize);
        UpdateActiveLists();
        RemoveMarked();
    }

    const SStartWalkFound started = Instance_StartWalk(Run_Room);
    const bool anyPath = started.anyPath;
    const bool anyTimeline = started.anyTimeline;

    if (Run_Room && g_isPelk) Run_Room->UpdateLayers();

    PerfBlock update(0xFF0000FF, "Update");
    Sequences_PerformInstanceEvents(ev_step, ev_step_begin);
    {
        ProfileScope profiled(kProfileKindPhase, PROF_HandleStep);
        HandleStep(1);
    }
    if (Check()) return;
    ProcessNetworking();
    Steam_Process();
    if (Check()) return;  // networking and platform callbacks
    if (anyTimeline) {
        HandleTimeLine();
        if (Check()) return;
    }
    {
        ProfileScope profiled(kProfileKindPhase, PROF_HandleAlarm);
        HandleAlarm();
    }
    if (Check()) return;
    HandleKeyboard();
    if (Check()) return;
    HandleJoystick();
    if (Check()) return;
    {
        ProfileScope profiled(kProfileKindPhase, PROF_HandleMouse);
        HandleMouse();
    }
    if (Check()) return;
    Effects_StepRoom();
    Sequences_UpdateRoom();
    Sequences_PerformInstanceEvents(ev_step, ev_step_normal);
    {
        ProfileScope profiled(kProfileKindPhase, PROF_HandleStep);
        HandleStep(0);
    }
    if (Check()) return;
    // What sprites played of their sequences' messages since the last step, after its step events.
    ProcessSpriteMessageEvents();
    ResetSpriteMessageEvents();
    if (Check()) return;
    bool physics;
    {
        ProfileScope profiled(kProfileKindPhase, PROF_HandleInstanceMovement);
        physics = HandleInstanceMovement(anyPath);
    }
    if (Check()) return;
    {
        ProfileScope profiled(kProfileKindPhase, PROF_HandleOther);
        HandleOther();
    }
    if (Check()) return;
    HandleAsyncEvents();
    if (Check()) return;
    if (!physics) {
        {
            ProfileScope profiled(kProfileKindPhase, PROF_HandleCollision);
            HandleCollision();
        }
        if (Check()) return;
    }
    Sequences_PerformInstanceEvents(ev_step, ev_step_end);
    {
        ProfileScope profiled(kProfileKindPhase, PROF_HandleStep);
        HandleStep(2);
    }
    if (Check()) return;
    {
        ProfileScope profiled(kProfileKindPhase, PROF_ParticleSystem_UpdateAll);
        ParticleSystem_UpdateAll();
    }
    update.End();

    RemoveMarked();
    if (Draw_Automatic) {
        PerfBlock draw(0xFF00FFFF, "Draw");
        ProfileScope profiled(kProfileKindPhase, PROF_DrawRoom);
        Draw_Room();
        UpdateActiveLists();
    }
    {
        PerfBlock scroll(0xFF008080, "Scroll");
        if (Run_Room) Run_Room->ScrollBackground();
    }
    UpdateActiveLists();
    // The cursor sprite animates a frame a step.
    ++Cursor_Subimage;
    PerfBlock collector(0xFFFF0000, "Garbage Collector");
    DoGenerationalGC(-1);
}

// The room moves the instances between its lists, their objects' lists and their layers.
void ProcessActivateDeactiveLists()
{
    if (g_InstanceActivateDeactive.count == 0) return;
    if (Run_Room) Run_Room->UpdateActive();
    g_InstanceActivateDeactive.count = 0;
}

void ChangeInstanceTypes()
{
    for (int i = 0; i < g_InstanceChangeArray.count; ++i) {
        CInstance* inst = g_InstanceChangeArray.items[i];
        inst->RelinkObjectTypes();
        inst->i_flags &= ~INSTF_OBJECT_CHANGE;
    }
    g_InstanceChangeArray.count = 0;
}

void ChangeInstanceDepths()
{
    SInstanceList& list = g_InstanceChangeDepth;
    if (list.count == 0) return;
    if (Run_Room && g_isPelk)
        for (int i = 0; i < list.count; ++i) CLayerManager::ChangeInstanceDepth(Run_Room, list.items[i]);
    if (Run_Room) {
        for (int i = 0; i < list.count; ++i) {
            CInstance* inst = list.items[i];
            if (inst->i_flags & INSTF_DEACTIVATED) continue;
            Run_Room->RemoveActive(inst);
        }
        // AddActive walks from the tail to the first instance of depth not above its own.
        for (int i = 0; i < list.count; ++i) {
            CInstance* inst = list.items[i];
            if (inst->i_flags & INSTF_DEACTIVATED) continue;
            Run_Room->AddActive(inst);
        }
    }
    list.count = 0;
}

void UpdateActiveLists()
{
    ProfileScope profiled(kProfileKindPhase, PROF_UpdateActiveLists);
    ProcessActivateDeactiveLists();
    if (g_InstanceChangeArray.count) ChangeInstanceTypes();
    if (g_InstanceChangeDepth.count) ChangeInstanceDepths();
    if (!g_ParticleDepthChange.empty()) ParticleSystem_ChangeDepths();
}

namespace {

uint32_t FloatBits(float f) { return std::bit_cast<uint32_t>(f); }

// The marks that take a visit off the plain mover's way: forces or a path to apply before the
// move, or an instance that is not active.
constexpr uint32_t kNotPlain = INSTF_FORCES | INSTF_PATH_STATE | INSTF_DESTROYED | INSTF_DEACTIVATED;

// Whether a speed is not zero, from the raw bits: a negative zero counts as zero, as in the move's
// exact tests.
bool SpeedsSet(const CInstance* inst) { return ((FloatBits(inst->i_hspeed) | FloatBits(inst->i_vspeed)) << 1) != 0; }

// Whether the instance may do something in a visit: what the record of movers keeps.
bool MayMove(const CInstance* inst) { return (inst->i_flags & (INSTF_FORCES | INSTF_PATH_STATE)) || SpeedsSet(inst); }

// The seldom visit: friction, gravity or a path to follow first, or an instance that is not
// active, which does nothing but stays in the record while it may move. Out of line, so that the
// common visit below stays small enough for the pass's loops. The pass's own writes to the
// instance's motion are not counted as writes from elsewhere.
[[gnu::noinline]] bool VisitNotPlain(CInstance* inst, uint64_t pass)
{
    if (!MayMove(inst)) return false;
    if (!inst->IsActive()) return true;
    g_MotionPassCurrent = inst;
    if (inst->i_flags & INSTF_FORCES) inst->Adapt_Speed();
    if ((inst->i_flags & INSTF_PATH_STATE) && inst->Adapt_Path() && inst->i_createcounter <= pass)
        Perform_Event(inst, inst, ev_other, ev_end_of_path);
    if (inst->i_hspeed != 0.0f || inst->i_vspeed != 0.0f)
        Instance_MoveTo(inst, inst->i_x + inst->i_hspeed, inst->i_y + inst->i_vspeed);
    g_MotionPassCurrent = nullptr;
    return MayMove(inst);
}

// A plain mover, active with speeds and nothing else (the flags tell it), goes straight to the
// move. Answers whether the instance may move after the visit (MayMove): only the seldom visit
// can change that, as a move with speeds only writes no speed. `walk` is g_PreviousWalk.
[[gnu::always_inline]] inline bool MoveInstance(CInstance* inst, uint64_t pass, uint32_t walk)
{
    if (inst->i_flags & kNotPlain) [[unlikely]]
        return VisitNotPlain(inst, pass);
    return Instance_MoveBySpeeds(inst, walk);
}

// The marks that make the order of the pass's visits seen (see g_MoveOrderWrites).
constexpr uint32_t kOrderSeen = INSTF_PATH_STATE | INSTF_COLLIDES;

// What the motion pass found when it last looked at every instance of the room's active list:
// the places in the list's copy of those that may move (active or not), movers[moverFirst ..
// moverFirst + moverCount) in the list's order. It holds while the list stands as copied and no
// write that may set an instance moving has happened since (g_MotionWrites); the pass then visits
// only those, and the instances between them, which would have done nothing, are not even read.
// Both lists are plain arrays with a count; past the count, WALK_AHEAD entries name the copy's
// empty entry after its last, so that the walk over the movers fetches ahead without a test.
//
// Apart from it, whether that look found the list free of the marks that make the order of the
// visits seen: while the list stands and no such mark was made since (g_MoveOrderWrites), no
// visit runs code or marks anything but its own instance, and the pass goes from the list's end
// to its start. The step walk just before went from start to end, so the instances it met last
// are still in the nearer caches, where the pass's first visits find them; and those the pass
// meets last are where the next frame's step walk begins.
struct SMotionRecord {
    WalkArray<uint32_t> movers;
    size_t moverFirst = 0;
    size_t moverCount = 0;
    WalkArray<uint32_t> found;  // filled by the running pass
    const SRoomInstances* room = nullptr;
    uint64_t listVersion = ~uint64_t(0);
    uint64_t writes = ~uint64_t(0);

    const SRoomInstances* orderRoom = nullptr;
    uint64_t orderListVersion = ~uint64_t(0);
    uint64_t orderWrites = ~uint64_t(0);
    bool orderFree = false;

    // Whether the backward pass over every place notes the movers it finds: not while what such
    // passes noted was written over before each next one (a step that turns movers round every
    // frame), as the notes then cost stores nobody reads; again now and then, to see whether it
    // still is.
    static constexpr uint32_t kOverwrittenAtMost = 4;
    static constexpr uint32_t kNoteAgainEvery = 16;
    uint32_t overwritten = 0;  // such notes in a row written over before the next pass
    uint32_t sinceNoted = 0;
    bool keptFromEvery = false;  // the last pass kept what it noted going over every place
};
SMotionRecord s_motion;

// The pass from the list's end to its start (see SMotionRecord), over every place or over the
// movers' places only. Fills found from its end down, so that it stays in the list's order, and
// answers where its first entry is.
template <bool kMoversOnly, bool kNote = true>
size_t MoveBackward(CInstance* const* items, const uint32_t* movers, size_t count, uint32_t* found, size_t n,
                    uint64_t pass)
{
    size_t first = n;
    // No visit here runs code, so none starts a walk.
    const uint32_t walk = g_PreviousWalk;
    auto visit = [&](size_t k) {
        const size_t at = kMoversOnly ? movers[k] : k;
        const bool mayMove = MoveInstance(items[at], pass, walk);
        if constexpr (kNote)
            if (mayMove) found[--first] = static_cast<uint32_t>(at);
    };
    size_t k = count;
    if constexpr (kMoversOnly) {
        for (; k > WALK_AHEAD; --k) {
            WalkFetch(items[movers[k - 1 - WALK_AHEAD]]);
            visit(k - 1);
        }
        for (; k > 0; --k) visit(k - 1);
    } else {
        // The copy's empty entries before its first make the fetch ahead need no test.
        CInstance* const* const ahead = items - WALK_AHEAD;
        if (k > 0) {
            size_t at = k - 1;
            do {
                WalkFetch(ahead[at]);
                visit(at);
            } while (at-- != 0);
        }
    }
    return first;
}

}  // namespace

bool HandleInstanceMovement(bool anyPath)
{
    const uint64_t version = g_ActiveListVersion;
    if (!Run_Room) return false;
    // A room with a world moves its instances by the world's step, which raises the collision
    // events of its bodies itself.
    if (CPhysicsWorld* world = Run_Room->m_pPhysics) {
        ++CInstance::ms_CurrentCreateCounter;
        ProfileScope profiled(kProfileKindPhase, PROF_PhysicsWorldUpdate);
        world->Update(g_isPelk ? int(g_GameTimer.GetFPS()) : Run_Room->m_speed, anyPath);
        return true;
    }
    uint64_t c = CInstance::ms_CurrentCreateCounter++;
    SMotionRecord& rec = s_motion;
    const uint64_t writes = g_MotionWrites;
    const uint64_t orderWrites = g_MoveOrderWrites;
    const bool recorded = rec.room == Run_Room && rec.writes == writes && rec.listVersion == version;
    if (rec.keptFromEvery && rec.room == Run_Room && rec.listVersion == version)
        rec.overwritten = recorded ? 0 : rec.overwritten + 1;
    rec.keptFromEvery = false;
    const bool backward =
        rec.orderFree && rec.orderRoom == Run_Room && rec.orderListVersion == version && rec.orderWrites == orderWrites;
    rec.listVersion = ~uint64_t(0);  // until this pass ends as it should
    if (!Run_Room->m_Active.head) return false;
    const SListCopy<CInstance*> list = ActiveListInOrder(Run_Room);
    CInstance* const* items = list.items;
    const size_t n = list.count;
    if (rec.found.size() < n + WALK_AHEAD) rec.found.resize(n + WALK_AHEAD);
    uint32_t* const found = rec.found.data();
    auto keep = [&](size_t first, size_t count) {
        std::fill_n(found + first + count, WALK_AHEAD, static_cast<uint32_t>(n));
        std::swap(rec.movers, rec.found);
        rec.moverFirst = first;
        rec.moverCount = count;
        rec.room = Run_Room;
        rec.writes = writes;
        rec.listVersion = version;
    };
    if (backward) {
        // No visit runs code, so neither the list nor any motion or mark changes under the pass.
        if (recorded) {
            const size_t first =
                MoveBackward<true>(items, rec.movers.data() + rec.moverFirst, rec.moverCount, found, n, c);
            if (g_MotionWrites == writes) keep(first, n - first);
            return false;
        }
        const bool note =
            rec.overwritten < SMotionRecord::kOverwrittenAtMost || ++rec.sinceNoted >= SMotionRecord::kNoteAgainEvery;
        if (!note) {
            MoveBackward<false, false>(items, nullptr, n, found, n, c);
            return false;
        }
        rec.sinceNoted = 0;
        const size_t first = MoveBackward<false>(items, nullptr, n, found, n, c);
        if (g_MotionWrites == writes) {
            keep(first, n - first);
            rec.keptFromEvery = true;
        }
        return false;
    }
    size_t foundCount = 0;
    // A visit that changes the list: the rest goes along the list itself (see active_walk.h), and
    // the next pass looks at every instance again.
    auto alongTheList = [&](CInstance* next) {
        while (next) {
            CInstance* inst = next;
            next = inst->i_activenext;
            MoveInstance(inst, c, g_PreviousWalk);
        }
    };
    size_t from = 0;  // where the visits of every instance begin
    if (recorded) {
        const uint32_t* const movers = rec.movers.data() + rec.moverFirst;
        const size_t m = rec.moverCount;
        from = n;
        for (size_t k = 0; k < m; ++k) {
            WalkFetch(items[movers[k + WALK_AHEAD]]);
            const uint32_t at = movers[k];
            CInstance* inst = items[at];
            CInstance* next = items[at + 1];
            found[foundCount] = at;
            foundCount += MoveInstance(inst, c, g_PreviousWalk);
            if (g_ActiveListVersion != version) [[unlikely]] {
                alongTheList(next);
                return false;
            }
            // A visit wrote another instance's motion: from the next place on, every instance is
            // looked at, as the record may no longer say which ones move.
            if (g_MotionWrites != writes) [[unlikely]] {
                from = at + 1;
                break;
            }
        }
    }
    // Only a look at every instance tells whether the list is free of the marks.
    uint32_t marks = 0;
    for (size_t i = from; i < n; ++i) {
        WalkFetch(items[i + WALK_AHEAD]);
        CInstance* inst = items[i];
        CInstance* next = items[i + 1];
        marks |= inst->i_flags;
        found[foundCount] = static_cast<uint32_t>(i);
        foundCount += MoveInstance(inst, c, g_PreviousWalk);
        if (g_ActiveListVersion != version) [[unlikely]] {
            alongTheList(next);
            return false;
        }
    }
    // What was found holds for the next pass unless a visit wrote the motion of an instance it
    // had passed or passed over.
    if (g_MotionWrites == writes) keep(0, foundCount);
    // The look at the marks holds as long as the counters it was made under, whatever passes come
    // between.
    if (from == 0 && g_MoveOrderWrites == orderWrites) {
        rec.orderRoom = Run_Room;
        rec.orderListVersion = version;
        rec.orderWrites = orderWrites;
        rec.orderFree = (marks & kOrderSeen) == 0;
    }
    return false;
}

void MainLoop_Init()
{
    // A dump file switches the profiler on; without one only a debugger does.
    g_Profiler.Init(g_pProfileDumpFile.c_str(), g_pProfileDumpFile.empty() ? 0 : g_ProfileDumpInterval);
    g_lasttime = g_pfnMainLoopClock();
    Fps = 0;
    g_newfps = 0;
    g_lastfpstime = g_lasttime;
    Run_ReleaseOutput("**********************************.\n");
    Run_ReleaseOutput("Entering main loop.\n");
    Run_ReleaseOutput("**********************************.\n");
    g_KVL_LastTime = g_pfnMainLoopClock();
}

void Run_Start()
{
    if (!Run_Running) {
        Run_Running = true;
        StartGame();
    }
    Run_Paused = false;
    MainLoop_Init();
}

void Run_Pause() { Run_Paused = true; }

void Run_Step()
{
    if (Run_Running && Run_Paused) SingleStep();
}

void SingleStep()
{
    DoAStep();
    ActOnNewRoom(false);
}

void Run_ResizeEvent(int, int) { g_resizePending = true; }

void MainLoop_InstallHooks()
{
    g_RoomLife.updateActiveLists = UpdateActiveLists;
    g_RoomLife.removeMarked = RemoveMarked;
    g_RoomLife.creationCode = RoomCreationCode;
    // A game starts with no key or button held from before.
    g_RoomLife.clearInput = IO_Clear;
}

void INITIALIZE_Main()
{
    g_InstanceChangeArray.count = 0;
    g_InstanceChangeDepth.count = 0;
}

void FINALIZE_Run_Main()
{
    RoomLife_DestroyCarried();
    g_InstanceChangeArray.Free();
    g_InstanceChangeDepth.Free();
    g_InstanceActivateDeactive.Free();
}
