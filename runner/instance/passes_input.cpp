// Keyboard and mouse passes over the input state of the step.
#include <cstdint>
#include <cstring>
#include <vector>

#include "runner/core/timing.h"
#include "runner/data/ds_handles.h"
#include "runner/data/map.h"
#include "runner/instance/active_walk.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"
#include "runner/instance/object.h"
#include "runner/instance/object_lists.h"
#include "runner/instance/passes.h"
#include "runner/platform/gestures.h"
#include "runner/platform/input.h"

namespace {

// Turns the step's key, button, wheel and pointer state into events, and serves the gesture layer
// through installed hooks. Key events and global mouse events go to every listed instance, while
// button, enter and leave events also test the instance's shape against the pointer. HandleMouse
// stores that pointer position in these two variables before any button or enter test reads it, so
// those handlers depend on it having run first. Each walk compares creation counters with a pass
// value, which keeps instances made by the events out of the same pass.
float g_passMouseX = 0.0f, g_passMouseY = 0.0f;

bool AnyGestureEvent()
{
    for (int s = 0; s < OBJ_LIST_SUBTYPES; ++s)
        if (obj_numb_event[ev_gesture][s] > 0) return true;
    return false;
}

template <class F>
void ForEachInstanceOf(int type, int subtype, F&& f)
{
    for (int n = 0; n < obj_numb_event[type][subtype]; ++n) {
        CObjectKV* obj = Object_Lookup(obj_has_event[type][subtype].items[n]);
        if (!obj) continue;
        for (SInstanceNode* node = obj->m_Instances.head; node;) {
            SInstanceNode* next = node->next;
            if (node->inst) f(node->inst);
            node = next;
        }
    }
}

constexpr int kHeldSubtype[3] = {0, 1, 2};  // left, right, middle button
constexpr int kGlobalHeld[3] = {50, 51, 52};
constexpr int kPressedSubtype[3] = {4, 5, 6};
constexpr int kGlobalPressed[3] = {53, 54, 55};
constexpr int kReleasedSubtype[3] = {7, 8, 9};
constexpr int kGlobalReleased[3] = {56, 57, 58};
constexpr int kNoButton = 3, kGlobalPress = 12, kGlobalRelease = 13;
constexpr int kMouseEnter = 10, kMouseLeave = 11, kWheelUp = 60, kWheelDown = 61;

void HeldButtons()
{
    bool any = false;
    // A button pressed this step counts as held even if it is no longer down, so a quick click
    // still raises the held events once.
    for (int b = 0; b < 3; ++b)
        if (IO_Button_Down(b + 1, 0) || IO_Button_Pressed(b + 1, 0)) {
            any = true;
            HandleButton(kHeldSubtype[b]);
            HandleMouseGlobal(kGlobalHeld[b]);
        }
    if (!any) HandleButton(kNoButton);
}

}  // namespace

void HandleKey(int key) { Pass_RaiseForList(ev_keyboard, key); }
void HandleKeyPress(int key) { Pass_RaiseForList(ev_keypress, key); }
void HandleKeyRelease(int key) { Pass_RaiseForList(ev_keyrelease, key); }

namespace {

// Whether any of the eight keys from `key` is down, pressed or released, read as it stands now.
bool AnyOfEightKeys(int key)
{
    uint64_t down, pressed, released;
    // Copies eight one-byte flags into one integer, so a single comparison with zero tests them
    // all. The caller passes multiples of 8 below IO_KEY_COUNT, and its static_assert keeps the
    // last group whole.
    std::memcpy(&down, IO_KeyDown + key, sizeof down);
    std::memcpy(&pressed, IO_KeyPressed + key, sizeof pressed);
    std::memcpy(&released, IO_KeyReleased + key, sizeof released);
    return (down | pressed | released) != 0;
}

}  // namespace

