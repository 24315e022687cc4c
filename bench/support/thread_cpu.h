// CPU time of the calling thread and of the whole process: on a shared machine they leave out the
// time spent waiting for a core, which the wall clock counts.
#pragma once

#include <time.h>

namespace vx_bench {

inline double CpuUs(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

inline double ThreadCpuUs() { return CpuUs(CLOCK_THREAD_CPUTIME_ID); }

// Every thread of the process: a driver's or a library's own threads too.
inline double ProcessCpuUs() { return CpuUs(CLOCK_PROCESS_CPUTIME_ID); }

}  // namespace vx_bench
