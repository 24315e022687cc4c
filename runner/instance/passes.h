// The per-step passes that raise the events no script asks for. Each pass visits only the
// objects whose event table holds the event (the per-event object lists) and skips instances
// made during the pass itself, so that a new instance first takes part in the next one.
#pragma once

#include <cstdint>

// Installs what the input passes offer the gesture layer; run by the module table.
void Passes_InstallInputHooks();
void HandleStep(int kind);  // 1 begin, 0 normal, 2 end
void HandleTimeLine();
void HandleAlarm();
void HandleKeyboard();
void HandleJoystick();
void HandleMouse();
void HandleOther();
void HandleAsyncEvents();

void HandleKey(int key);
void HandleKeyPress(int key);
void HandleKeyRelease(int key);
void HandleButton(int subtype);
void HandleMouseGlobal(int subtype);
void HandleEnter();
void HandleGestures();
void HandleJoy(int subtype);
void HandleWebEvent(int subtype);

// The common walk: every live, not-newer instance of the objects listed for (type, subtype),
// with the event raised through Perform_Event. Returns the pass value it used.
uint64_t Pass_TakeValue();
void Pass_RaiseForList(int type, int subtype);

// What the other pass needs of the running room; the room module fills it in. Without it the
// other pass does nothing.
struct SPassView {
    bool visible;
    float x, y, w, h, angle;
    int cameraId;
};
struct SPassRoomInfo {
    int width, height;
    bool viewsEnabled;
    SPassView views[8];
};
extern bool (*g_pfnPassRoomInfo)(SPassRoomInfo* info);
// The bounds of a new-generation view through its camera (left, top, right, bottom); false when
// the camera does not exist. The camera module fills it in.
extern bool (*g_pfnPassCameraBounds)(int cameraId, float corners[8]);
// The room's sequence instances get asynchronous events before the instances.
extern void (*g_pfnSequenceInstanceEvents)(int type, int subtype);
