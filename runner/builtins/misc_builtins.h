#pragma once
// The miscellaneous built-ins: events, debug output, alarms, the collector's controls, the
// clipboard stubs, dates and game speed.
class CInstance;
struct RValue;

void InitMiscFunctions();

// Compiled-code twins of the event and debug built-ins, without the argument array.
void VXKVL_event_inherited(CInstance* self, CInstance* other);
void VXKVL_event_perform(CInstance* self, CInstance* other, int type, int number);
void VXKVL_event_perform_async(CInstance* self, CInstance* other, int eventNumber, int map);
void VXKVL_event_user(CInstance* self, CInstance* other, int n);
void VXKVL_event_object(CInstance* self, CInstance* other, int object, int type, int number);
void VXKVL_show_debug_message(RValue* value);
void VXKVL_variable_struct_set(CInstance* self, CInstance* other, RValue* target, const char* name, RValue* value);
void VXKVL_variable_struct_remove(CInstance* self, CInstance* other, RValue* target, const char* name);

// Switches debug_event sets: the interpreter's trace and its handling of bad references, console
// output also sent to the debugger, and a break-on-error switch nothing else reads.
extern bool g_fVMDebug;
extern bool g_fJSIgnoreBadRefs;
extern bool g_OutputDebugOutput;
extern bool g_ForceBreakOnError;
// Counts of tables kept by modules above this one, for debug_event's resource report; set by
// their owners at start-up.
extern int (*g_pfnCountRooms)();
extern int (*g_pfnCountMPGrids)(int* maxIndex);
