// The update loop of the bench, as compiled game code: every form but kvl (update_loop_kvl.cpp)
// reads and writes its instance through the variable interface compiled code calls (built-in x, y, hspeed, vspeed and the
// instance variables vx, vy by id). obj_clock times the frames from its begin step and prints one
// line; the form is the object the room places, the frame count comes from UPDATE_LOOP_FRAMES.
// Besides the mean over all frames it prints the median of ten equal runs of frames.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <ctime>

#include "runner/builtins/variable_access.h"
#include "runner/core/array.h"
#include "runner/core/conversions.h"
#include "runner/core/code_call.h"
#include "runner/core/startup_times.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/instance/event_row.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/run/game_file/compiled_tables.h"
#include "game_ids.h"

extern SKVLFuncRef* g_Funcs[];
extern SKVLVar* const g_Vars[];

namespace {

const char* const kFormNames[] = {"clock", "empty", "vars", "motion", "gravity", "bytecode", "kvl"};

// The main thread's CPU time, where the step runs: the software rasteriser's own threads, which
// present every frame, are not the loop's cost.
double CpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The wall clock, in seconds on the clock the bench read when it started the game.
double WallSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// When the bench started the game (UPDATE_LOOP_EXEC_NS), or a negative figure when not told.
double ExecSeconds()
{
    const char* text = std::getenv("UPDATE_LOOP_EXEC_NS");
    return text ? double(std::atoll(text)) * 1e-9 : -1;
}

double g_gameStart = 0, g_gameStartWall = 0;
double g_firstStep = 0, g_firstStepWall = 0;
double g_timedFrom = 0;
int g_frame = 0;

// The timed frames in ten runs of equal length: on a shared machine a burst of another guest's
// work lands in one of them, so the median run tells the loop's cost where the mean may not.
constexpr int kSpans = 10;
double g_spanSeconds[kSpans];
double g_spanFrom = 0;
int g_span = 0;
uint32_t g_seed = 1;

// The random kick of the gravity form: a small generator of its own, so the figure is the loop's.
double Random01()
{
    g_seed ^= g_seed << 13;
    g_seed ^= g_seed >> 17;
    g_seed ^= g_seed << 5;
    return double(g_seed) / 4294967296.0;
}

// The id of variable v as compiled code has it: the game's own variables keep the ids the tables
// give them, so those are constants where the code names them; a built-in's is read from the
// tables, where the load put it.
[[gnu::always_inline]] inline int Var(int v)
{
    return var::ids[v] >= KVL_GAME_VARIABLE_BASE ? var::ids[v] : g_Vars[v]->id;
}

// Generated code writes each access out where it stands, so these are always inline too. A
// built-in float field named where the code is compiled (game_ids.h's FieldBeforeLoad) is
// reached as the field, and the general form by the id is out of line, as generated code would
// place it. Self is tested once where the step begins, as generated code tests an instance passed
// in (the helper layer's kvl::Self): whether it is an instance whose fields are read in place.
struct Me {
    CInstance* inst;
    bool inPlace;
};
[[gnu::always_inline]] inline Me MeOf(CInstance* self) { return Me{self, Variable_FieldsInPlace(self)}; }

// The number a read gives, wherever the inline paths do not serve: the general read, the
// conversion and the release all out of line, so that what the step keeps across the call is
// only what it computes.
[[gnu::cold, gnu::noinline]] double GetByRow(CInstance* self, int v)
{
    RValue r = MakeUnset();
    Variable_GetValue_Direct(self, Var(v), ARRAY_INDEX_NO_INDEX, &r, false, false);
    double d = REAL_RValue_Ex(&r);
    FREE_RValue(&r);
    return d;
}

[[gnu::cold, gnu::noinline]] void SetByRow(CInstance* self, int v, double value)
{
    RValue r = MakeReal(value);
    Variable_SetValue_Direct(self, Var(v), ARRAY_INDEX_NO_INDEX, &r);
}

// What the inline paths answer true for is a plain real, so its number is read with no test.
[[gnu::always_inline]] inline double Get(Me me, int v)
{
    RValue r;
    const int field = var::FieldBeforeLoad(var::Name(v));
    if (me.inPlace ? (field >= 0 ? (r = Variable_GetInstanceField(me.inst, field), true)
                                 : Variable_GetInstanceValue_InPlace(me.inst, Var(v), ARRAY_INDEX_NO_INDEX, &r))
                   : field < 0 && Variable_GetValue_InPlace(me.inst, Var(v), ARRAY_INDEX_NO_INDEX, &r)) [[likely]]
        return r.val;
    return GetByRow(me.inst, v);
}

[[gnu::always_inline]] inline void Set(Me me, int v, double value)
{
    const RValue r = MakeReal(value);
    const int field = var::FieldBeforeLoad(var::Name(v));
    if (me.inPlace ? (field >= 0 ? Variable_SetInstanceField_InPlace(me.inst, field, r)
                                 : Variable_SetInstanceValue_InPlace(me.inst, Var(v), ARRAY_INDEX_NO_INDEX, r))
                   : field < 0 && Variable_SetValue_InPlace(me.inst, Var(v), ARRAY_INDEX_NO_INDEX, r)) [[likely]]
        return;
    SetByRow(me.inst, v, value);
}

void Print(CInstance* self, const char* text)
{
    RValue arg = MakeUndefined();
    VXCreateString(&arg, text);
    RValue* argv[1] = {&arg};
    RValue result = MakeUndefined();
    VXKVL_CallLegacyFunction(self, self, &result, 1, g_Funcs[fn::show_debug_message]->index, argv);
    FREE_RValue(&arg);
    FREE_RValue(&result);
}

void GameEnd(CInstance* self)
{
    RValue result = MakeUndefined();
    VXKVL_CallLegacyFunction(self, self, &result, 0, g_Funcs[fn::game_end]->index, nullptr);
    FREE_RValue(&result);
}

void CallWithNumber(CInstance* self, int fn, double number)
{
    RValue arg = MakeReal(number);
    RValue* argv[1] = {&arg};
    RValue result = MakeUndefined();
    VXKVL_CallLegacyFunction(self, self, &result, 1, g_Funcs[fn]->index, argv);
    FREE_RValue(&result);
}

// The loop is the step: the room's drawing is the sprite scene's bench, so it is switched off.
void NoRoomDrawing(CInstance* self) { CallWithNumber(self, fn::draw_enable_drawevent, 0); }

// Headless runs start with the collector off; a game runs with it, so the figure includes it
// unless UPDATE_LOOP_NO_COLLECTOR asks for the loop alone.
void CollectorAsAGameRuns(CInstance* self)
{
    if (!std::getenv("UPDATE_LOOP_NO_COLLECTOR")) CallWithNumber(self, fn::gc_enable, 1);
}

int Frames()
{
    const char* text = std::getenv("UPDATE_LOOP_FRAMES");
    int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 1000;
}

}  // namespace

