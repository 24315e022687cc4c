/* Preloaded into a program whose start-up is timed: the first return of SDL_GL_SwapWindow, a
 * program's first presented frame, writes the monotonic clock's nanoseconds to the file descriptor
 * in FIRST_PRESENT_FD and ends the process there. A program that links SDL calls the function
 * defined here; one that opens SDL itself and looks the function up gets it from the dlsym here,
 * so both are timed at the same point. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef void (*SwapFn)(void*);
typedef void* (*DlsymFn)(void*, const char*);

static SwapFn s_swap;

static DlsymFn RealDlsym(void)
{
    static DlsymFn real;
    if (!real) real = (DlsymFn)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
    if (!real) real = (DlsymFn)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
    return real;
}

void SDL_GL_SwapWindow(void* window)
{
    if (!s_swap) s_swap = (SwapFn)RealDlsym()(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (s_swap) s_swap(window);
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* fd = getenv("FIRST_PRESENT_FD");
    if (fd) {
        char line[32];
        const int n = snprintf(line, sizeof line, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
        if (write(atoi(fd), line, (size_t)n) != n) _exit(3);
    }
    _exit(0);
}

void* dlsym(void* handle, const char* name)
{
    DlsymFn real = RealDlsym();
    // dlsym's name is never null (its declaration says so), so it is compared as it is.
    if (!strcmp(name, "SDL_GL_SwapWindow") && handle != RTLD_NEXT) {
        if (!s_swap) s_swap = (SwapFn)real(handle, name);
        return (void*)SDL_GL_SwapWindow;
    }
    return real(handle, name);
}
