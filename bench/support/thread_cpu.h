// The calling thread's CPU time: on a shared machine it leaves out the time the thread waited
// for a core, which the wall clock counts.
#pragma once

#include <time.h>

namespace vx_bench {

inline double ThreadCpuUs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// The whole process's, every thread of it: a driver's or a library's own threads too.
inline double ProcessCpuUs()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

}  // namespace vx_bench
