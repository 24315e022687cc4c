#include "runner/platform/gestures.h"

bool (*g_pfnAnyGestureEvent)() = nullptr;

namespace {
int g_usesGestures = -1;  // not counted yet
}

bool UsesGestures()
{
    if (g_usesGestures < 0) g_usesGestures = g_pfnAnyGestureEvent && g_pfnAnyGestureEvent() ? 1 : 0;
    return g_usesGestures == 1;
}
void Gestures_ResetCache() { g_usesGestures = -1; }
void FreeGestureEvents() {}
void UpdateTouchActions(int64_t) {}
void UpdateGestures(int64_t) {}
void TakeOutFinishedGestures() {}
void ProcessGestureEvents() {}
void DeleteFinishedGestures() {}
void AddSingleFingerGestures(int64_t) {}
void TestForNewPinches(int64_t) {}
void TestForNewRotates(int64_t) {}
void CleanGestures() { Gestures_ResetCache(); }
