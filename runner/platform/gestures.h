// Touch gestures: every mouse device whose left button is held is one finger (the mouse is
// device 0, touch-screen fingers take the devices from 0 up). The mouse pass runs one gesture
// step a game step; the recognisers turn the fingers' histories into tap, double-tap, drag,
// flick, pinch and rotate events (type 13), delivered through the hooks below.
#pragma once

#include <cstdint>
#include <vector>

// Tuning: times in microseconds, distances in inches, angles in degrees.
extern int64_t g_GestureDragTriggerTime;
extern float g_GestureDragTriggerDistance;
extern float g_GestureFlickTriggerSpeed;
extern int64_t g_GestureDoubleTapTriggerTime;
extern float g_GestureDoubleTapTriggerDistance;
extern float g_GesturePinchTriggerDistance;
extern float g_GesturePinchPointAngleTowardsThreshold;
extern float g_GesturePinchPointAngleAwayThreshold;
extern float g_GesturePinchVelAngleAwayThreshold;
extern int64_t g_GestureRotateTriggerTime;
extern float g_GestureRotateTriggerAngle;
extern bool g_GestureUseTapCount;
// Puts every setting back to its default.
void Gestures_DefaultSettings();

// Event kinds; the instance event is (13, kind), the global one (13, kind + 64).
enum GestureEventKind {
    kGestureTap = 0,
    kGestureDoubleTap,
    kGestureDragStart,
    kGestureDragging,
    kGestureDragEnd,
    kGestureFlick,
    kGesturePinchStart,
    kGesturePinchIn,
    kGesturePinchOut,
    kGesturePinchEnd,
    kGestureRotateStart,
    kGestureRotating,
    kGestureRotateEnd,
};
constexpr int kGestureGlobalOffset = 64;
// The event subtype of a kind: kind + 64 for the global form; -1 for a kind above 12.
int ConvertGestureEventToKVEvent(int kind, bool global);

struct GestureMapEntry {
    const char* key;
    double value;
};

// What the gesture layer needs of the modules above it; installed by the runner's module table.
// Unset, positions stay in window pixels, no instance is a target and events carry no map.
struct GestureHooks {
    // The view under a window point, -1 for none.
    int (*viewAt)(int wx, int wy) = nullptr;
    // A window point in the room through a view (-1: the view under the point).
    void (*toRoom)(int view, int wx, int wy, int* rx, int* ry) = nullptr;
    void (*toGui)(int wx, int wy, int* gx, int* gy) = nullptr;
    // The instances at a room point that have event (13, subtype), added to the list (emptied
    // first unless append; appended ids that are already in it are not added again).
    void (*targetsAt)(int subtype, int rx, int ry, std::vector<int>* list, bool append) = nullptr;
    // A map of real values for the scripts; its index, or -1.
    int (*makeMap)(const GestureMapEntry* entries, int count) = nullptr;
    void (*freeMap)(int map) = nullptr;
    // Runs the instance event in the targets, then the global event, with the map as the event
    // data.
    void (*deliver)(int kind, int map, const std::vector<int>& targets) = nullptr;
    // Dots per inch of the screen; unset, the display's.
    float (*dpi)(bool vertical) = nullptr;
};
extern GestureHooks g_GestureHooks;

bool UsesGestures();  // some object has a gesture event; counted once and cached
void Gestures_ResetCache();

// The gesture step, in its order.
void FreeGestureEvents();
void UpdateTouchActions(int64_t time);
void UpdateGestures(int64_t time);  // every live gesture gets the time as its last update
void TakeOutFinishedGestures();
void ProcessGestureEvents();  // raises the queued gesture events (type 13)
void DeleteFinishedGestures();
void AddSingleFingerGestures(int64_t time);
void TestForNewPinches(int64_t time);
void TestForNewRotates(int64_t time);
// The whole step at a time (microseconds), all of the above in order.
void GestureStep(int64_t time);
// Destroys every gesture, event and finger.
void CleanGestures();

// What a step holds, for tests and the debug console.
int Gestures_TouchActionCount();
int Gestures_LiveCount();
// The samples a finger of the device holds (-1 when the device has no finger).
int Gestures_TouchSamples(int device);
int Gestures_TouchUID(int device);

// Whether some object has an event of the gesture type; the instance module points it at its
// per-event lists.
extern bool (*g_pfnAnyGestureEvent)();

// Touch-screen fingers. The window's finger events place each finger on the lowest mouse device
// no other finger holds; device 0 is the mouse's own. Positions are drawable pixels.
void Touch_FingerDown(int64_t finger, int x, int y);
void Touch_FingerMove(int64_t finger, int x, int y);
void Touch_FingerUp(int64_t finger);
// The input step's copy of devices 1 to 9 from the fingers.
void Touch_UpdateDevices();
void Touch_Clear();