RValue& kvl_GlobalScript_start(CInstance*, CInstance*, RValue& result, int, RValue**)
{
    g_gameStart = CpuSeconds();
    g_gameStartWall = WallSeconds();
    return result;
}

void kvl_Object_obj_clock_Step_1(CInstance* self, CInstance*)
{
    double now = CpuSeconds();
    const int frames = Frames();
    if (g_frame == 0) {
        NoRoomDrawing(self);
        CollectorAsAGameRuns(self);
        g_firstStep = now;
        g_firstStepWall = WallSeconds();
        g_timedFrom = now;
        g_spanFrom = now;
    } else if (g_span < kSpans && g_frame == (g_span + 1) * (frames / kSpans)) {
        g_spanSeconds[g_span++] = now - g_spanFrom;
        g_spanFrom = now;
    }
    if (g_frame++ < frames) return;
    int form = obj::obj_empty, count = 0;
    for (int o = obj::obj_empty; o <= obj::obj_kvl; ++o) {
        int n = Object_Lookup(o)->m_Instances.count;
        if (n > count) form = o, count = n;
    }
    // Fewer frames than spans leave no span to tell: the median is then the mean.
    double median = (now - g_timedFrom) / frames;
    if (g_span == kSpans) {
        std::sort(g_spanSeconds, g_spanSeconds + kSpans);
        median = (g_spanSeconds[kSpans / 2 - 1] + g_spanSeconds[kSpans / 2]) / 2 / (frames / kSpans);
    }
    const double exec = ExecSeconds();
    char line[400];
    std::snprintf(line, sizeof line,
                  "update_loop form=%s instances=%d frames=%d ns_per_instance_frame=%.2f median_span_ns=%.2f "
                  "start_to_first_step_ms=%.1f room_start_ms=%.1f start_wall_ms=%.1f room_start_wall_ms=%.1f",
                  kFormNames[form], count, frames, (now - g_timedFrom) * 1e9 / (double(count) * frames),
                  median * 1e9 / count, g_firstStep * 1e3, (g_firstStep - g_gameStart) * 1e3,
                  exec < 0 ? -1.0 : (g_firstStepWall - exec) * 1e3, (g_firstStepWall - g_gameStartWall) * 1e3);
    // Where the start-up went: each phase's wall and CPU ms, the first frame's among them.
    Print(self, (std::string(line) + " phases=" + StartupTimes_Line()).c_str());
    GameEnd(self);
}

