// Weak stand-ins for the neighbours' names declared in neighbours.h; each gives way to the
// owning module's definition once that module is linked.
#include "runner/instance/neighbours.h"

#define VX_STANDIN __attribute__((weak))

VX_STANDIN bool Code_Error_Occured = false;
VX_STANDIN bool g_fVXC = false;
VX_STANDIN bool g_fCompiledToVM = false;
VX_STANDIN int Current_Object = -1;
VX_STANDIN int Current_Event_Type = 0;
VX_STANDIN int Current_Event_Number = 0;

VX_STANDIN bool Code_Execute(CInstance*, CInstance*, CCode*, RValue*, int)
{
    Code_Error_Occured = false;
    return true;
}
VX_STANDIN int Code_CreateEntry(int, bool) { return -1; }
VX_STANDIN CCode* Code_GetEntry(int) { return nullptr; }

VX_STANDIN int g_GameFormatVersion = 0;
VX_STANDIN uint64_t g_FunctionClassificationMask = 0;
VX_STANDIN bool g_isPelk = false;
VX_STANDIN int g_nInstanceVariables = 0;

VX_STANDIN int New_Room = -1;
VX_STANDIN int64_t g_KVL_DeltaTime = 0;
VX_STANDIN int g_HTTP_AsyncLoad = -1;
VX_STANDIN int g_Generic_EventData = -1;
