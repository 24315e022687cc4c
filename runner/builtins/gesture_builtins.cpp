// The gesture settings as scripts set and read them: times in seconds (held in microseconds),
// distances in inches, speeds in inches a second, angles in degrees. No value is limited.
#include "runner/builtins/gesture_builtins.h"

#include "runner/builtins/misc_internal.h"
#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/platform/gestures.h"

namespace {

// The getters share this: it releases whatever result held before overwriting it, so a string or
// array left there is not leaked.
void PutGestureReal(RValue& result, double v)
{
    FREE_RValue(&result);
    result = MakeReal(v);
}

// Seconds to whole microseconds: 0.5 becomes 500000. The cast drops any fraction of a microsecond,
// and a negative time passes through as a negative count.
int64_t Micros(RValue* args) { return int64_t(VXGetReal(args, 0) * 1000000.0); }

// Each setter reads its first argument without looking at argc, so it depends on being registered
// with one argument below. The setters write nothing to result.
MISC_BUILTIN(F_GestureDragTime) { g_GestureDragTriggerTime = Micros(args); }
// Distances, speeds and angles are read as floats with no change of unit, so the stored number is
// the one the script gave, to float precision.
MISC_BUILTIN(F_GestureDragDistance) { g_GestureDragTriggerDistance = VXGetFloat(args, 0); }
MISC_BUILTIN(F_GestureFlickSpeed) { g_GestureFlickTriggerSpeed = VXGetFloat(args, 0); }
MISC_BUILTIN(F_GestureDoubleTapTime) { g_GestureDoubleTapTriggerTime = Micros(args); }
MISC_BUILTIN(F_GestureDoubleTapDistance) { g_GestureDoubleTapTriggerDistance = VXGetFloat(args, 0); }
MISC_BUILTIN(F_GesturePinchDistance) { g_GesturePinchTriggerDistance = VXGetFloat(args, 0); }
// The pinch angles have separate thresholds for the two directions, and setting one leaves the
// other alone.
MISC_BUILTIN(F_GesturePinchAngleTowards) { g_GesturePinchPointAngleTowardsThreshold = VXGetFloat(args, 0); }
MISC_BUILTIN(F_GesturePinchAngleAway) { g_GesturePinchPointAngleAwayThreshold = VXGetFloat(args, 0); }
MISC_BUILTIN(F_GestureRotateTime) { g_GestureRotateTriggerTime = Micros(args); }
MISC_BUILTIN(F_GestureRotateAngle) { g_GestureRotateTriggerAngle = VXGetFloat(args, 0); }
// The one setting read as a boolean; its getter turns it back into 1 or 0.
MISC_BUILTIN(F_GestureTapCount) { g_GestureUseTapCount = VXGetBool(args, 0); }

// The reverse of Micros: 500000 reads back as 0.5. The conversion to double comes before the
// division, which keeps the fraction. The same factor must be used in both directions, or a script
// would not read back what it set.
MISC_BUILTIN(F_GestureGetDragTime) { PutGestureReal(result, double(g_GestureDragTriggerTime) / 1000000.0); }
// The value goes back as a real without scaling; a float such as 0.1 shows its rounding once
// widened to double.
MISC_BUILTIN(F_GestureGetDragDistance) { PutGestureReal(result, g_GestureDragTriggerDistance); }
MISC_BUILTIN(F_GestureGetFlickSpeed) { PutGestureReal(result, g_GestureFlickTriggerSpeed); }
MISC_BUILTIN(F_GestureGetDoubleTapTime) { PutGestureReal(result, double(g_GestureDoubleTapTriggerTime) / 1000000.0); }
MISC_BUILTIN(F_GestureGetDoubleTapDistance) { PutGestureReal(result, g_GestureDoubleTapTriggerDistance); }
MISC_BUILTIN(F_GestureGetPinchDistance) { PutGestureReal(result, g_GesturePinchTriggerDistance); }
MISC_BUILTIN(F_GestureGetPinchAngleTowards) { PutGestureReal(result, g_GesturePinchPointAngleTowardsThreshold); }
MISC_BUILTIN(F_GestureGetPinchAngleAway) { PutGestureReal(result, g_GesturePinchPointAngleAwayThreshold); }
MISC_BUILTIN(F_GestureGetRotateTime) { PutGestureReal(result, double(g_GestureRotateTriggerTime) / 1000000.0); }
MISC_BUILTIN(F_GestureGetRotateAngle) { PutGestureReal(result, g_GestureRotateTriggerAngle); }
// Scripts receive a real 1 or 0 here, not a boolean value.
MISC_BUILTIN(F_GestureGetTapCount) { PutGestureReal(result, g_GestureUseTapCount ? 1 : 0); }

}  // namespace

// Ties each script name to its handler with its argument count: 1 for a setter, 0 for a getter. A
// new setting needs both handlers above and both lines here.
void AddGestureFunctions()
{
    Function_Add("gesture_drag_time", F_GestureDragTime, 1, false);
    Function_Add("gesture_drag_distance", F_GestureDragDistance, 1, false);
    Function_Add("gesture_flick_speed", F_GestureFlickSpeed, 1, false);
    Function_Add("gesture_double_tap_time", F_GestureDoubleTapTime, 1, false);
    Function_Add("gesture_double_tap_distance", F_GestureDoubleTapDistance, 1, false);
    Function_Add("gesture_pinch_distance", F_GesturePinchDistance, 1, false);
    Function_Add("gesture_pinch_angle_towards", F_GesturePinchAngleTowards, 1, false);
    Function_Add("gesture_pinch_angle_away", F_GesturePinchAngleAway, 1, false);
    Function_Add("gesture_rotate_time", F_GestureRotateTime, 1, false);
    Function_Add("gesture_rotate_angle", F_GestureRotateAngle, 1, false);
    Function_Add("gesture_tap_count", F_GestureTapCount, 1, false);
    Function_Add("gesture_get_drag_time", F_GestureGetDragTime, 0, false);
    Function_Add("gesture_get_drag_distance", F_GestureGetDragDistance, 0, false);
    Function_Add("gesture_get_flick_speed", F_GestureGetFlickSpeed, 0, false);
    Function_Add("gesture_get_double_tap_time", F_GestureGetDoubleTapTime, 0, false);
    Function_Add("gesture_get_double_tap_distance", F_GestureGetDoubleTapDistance, 0, false);
    Function_Add("gesture_get_pinch_distance", F_GestureGetPinchDistance, 0, false);
    Function_Add("gesture_get_pinch_angle_towards", F_GestureGetPinchAngleTowards, 0, false);
    Function_Add("gesture_get_pinch_angle_away", F_GestureGetPinchAngleAway, 0, false);
    Function_Add("gesture_get_rotate_time", F_GestureGetRotateTime, 0, false);
    Function_Add("gesture_get_rotate_angle", F_GestureGetRotateAngle, 0, false);
    Function_Add("gesture_get_tap_count", F_GestureGetTapCount, 0, false);
}