void HandleKeyboard()
{
    static_assert(IO_KEY_COUNT % 8 == 0);
    // The special keys only seed these three results; they decide the closing events below even
    // when no key in the loop was touched.
    bool held = IO_AnySpecialKeysDown, pressed = IO_AnySpecialKeysPressed, released = IO_AnySpecialKeysReleased;
    for (int key = 8; key < IO_KEY_COUNT; ++key) {
        // Most frames no key is touched: eight at a time are passed over, each eight read only
        // once the events of the keys before it have run, as the keys one by one would be.
        if (key % 8 == 0 && !AnyOfEightKeys(key)) {
            // Together with the loop's own increment this lands on the next group: from 8 to 15,
            // then 16.
            key += 7;
            continue;
        }
        if (IO_KeyDown[key] || IO_KeyPressed[key]) {
            HandleKey(key);
            held = true;
            if (IO_KeyPressed[key]) {
                HandleKeyPress(key);
                pressed = true;
            }
        }
        if (IO_KeyReleased[key]) {
            HandleKeyRelease(key);
            released = true;
        }
    }
    // Subtype 1 stands for any key and 0 for none, so exactly one of the two is raised for each
    // kind in every call, after the events of the single keys.
    HandleKey(held ? 1 : 0);
    HandleKeyPress(pressed ? 1 : 0);
    HandleKeyRelease(released ? 1 : 0);
}

void HandleButton(int subtype)
{
    uint64_t pass = Pass_TakeValue();
    ForEachInstanceOf(ev_mouse, subtype, [&](CInstance* inst) {
        if (!inst->IsActive() || inst->i_createcounter > pass) return;
        if (inst->Collision_Point(g_passMouseX, g_passMouseY, true)) Perform_Event(inst, inst, ev_mouse, subtype);
    });
}

void HandleMouseGlobal(int subtype) { Pass_RaiseForList(ev_mouse, subtype); }

void HandleEnter()
{
    uint64_t pass = Pass_TakeValue();
    auto test = [&](CInstance* inst) {
        // Here the comparison is >=, not > as in the event walks, so an instance already stamped
        // with this pass value is skipped in the second walk instead of having its previous state
        // overwritten.
        if (!inst->IsActive() || inst->i_createcounter >= pass) return;
        // Marked with the pass value so an object with both events tests its instance once.
        inst->i_createcounter = pass;
        Instance_NoteLife();
        int current = inst->Collision_Point(g_passMouseX, g_passMouseY, true) ? 1 : 2;
        int previous = inst->i_mouseover & 3;
        // Bits 0 and 1 hold the present state (1 over, 2 not over), bits 2 and 3 which of them
        // changed. Going from 2 to 1 gives 1 | (3 << 2) = 13, and 13 & 5 = 5 means entered; from 1
        // to 2 gives 14, and 14 & 10 = 10 means left. Staying at 1 gives 1, which matches neither
        // mask.
        inst->i_mouseover = static_cast<uint16_t>(current | ((previous ^ current) << 2));
    };
    ForEachInstanceOf(ev_mouse, kMouseEnter, test);
    ForEachInstanceOf(ev_mouse, kMouseLeave, test);

    // Events start only after all states are updated, so no event can disturb the tests. The
    // fresh, higher pass value also lets the instances stamped above through again.
    pass = Pass_TakeValue();
    ForEachInstanceOf(ev_mouse, kMouseEnter, [&](CInstance* inst) {
        if (inst->IsActive() && inst->i_createcounter <= pass && (inst->i_mouseover & 0x5) == 0x5)
            Perform_Event(inst, inst, ev_mouse, kMouseEnter);
    });
    pass = Pass_TakeValue();
    ForEachInstanceOf(ev_mouse, kMouseLeave, [&](CInstance* inst) {
        if (inst->IsActive() && inst->i_createcounter <= pass && (inst->i_mouseover & 0xA) == 0xA)
            Perform_Event(inst, inst, ev_mouse, kMouseLeave);
    });
}

void HandleGestures()
{
    if (!g_isPelk || !UsesGestures()) return;
    GestureStep(Timing_Time());
}

