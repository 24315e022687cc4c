// The device-bound map file built-ins hold their places in the registration order until their
// module is built; until then a save writes nothing and a load finds no map.
#include "runner/core/console.h"
#include "runner/core/function_table.h"
#include "runner/data/ds_builtins.h"

namespace {

void NotAvailable(const char* name) { rel_csol->Output("%s: device-bound map files are not available\n", name); }

}  // namespace

static DS_BUILTIN(F_DsMapSecureSave) { NotAvailable("ds_map_secure_save"); }
static DS_BUILTIN(F_DsMapSecureSaveBuffer) { NotAvailable("ds_map_secure_save_buffer"); }

static DS_BUILTIN(F_DsMapSecureLoad)
{
    NotAvailable("ds_map_secure_load");
    DS_SetReal(result, -1.0);
}

static DS_BUILTIN(F_DsMapSecureLoadBuffer)
{
    NotAvailable("ds_map_secure_load_buffer");
    DS_SetReal(result, -1.0);
}

void DS_InitSecureMapFunctions()
{
    Function_Add("ds_map_secure_save", F_DsMapSecureSave, 2, true);
    Function_Add("ds_map_secure_load", F_DsMapSecureLoad, 1, true);
    Function_Add("ds_map_secure_load_buffer", F_DsMapSecureLoadBuffer, 1, true);
    Function_Add("ds_map_secure_save_buffer", F_DsMapSecureSaveBuffer, 2, true);
}
