/* Preloaded into a runner under test: counts the calls of SDL's two ways of putting a frame on
 * screen, the GL swap and the update of the window's own image, so that a test can tell which one
 * a run took. After each call the file SDL_PRESENT_PROBE_OUT names holds the counts so far, one
 * line each: "SDL_GL_SwapWindow <n>", "SDL_UpdateWindowSurface <n>" and
 * "SDL_UpdateWindowSurfaceRects <n>". The runner opens SDL itself and looks its functions up: the
 * dlsym here hands it the counting ones. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef void* (*DlsymFn)(void*, const char*);
typedef void (*SwapFn)(void*);
typedef int (*UpdateFn)(void*);
typedef int (*UpdateRectsFn)(void*, const void*, int);

static SwapFn s_swap;
static UpdateFn s_update;
static UpdateRectsFn s_updateRects;
static int s_swaps, s_updates, s_updateRectCalls;

static DlsymFn RealDlsym(void)
{
    static DlsymFn real;
    if (!real) real = (DlsymFn)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
    if (!real) real = (DlsymFn)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
    return real;
}

/* The whole file written anew: the last call's counts are the run's. */
static void Report(void)
{
    const char* path = getenv("SDL_PRESENT_PROBE_OUT");
    if (!path) return;
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    char text[160];
    const int n = snprintf(text, sizeof text,
                           "SDL_GL_SwapWindow %d\nSDL_UpdateWindowSurface %d\nSDL_UpdateWindowSurfaceRects %d\n",
                           s_swaps, s_updates, s_updateRectCalls);
    if (n > 0 && write(fd, text, (size_t)n) < 0) _exit(3);
    close(fd);
}

static void CountedSwap(void* window)
{
    s_swap(window);
    ++s_swaps;
    Report();
}

static int CountedUpdate(void* window)
{
    const int r = s_update(window);
    ++s_updates;
    Report();
    return r;
}

static int CountedUpdateRects(void* window, const void* rects, int count)
{
    const int r = s_updateRects(window, rects, count);
    ++s_updateRectCalls;
    Report();
    return r;
}

void* dlsym(void* handle, const char* name)
{
    DlsymFn real = RealDlsym();
    if (handle == RTLD_NEXT) return real(handle, name);
    if (!strcmp(name, "SDL_GL_SwapWindow")) {
        if (!s_swap) s_swap = (SwapFn)real(handle, name);
        return s_swap ? (void*)CountedSwap : NULL;
    }
    if (!strcmp(name, "SDL_UpdateWindowSurface")) {
        if (!s_update) s_update = (UpdateFn)real(handle, name);
        return s_update ? (void*)CountedUpdate : NULL;
    }
    if (!strcmp(name, "SDL_UpdateWindowSurfaceRects")) {
        if (!s_updateRects) s_updateRects = (UpdateRectsFn)real(handle, name);
        return s_updateRects ? (void*)CountedUpdateRects : NULL;
    }
    return real(handle, name);
}
