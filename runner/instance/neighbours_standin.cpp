// Weak stand-ins for the names declared in neighbours.h; each gives way to the owning module's
// definition once that module is linked.
#include "runner/instance/neighbours.h"

#define VX_STANDIN __attribute__((weak))

VX_STANDIN int g_GameFormatVersion = 0;
VX_STANDIN uint64_t g_FunctionClassificationMask = 0;
VX_STANDIN bool g_isPelk = false;

VX_STANDIN int New_Room = -1;
VX_STANDIN int64_t g_KVL_DeltaTime = 0;
VX_STANDIN int g_HTTP_AsyncLoad = -1;
VX_STANDIN int g_Generic_EventData = -1;
