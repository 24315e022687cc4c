// The debug built-ins: the overlay switch, debug commands with their resource report, the call
// stack of compiled code, the extension options of options.ini, and the native window handles.
#include <cstring>
#include <string>

#include "runner/builtins/misc_builtins.h"
#include "runner/builtins/misc_internal.h"
#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/debug_tag.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/memory_log.h"
#include "runner/core/object_base.h"
#include "runner/core/stack_trace.h"
#include "runner/core/statics.h"
#include "runner/core/strings.h"
#include "runner/data/buffer_handles.h"
#include "runner/data/ds_handles.h"
#include "runner/data/ini_file.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/graphics_perf.h"
#include "runner/gfx/surface.h"
#include "runner/instance/path_table.h"
#include "runner/instance/room_instances.h"
#include "runner/instance/run_state.h"
#include "runner/layer/particle_systems.h"
#include "runner/platform/main_window.h"

// This flag and the three below are switched by the commands of F_DebugEvent.
bool g_fVMDebug = false;
bool g_fJSIgnoreBadRefs = false;
bool g_OutputDebugOutput = false;
bool g_ForceBreakOnError = false;
// Counting hooks for rooms and motion grids. While one is null, its count is reported as 0.
int (*g_pfnCountRooms)() = nullptr;
int (*g_pfnCountMPGrids)(int* maxIndex) = nullptr;

using Function_Data_Structures::thegrids;
using Function_Data_Structures::theprio;
using Function_Data_Structures::thequeues;
using Function_Data_Structures::thestacks;

namespace {

// One bit of the display flags, used as a mask.
constexpr uint32_t OVERLAY_DEBUG = 2;

// Case matters, and text after the prefix is ignored: "VMTraceOn now" still matches "VMTraceOn".
bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// Sends the count to both the console and the report, and the maximum to the report alone. line is
// a format string and must hold exactly one %d.
void CountInto(VXObjectBase* report, const char* line, const char* countKey, const char* maxKey, int count, int max)
{
    dbg_csol->Output(line, count);
    report->Add(countKey, count, 0);
    report->Add(maxKey, max, 0);
}

// The data structure tables, motion grids and buffers go to the console and into the report; the
// other resources are printed to the console alone.
void ResourceCounts(VXObjectBase* report)
{
    dbg_csol->Output("Resource Counts\n");
    CountInto(report, "DS Lists: %d\n", "listCount", "listMaxIndex", DS_TableCount(thelists), thelists.used);
    CountInto(report, "DS Maps: %d\n", "mapCount", "mapMaxIndex", DS_TableCount(themaps), themaps.used);
    CountInto(report, "DS Queues: %d\n", "queueCount", "queueMaxIndex", DS_TableCount(thequeues), thequeues.used);
    CountInto(report, "DS Grids: %d\n", "gridCount", "gridMaxIndex", DS_TableCount(thegrids), thegrids.used);
    CountInto(report, "DS Priority: %d\n", "priorityCount", "priorityMaxIndex", DS_TableCount(theprio), theprio.used);
    CountInto(report, "DS Stacks: %d\n", "stackCount", "stackMaxIndex", DS_TableCount(thestacks), thestacks.used);
    // Stays 0 when no hook is set, so the report then shows both the count and the maximum as 0.
    int mpMax = 0;
    int mpCount = g_pfnCountMPGrids ? g_pfnCountMPGrids(&mpMax) : 0;
    CountInto(report, "MP Grids: %d\n", "mpGridCount", "mpGridMaxIndex", mpCount, mpMax);
    // There may be no current room, and then the line is left out rather than printed as 0.
    if (g_pRunInstances) dbg_csol->Output("Instances: %d\n", g_pRunInstances->m_Active.count);
    // Tables whose modules keep no count yet report none.
    dbg_csol->Output("Sprites: %d\n", CountSprites());
    dbg_csol->Output("Surfaces: %d\n", GR_Surface_Count());
    dbg_csol->Output("Paths: %d\n", CountPaths());
    // Filled by CountBuffers through the pointer, so the call has to come before the report line
    // that uses it.
    int bufferSlots = 0;
    int buffers = CountBuffers(&bufferSlots);
    dbg_csol->Output("Buffers: %d\n", buffers);
    report->Add("bufferCount", buffers, 0);
    report->Add("bufferMaxIndex", bufferSlots, 0);
    dbg_csol->Output("Fonts: %d\n", 0);
    dbg_csol->Output("Rooms: %d\n", g_pfnCountRooms ? g_pfnCountRooms() : 0);
    dbg_csol->Output("Timelines: %d\n", 0);
    dbg_csol->Output("Audio Emitters: %d\n", 0);
    dbg_csol->Output("Particle Systems: %d\n", CountParticleSystems());
    dbg_csol->Output("Particle Types: %d\n", CountParticleTypes());
    dbg_csol->Output("Particle Emitters: %d\n", g_ActiveParticleEmitters);
}

}  // namespace

MISC_BUILTIN(F_ShowDebugOverlay)
{
    // Sets or clears the overlay's own bit and keeps the other display flags as they were.
    if (VXGetBool(args, 0)) GraphicsPerf::ms_DisplayFlags |= OVERLAY_DEBUG;
    else GraphicsPerf::ms_DisplayFlags &= ~OVERLAY_DEBUG;
}

