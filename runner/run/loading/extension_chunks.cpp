/*
 * Checks the whole extension tree before Extension_Load sees it. EXTN_Load goes through the
 * packages, each package through its files and each file through its functions, with OffsetsFit
 * walking the lists at the lower two levels. The first record that does not fit stops the load.
 */
#include "runner/run/loading/extension_chunks.h"

#include "runner/run/game_file/game_data.h"
#include "runner/run/game_file/run_console.h"
#include "runner/vm/extension.h"
#include "runner/vm/extension_chunks.h"

namespace {

constexpr size_t kPackageBytes = 16;
constexpr size_t kFileBytes = 20;
constexpr size_t kFunctionBytes = 24;
// What one element the reader makes costs at least, for the load's bound.
constexpr uint64_t kElementMemory = 64;

// Offset 0 means the text is absent, which is accepted; other offsets must name a string in the
// file.
bool OptText(const uint8_t* field, const char* what)
{
    const uint32_t at = GameData_U32(field);
    return at == 0 || GameData_String(at, what) != nullptr;
}

// A list of `count` offsets at `offsets`, each naming a record `fits` accepts; 0 is an absent
// record where `holes` allows it.
template <typename Fits>
bool OffsetsFit(uint32_t recordAt, size_t headBytes, int32_t count, bool holes, const char* what, Fits fits)
{
    if (count <= 0) return true;
    // The record is measured again with its offset list, because the caller has checked only the
    // fixed head.
    const uint8_t* r = GameData_Record(recordAt, headBytes + 4 * size_t(count), what);
    // The cost is charged per listed offset, so a record listed many times is paid for each time.
    if (!r || !GameData_Spend(uint64_t(count), uint64_t(count) * kElementMemory, what)) return false;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t at = GameData_U32(r + headBytes + 4 * size_t(i));
        if (at == 0) {
            if (holes) continue;
            return GameData_Fail("bad game data: %s %d of an extension has no record", what, int(i));
        }
        if (!fits(at)) return false;
    }
    return true;
}

bool FunctionFits(uint32_t at)
{
    const uint8_t* r = GameData_Record(at, kFunctionBytes, "an extension function");
    if (!r || !OptText(r, "an extension function name") || !OptText(r + 16, "an extension function's external name"))
        return false;
    // Only the first sixteen argument types are read.
    const int32_t argc = GameData_I32(r + 20);
    // The cap keeps the size in step with what is read: an argument count of 20 is measured as 16
    // types, 24 + 64 = 88 bytes, and a negative count as none.
    const size_t types = argc <= 0 ? 0 : size_t(argc < EXTENSION_MAX_ARG_TYPES ? argc : EXTENSION_MAX_ARG_TYPES);
    return GameData_Record(at, kFunctionBytes + 4 * types, "an extension function") != nullptr;
}

bool FileFits(uint32_t at)
{
    const uint8_t* r = GameData_Record(at, kFileBytes, "an extension file");
    if (!r || !OptText(r, "an extension file name") || !OptText(r + 4, "a finalisation function name") ||
        !OptText(r + 8, "an initialisation function name"))
        return false;
    // A file's functions may have no holes, whereas a package may list absent files.
    return OffsetsFit(at, kFileBytes, GameData_I32(r + 16), false, "function", FunctionFits);
}

bool PackageFits(uint32_t at)
{
    const uint8_t* r = GameData_Record(at, kPackageBytes, "an extension package");
    if (!r || !OptText(r, "an extension folder name") || !OptText(r + 4, "an extension package name") ||
        !OptText(r + 8, "an extension class name"))
        return false;
    return OffsetsFit(at, kPackageBytes, GameData_I32(r + 12), true, "file", FileFits);
}

}  // namespace

bool EXTN_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    Run_ReleaseOutput("Extension_Load()\n");
    const int64_t count = GameData_ListCount(body, size, "EXTN");
    if (count < 0 || !GameData_Spend(uint64_t(count), uint64_t(count) * kElementMemory, "EXTN")) return false;
    for (int64_t i = 0; i < count; ++i) {
        const uint32_t at = GameData_U32(body + 4 + 4 * i);
        // An absent package is passed over.
        if (at != 0 && !PackageFits(at)) return false;
    }
    return Extension_Load(body, size, file);
}
