/* Preloaded into a program whose start-up is timed: the first return of SDL_GL_SwapWindow or of
 * SDL_UpdateWindowSurface (a window shown through its own image rather than a swap), a program's
 * first presented frame, writes the monotonic clock's nanoseconds to the file descriptor in
 * FIRST_PRESENT_FD and ends the process there. A program that links SDL calls the functions
 * defined here; one that opens SDL itself and looks them up gets them from the dlsym here, so all
 * are timed at the same point. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef void (*SwapFn)(void*);
typedef int (*UpdateFn)(void*);
typedef void* (*DlsymFn)(void*, const char*);

static SwapFn s_swap;
static UpdateFn s_update;

static DlsymFn RealDlsym(void)
{
    static DlsymFn real;
    if (!real) real = (DlsymFn)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
    if (!real) real = (DlsymFn)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
    return real;
}

static void Presented(void)
{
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

void SDL_GL_SwapWindow(void* window)
{
    if (!s_swap) s_swap = (SwapFn)RealDlsym()(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (s_swap) s_swap(window);
    Presented();
}

int SDL_UpdateWindowSurface(void* window)
{
    if (!s_update) s_update = (UpdateFn)RealDlsym()(RTLD_NEXT, "SDL_UpdateWindowSurface");
    if (s_update) s_update(window);
    Presented();
    return 0;
}

void* dlsym(void* handle, const char* name)
{
    DlsymFn real = RealDlsym();
    // dlsym's name is never null (its declaration says so), so it is compared as it is.
    if (handle != RTLD_NEXT && !strcmp(name, "SDL_GL_SwapWindow")) {
        if (!s_swap) s_swap = (SwapFn)real(handle, name);
        return (void*)SDL_GL_SwapWindow;
    }
    if (handle != RTLD_NEXT && !strcmp(name, "SDL_UpdateWindowSurface")) {
        if (!s_update) s_update = (UpdateFn)real(handle, name);
        return (void*)SDL_UpdateWindowSurface;
    }
    return real(handle, name);
}
