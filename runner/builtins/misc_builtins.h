#pragma once
// The miscellaneous built-ins: events, debug output, alarms, the collector's controls, the
// clipboard stubs, dates and game speed.
class CInstance;
struct RValue;

void InitMiscFunctions();

// Compiled-code twins of the event and debug built-ins, without the argument array.
void VXKVL_event_inherited(CInstance* self, CInstance* other);
void VXKVL_event_perform(CInstance* self, CInstance* other, int type, int number);
void VXKVL_event_user(CInstance* self, CInstance* other, int n);
void VXKVL_event_object(CInstance* self, CInstance* other, int object, int type, int number);
void VXKVL_show_debug_message(RValue* value);