void kvl_Object_obj_empty_Step_0(CInstance*, CInstance*) {}

void kvl_Object_obj_vars_Create_0(CInstance* self, CInstance*)
{
    const Me me = MeOf(self);
    Set(me, var::vx, Random01() * 4 - 2);
    Set(me, var::vy, Random01() * 4 - 2);
}

// The step is written out twice, as generated code places an event's body: in the event function,
// for an instance passed in, and in the row the held walk calls (SEventRowLink), where every
// entry is a live instance and only the fields' marks are tested.
[[gnu::always_inline]] inline void VarsStep(const Me me)
{
    double x = Get(me, var::x) + Get(me, var::vx);
    double y = Get(me, var::y) + Get(me, var::vy);
    Set(me, var::x, x);
    Set(me, var::y, y);
    if (x < 0 || x > 800) Set(me, var::vx, -Get(me, var::vx));
    if (y < 0 || y > 600) Set(me, var::vy, -Get(me, var::vy));
}

void kvl_Object_obj_vars_Step_0(CInstance* self, CInstance*) { VarsStep(MeOf(self)); }

[[gnu::always_inline]] inline void VarsStepInRow(CInstance* inst)
{
    VarsStep(Me{inst, Variable_InstanceFieldsInPlace()});
}
const SEventRowLink kVarsStepRow(&kvl_Object_obj_vars_Step_0, &Event_CompiledRow<&VarsStepInRow>);

void kvl_Object_obj_motion_Create_0(CInstance* self, CInstance*)
{
    const Me me = MeOf(self);
    Set(me, var::hspeed, Random01() * 4 - 2);
    Set(me, var::vspeed, Random01() * 4 - 2);
}

// The motion pass moves the instance; the step only turns it round at the edges.
void kvl_Object_obj_motion_Step_0(CInstance* self, CInstance*)
{
    const Me me = MeOf(self);
    double x = Get(me, var::x), y = Get(me, var::y);
    if (x < 0 || x > 800) Set(me, var::hspeed, -Get(me, var::hspeed));
    if (y < 0 || y > 600) Set(me, var::vspeed, -Get(me, var::vspeed));
}

void kvl_Object_obj_gravity_Create_0(CInstance* self, CInstance*)
{
    const Me me = MeOf(self);
    Set(me, var::vx, Random01() * 4 - 2);
    Set(me, var::vy, Random01() * 4 - 2);
}

void kvl_Object_obj_gravity_Step_0(CInstance* self, CInstance*)
{
    const Me me = MeOf(self);
    double x = Get(me, var::x) + Get(me, var::vx);
    double y = Get(me, var::y) + Get(me, var::vy);
    double vy = Get(me, var::vy) + 0.5;
    Set(me, var::vy, vy);
    if (x > 800) {
        Set(me, var::vx, -Get(me, var::vx));
        x = 800;
    } else if (x < 0) {
        Set(me, var::vx, -Get(me, var::vx));
        x = 0;
    }
    if (y > 600) {
        vy = vy * -0.85;
        y = 600;
        if (Random01() > 0.5) vy -= Random01() * 6;
        Set(me, var::vy, vy);
    } else if (y < 0) {
        Set(me, var::vy, 0);
        y = 0;
    }
    Set(me, var::x, x);
    Set(me, var::y, y);
}
