// The debugger's packet reader under libFuzzer (see tests/run/debugger_fuzz.h).
#include "tests/run/debugger_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    debugger_fuzz::Run(data, size);
    return 0;
}