void HandleMouse()
{
    if (!g_Visible) return;
    HandleGestures();
    g_passMouseX = GR_Window_Views_Mouse_Get_X(0);
    g_passMouseY = GR_Window_Views_Mouse_Get_Y(0);
    // The held events come before the pressed ones in one mode and after them in the other; the
    // released events follow both.
    if (!g_isPelk) HeldButtons();
    for (int b = 0; b < 3; ++b)
        if (IO_Button_Pressed(b + 1, 0)) {
            HandleButton(kPressedSubtype[b]);
            HandleMouseGlobal(kGlobalPress);
            HandleMouseGlobal(kGlobalPressed[b]);
        }
    if (g_isPelk) HeldButtons();
    for (int b = 0; b < 3; ++b)
        if (IO_Button_Released(b + 1, 0)) {
            HandleButton(kReleasedSubtype[b]);
            HandleMouseGlobal(kGlobalRelease);
            HandleMouseGlobal(kGlobalReleased[b]);
        }
    HandleEnter();
    if (IO_Wheel_Up(0)) HandleMouseGlobal(kWheelUp);
    if (IO_Wheel_Down(0)) HandleMouseGlobal(kWheelDown);
}

namespace {

// The instances at a room point that listen to a gesture event of their own.
void GestureTargetsAt(int subtype, int rx, int ry, std::vector<int>* list, bool append)
{
    // Only ids present before this call are checked for duplicates. Appending hits 9 and 12 to {7,
    // 9} gives {7, 9, 12}.
    const size_t old = append ? list->size() : 0;
    if (!append) list->clear();
    if (subtype < 0 || subtype >= OBJ_LIST_SUBTYPES) return;
    const uint64_t stamp = Pass_TakeValue();
    ForEachInstanceOf(ev_gesture, subtype, [&](CInstance* inst) {
        if (!inst->IsActive() || inst->i_createcounter > stamp) return;
        if (!inst->Collision_Point(float(rx), float(ry), true)) return;
        const int id = inst->i_id;
        for (size_t i = 0; i < old; ++i)
            if ((*list)[i] == id) return;
        list->push_back(id);
    });
}

int GestureMakeMap(const GestureMapEntry* entries, int count)
{
    auto* map = new CDS_Map();
    for (int i = 0; i < count; ++i) map->Add(entries[i].key, entries[i].value, nullptr);
    // The map is filled before the lock is taken, as nothing else can reach it until it is in the
    // table.
    DS_AutoMutex lock;
    return DS_TableAdd(themaps, map);
}

void GestureFreeMap(int index)
{
    DS_AutoMutex lock;
    if (void* map = DS_TableTake(themaps, index)) CDS_Map_Destroy(map);
}

// The instance event in each target still there, then the global event in every listener;
// instances made meanwhile hear nothing of it.
void GestureDeliver(int kind, int map, const std::vector<int>& targets)
{
    const uint64_t stamp = Pass_TakeValue();
    // Handlers find the map through this index, which is valid only during delivery. The map
    // itself is not freed here; that is left to the freeMap hook.
    g_Generic_EventData = map;
    for (int id : targets) {
        if (id < 0) continue;
        // Targets are kept as ids and looked up again, because an earlier handler may have removed
        // one.
        CInstance* inst = CInstance::Find(id);
        if (!inst || !inst->IsActive() || inst->i_createcounter > stamp || !inst->i_object) continue;
        if (inst->i_object->HasEventRecursive(ev_gesture, kind)) Perform_Event(inst, inst, ev_gesture, kind);
    }
    const int global = kind + kGestureGlobalOffset;
    if (global < OBJ_LIST_SUBTYPES)
        ForEachInstanceOf(ev_gesture, global, [&](CInstance* inst) {
            if (inst->IsActive() && inst->i_createcounter <= stamp) Perform_Event(inst, inst, ev_gesture, global);
        });
    g_Generic_EventData = -1;
}

}  // namespace

// The gesture layer asks the per-event lists whether any object listens, and hands its events
// to the instances.
void Passes_InstallInputHooks()
{
    g_pfnAnyGestureEvent = AnyGestureEvent;
    g_GestureHooks.targetsAt = GestureTargetsAt;
    g_GestureHooks.makeMap = GestureMakeMap;
    g_GestureHooks.freeMap = GestureFreeMap;
    g_GestureHooks.deliver = GestureDeliver;
}