// Runs a command given as text and returns a new object as its report. DumpMemory and
// ResourceCounts put values in it; for other texts, unknown ones included, nothing is added.
// Commands are matched by prefix in order, so a new name that begins with an existing one has to
// be tested before it, or the shorter one will take it.
MISC_BUILTIN(F_DebugEvent)
{
    const char* command = VXGetString(args, 0);
    // The text goes through "%s" so that percent signs in it are not read as formats; the tag
    // message at the end does the same.
    memLogEvent("%s", command);
    FREE_RValue(&result);
    VXSetInstance(&result);
    VXObjectBase* report = result.pObj;
    // Only the first command whose name the text begins with acts.
    if (StartsWith(command, "DumpMemory")) {
        // Read once, so the report and the console line show the same figure.
        long long total = MemoryManager::m_Total;
        report->Add("totalUsed", total, 0);
        rel_csol->Output("Total memory used = %lld(0x%08llx) bytes\n", total, total);
    } else if (StartsWith(command, "CheckGLError")) {
    } else if (StartsWith(command, "VMTraceOn")) {
        g_fVMDebug = true;
    } else if (StartsWith(command, "VMTraceOff")) {
        g_fVMDebug = false;
    } else if (StartsWith(command, "VMBadRefsIgnore")) {
        g_fJSIgnoreBadRefs = true;
    } else if (StartsWith(command, "VMBadRefsCrash")) {
        g_fJSIgnoreBadRefs = false;
    } else if (StartsWith(command, "MultithreadGCOn")) {
        g_TargetMultithreadedGC = true;
    } else if (StartsWith(command, "MultithreadGCOff")) {
        g_TargetMultithreadedGC = false;
    } else if (StartsWith(command, "OutputDebugOn")) {
        g_OutputDebugOutput = true;
    } else if (StartsWith(command, "OutputDebugOff")) {
        g_OutputDebugOutput = false;
    } else if (StartsWith(command, "BreakOnError")) {
        g_ForceBreakOnError = true;
    } else if (StartsWith(command, "ResourceCounts")) {
        ResourceCounts(report);
    }
    // Tags are raised for every command text, whether or not it matched a name above.
    if (command && Debug_TagsRaised()) Debug_RaiseTag(kDebugTagMessage, "%s", command);
}

// Returns an array with one text per stack frame, from the head of the list on, followed by a real
// 0. With 3 frames and a depth of 2 it holds two texts and the 0; with no frames or a depth of 0,
// just the 0.
MISC_BUILTIN(F_VMGetCallStack)
{
    // Without an argument at most 100 frames are shown; a negative depth counts as 0.
    int depth = argc > 0 ? VXGetInt32(args, 0) : 100;
    if (depth < 0) depth = 0;
    int frames = 0;
    // The list has no stored length, so it is walked once to count and again below to build the
    // texts.
    for (SVXStackTrace* f = SVXStackTrace::s_pStart; f; f = f->pNext) ++frames;
    int shown = frames < depth ? frames : depth;

    FREE_RValue(&result);
    RefDynamicArrayOfRValue* stack = ARRAY_RefAlloc();
    stack->m_owner = g_CurrentArrayOwner;
    result = MakeUndefined();
    // The array pointer and the kind are set by hand; result has to be an array before
    // SET_RValue_Array gets it.
    result.pRefArray = stack;
    result.kind = VALUE_ARRAY;
    // The writes below run with the array's own owner as the current one, and the saved owner is
    // put back at the end. An early return added between would have to restore it too.
    int64_t savedOwner = g_CurrentArrayOwner;
    g_CurrentArrayOwner = stack->m_owner;
    // The element after the frames stays the real 0 the array is made with.
    RValue zero = MakeReal(0);
    // The highest index is written first, and the frames then fill the places below it.
    SET_RValue_Array(&result, &zero, nullptr, shown);
    SVXStackTrace* f = SVXStackTrace::s_pStart;
    for (int i = 0; i < shown; ++i, f = f->pNext) {
        std::string text = f->pName ? f->pName : "";
        if (f->line >= 0) text += ":" + std::to_string(f->line + 1);
        RValue entry = MakeUndefined();
        VXCreateString(&entry, text.c_str());
        SET_RValue_Array(&result, &entry, nullptr, i);
        // Each round makes a new string in entry, so it is released before the next.
        FREE_RValue(&entry);
    }
    g_CurrentArrayOwner = savedOwner;
}

// Looks up an option in the section named after the extension. The result is replaced before the
// checks, so the error paths do not leave the caller's old value in it.
MISC_BUILTIN(F_ExtensionGetString)
{
    FREE_RValue(&result);
    result = MakeUndefined();
    VXCreateString(&result, static_cast<const char*>(nullptr));
    if (argc != 2) {
        VXError("extension_get_string() - should be passed two parameters");
        return;
    }
    const char* extension = VXGetString(args, 0);
    const char* option = VXGetString(args, 1);
    // The null test comes first, so a game without options ends in the same error as an extension
    // without a section.
    if (!g_pGameINI || !g_pGameINI->GetSection(extension)) {
        VXError("extension_get_string() - Extension not found, extension name not listed with options");
        return;
    }
    FREE_RValue(&result);
    VXCreateString(&result, g_pGameINI->ReadString(extension, option, "<none>"));
}

namespace {

// Wraps a native address as a pointer value. Only the address is stored; the object behind it is
// not copied.
void ReturnPointer(RValue& result, void* p)
{
    FREE_RValue(&result);
    result = MakeUndefined();
    result.ptr = p;
    result.kind = VALUE_PTR;
}

}  // namespace

MISC_BUILTIN(F_WindowHandle) { ReturnPointer(result, GetWindow()); }
// What comes back is the OpenGL context, not a Direct3D device.
MISC_BUILTIN(F_WindowD3DDevice) { ReturnPointer(result, GetOglContext()); }
