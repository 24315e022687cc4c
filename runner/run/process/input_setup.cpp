/*
 * Fills the virtual key table from the ini: a button count first, then one numbered section per
 * button.
 */
#include "runner/run/process/input_setup.h"

#include <cstdio>

#include "runner/data/ini_file.h"
#include "runner/platform/virtual_keys.h"

void IO_Setup(IniFile* ini)
{
    if (!ini) return;
    if (!g_pVirtualKeys) VirtualKeys_Init();
    // Without the key the count is 0 and no button is added.
    int n = ini->ReadInt("IO_VIRTUAL_BUTTONS", "NUM_BUTTONS", 0);
    for (int i = 0; i < n; ++i) {
        SVirtualKeyDef* k = AllocateVirtualKey();
        // A full table takes no more buttons.
        if (!k) return;
        // Numbering starts at 0, so three buttons use IO_BUTTON_0 to IO_BUTTON_2.
        char section[32];
        std::snprintf(section, sizeof section, "IO_BUTTON_%d", i);
        k->x = ini->ReadInt(section, "X", 0);
        k->y = ini->ReadInt(section, "Y", 0);
        k->w = ini->ReadInt(section, "W", 0);
        k->h = ini->ReadInt(section, "H", 0);
        k->u = ini->ReadInt(section, "U", 0);
        k->v = ini->ReadInt(section, "V", 0);
        // Derived edges: X 10 and W 50 give right 60.
        k->right = k->x + k->w;
        k->bottom = k->y + k->h;
        k->key = ValueToKey(ini->ReadString(section, "KEY", nullptr));
        k->button = ValueToButton(ini->ReadString(section, "BUTTON", nullptr));
        k->flags = kVirtualKeyInUse;
    }
}
