// A count given on a bench's command line: a whole number from 1 to `most`, or 0 when the text is
// none (a bench then prints its usage).
#pragma once

#include <cstdlib>

namespace vx_bench {

inline int CountArgument(const char* text, long most)
{
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return end != text && !*end && n >= 1 && n <= most ? int(n) : 0;
}

}  // namespace vx_bench
