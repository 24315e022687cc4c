// LEAST FORMS of the global rows whose owners are not built yet; see global_rows_least.h.
#include "runner/builtins/global_rows_least.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/memory.h"
#include "runner/core/row_values.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/data/sandbox.h"

bool GV_LeastMinusOne(CInstance*, int, RValue* r) { return PutReal(r, -1.0); }
bool GV_LeastZero(CInstance*, int, RValue* r) { return PutReal(r, 0.0); }
bool GV_LeastEmptyText(CInstance*, int, RValue* r)
{
    FREE_RValue(r);
    VXCreateString(r, "");
    return true;
}
bool SV_LeastNumber(CInstance*, int, RValue* v)
{
    (void)Num(v);  // reports a kind that has no number, as the real setter would
    return true;
}
bool SV_LeastAny(CInstance*, int, RValue*) { return true; }

// Without a game header the debug flag reads as clear.
bool GV_DebugMode(CInstance*, int, RValue* r) { return PutReal(r, 1.0); }

// Without the room module there is no current room and no room change to ask for.
bool GV_Room(CInstance*, int, RValue* r) { return PutReal(r, -1.0); }
bool SV_Room(CInstance*, int, RValue* v) { return SV_LeastNumber(nullptr, 0, v); }
bool GV_RoomCaption(CInstance*, int, RValue* r) { return GV_LeastEmptyText(nullptr, 0, r); }
bool GV_RoomSpeed(CInstance*, int, RValue* r) { return PutReal(r, -1.0); }
bool SV_RoomSpeed(CInstance*, int, RValue* v)
{
    if (std::nearbyint(Num(v)) < 1.0) {
        VXError("Trying to set the room speed to a value <= 0.");
        return false;
    }
    return true;
}

bool GV_GameDisplayName(CInstance*, int, RValue* r)
{
    FREE_RValue(r);
    VXCreateString(r, "Made with Korvane: Ormuth");
    return true;
}

void CreateDirectoryWithTrailingSlash(RValue* result, const char* text)
{
    FREE_RValue(result);
    if (!text) text = "";
    size_t n = std::strlen(text);
    if (n > 0 && (text[n - 1] == '/' || text[n - 1] == '\\')) {
        VXCreateString(result, text);
        return;
    }
    char* withSlash = static_cast<char*>(VXAlloc(n + 2));
    std::memcpy(withSlash, text, n);
    withSlash[n] = '/';
    withSlash[n + 1] = '\0';
    VXCreateString(result, withSlash);
    VXFree(withSlash);
}

// The file layer's folders; before a game file names them, the process's own.
bool GV_SaveDirectory(CInstance*, int, RValue* r)
{
    CreateDirectoryWithTrailingSlash(r, g_pSavePrePend.empty() ? "./" : g_pSavePrePend.c_str());
    return true;
}
bool GV_WorkingDirectory(CInstance*, int, RValue* r)
{
    CreateDirectoryWithTrailingSlash(r, g_pWorkingDirectory.empty() ? "./" : g_pWorkingDirectory.c_str());
    return true;
}
bool GV_TempDirectory(CInstance*, int, RValue* r)
{
    const char* tmp = std::getenv("TMPDIR");
    CreateDirectoryWithTrailingSlash(r, tmp && *tmp ? tmp : "/tmp");
    return true;
}
bool GV_ProgramDirectory(CInstance*, int, RValue* r)
{
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n < 0) n = 0;
    path[n] = '\0';
    if (char* slash = std::strrchr(path, '/')) slash[1] = '\0';
    CreateDirectoryWithTrailingSlash(r, path[0] ? path : "./");
    return true;
}

