/*
 * Overrides input limits from the ini, each on its own, so one bad value leaves the others in
 * effect.
 */
#include "runner/run/process/limits_setup.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "runner/core/input_limits.h"
#include "runner/data/ini_file.h"

namespace {

const char* kSection = "Limits";

void ReadPositive(IniFile* ini, const char* key, int64_t* setting)
{
    const char* v = ini->ReadString(kSection, key, nullptr);
    if (!v || !*v) return;
    char* end = nullptr;
    // strtoll never clears errno, so a stale error would reject a good value.
    errno = 0;
    const long long n = std::strtoll(v, &end, 10);
    // The whole text must parse: 4096 is taken, 4096k, 0 and -1 are not.
    if (errno == 0 && end && *end == '\0' && n > 0) *setting = n;
}

}  // namespace

void InputLimits_Setup(IniFile* ini)
{
    if (!ini) return;
    ReadPositive(ini, "MaxFileBytes", &g_InputLimits.maxFileBytes);
    ReadPositive(ini, "MaxUnzipBytes", &g_InputLimits.maxUnzipBytes);
    ReadPositive(ini, "MaxUnzipRatio", &g_InputLimits.maxUnzipRatio);
    ReadPositive(ini, "MaxHttpResponseBytes", &g_InputLimits.maxHttpResponseBytes);
}
