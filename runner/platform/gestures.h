// Touch gestures as the mouse pass drives them. The least form: no touch input reaches this
// build, so no gesture ever starts; the calls keep their order so a recogniser can slot in.
#pragma once

#include <cstdint>

bool UsesGestures();  // some object has a gesture event; counted once and cached
void Gestures_ResetCache();
void FreeGestureEvents();
void UpdateTouchActions(int64_t time);
void UpdateGestures(int64_t time);  // every live gesture gets the time as its last update
void TakeOutFinishedGestures();
void ProcessGestureEvents();  // raises the queued gesture events (type 13)
void DeleteFinishedGestures();
void AddSingleFingerGestures(int64_t time);
void TestForNewPinches(int64_t time);
void TestForNewRotates(int64_t time);
void CleanGestures();

// Whether some object has an event of the gesture type; the instance module points it at its
// per-event lists.
extern bool (*g_pfnAnyGestureEvent)();
