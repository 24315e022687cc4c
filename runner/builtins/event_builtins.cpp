#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/instance/event.h"
#include "runner/instance/object.h"
#include "runner/net/async_events.h"
#include "runner/builtins/misc_builtins.h"
#include "runner/builtins/misc_internal.h"

// User event n is an "other" event numbered from 10.
constexpr int EVENT_OTHER = 7;
constexpr int EVENT_USER_FIRST = 10;

void VXKVL_event_inherited(CInstance* self, CInstance* other)
{
    CObjectKV* current = Object_Lookup(Current_Object);
    if (!current || !Object_Exists(current->m_parentIndex)) return;
    // The dispatcher moves Current_Object to the object whose body runs, so each nested call
    // climbs one more level.
    Perform_Event_Object(self, other, current->m_parentIndex, Current_Event_Type, Current_Event_Number);
}

void VXKVL_event_perform(CInstance* self, CInstance* other, int type, int number)
{
    Perform_Event(self, other, type, number);
}

void VXKVL_event_user(CInstance* self, CInstance* other, int n)
{
    Perform_Event(self, other, EVENT_OTHER, n + EVENT_USER_FIRST);
}

void VXKVL_event_object(CInstance* self, CInstance* other, int object, int type, int number)
{
    Perform_Event_Object(self, other, object, type, number);
}

// The map goes to the event system: it is destroyed once the event has run.
void VXKVL_event_perform_async(CInstance*, CInstance*, int eventNumber, int map)
{
    CreateAsynEventWithDSMap(map, eventNumber);
}

MISC_BUILTIN(F_EventInherited) { VXKVL_event_inherited(self, other); }
MISC_BUILTIN(F_EventPerform) { VXKVL_event_perform(self, other, VXGetInt32(args, 0), VXGetInt32(args, 1)); }
MISC_BUILTIN(F_EventPerformAsync) { VXKVL_event_perform_async(self, other, VXGetInt32(args, 0), VXGetInt32(args, 1)); }
MISC_BUILTIN(F_EventUser) { VXKVL_event_user(self, other, VXGetInt32(args, 0)); }
MISC_BUILTIN(F_EventObject)
{
    VXKVL_event_object(self, other, VXGetInt32(args, 0), VXGetInt32(args, 1), VXGetInt32(args, 2));
}
