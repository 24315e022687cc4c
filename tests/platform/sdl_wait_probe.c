/* Preloaded into a runner under test: counts the sleeps of the thread inside SDL's two window
 * calls that wait for a window manager (the full-screen switch, and showing a window SDL holds as
 * full screen), so that a test can tell whether a request blocked without timing anything. Each
 * call appends one line to the file SDL_WAIT_PROBE_OUT names: "SDL_SetWindowFullscreen <flags>
 * sleeps=<n>" or "SDL_ShowWindow sleeps=<n>". The runner opens SDL itself and looks its functions
 * up: the dlsym here hands it the counting ones. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef void* (*DlsymFn)(void*, const char*);
typedef int (*FullscreenFn)(void*, unsigned);
typedef void (*ShowFn)(void*);
typedef int (*NanosleepFn)(const struct timespec*, struct timespec*);
typedef int (*ClockNanosleepFn)(clockid_t, int, const struct timespec*, struct timespec*);

static FullscreenFn s_fullscreen;
static ShowFn s_show;
static __thread int s_inside; /* the thread is inside one of the two calls */
static __thread int s_sleeps;

static DlsymFn RealDlsym(void)
{
    static DlsymFn real;
    if (!real) real = (DlsymFn)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
    if (!real) real = (DlsymFn)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
    return real;
}

static void Report(const char* line)
{
    const char* path = getenv("SDL_WAIT_PROBE_OUT");
    if (!path) return;
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return;
    if (write(fd, line, strlen(line)) < 0) _exit(3);
    close(fd);
}

static int CountedFullscreen(void* window, unsigned flags)
{
    s_inside = 1;
    s_sleeps = 0;
    const int r = s_fullscreen(window, flags);
    s_inside = 0;
    char line[96];
    snprintf(line, sizeof line, "SDL_SetWindowFullscreen %u sleeps=%d\n", flags, s_sleeps);
    Report(line);
    return r;
}

static void CountedShow(void* window)
{
    s_inside = 1;
    s_sleeps = 0;
    s_show(window);
    s_inside = 0;
    char line[64];
    snprintf(line, sizeof line, "SDL_ShowWindow sleeps=%d\n", s_sleeps);
    Report(line);
}

int nanosleep(const struct timespec* want, struct timespec* left)
{
    static NanosleepFn real;
    if (!real) real = (NanosleepFn)RealDlsym()(RTLD_NEXT, "nanosleep");
    s_sleeps += s_inside;
    return real(want, left);
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* want, struct timespec* left)
{
    static ClockNanosleepFn real;
    if (!real) real = (ClockNanosleepFn)RealDlsym()(RTLD_NEXT, "clock_nanosleep");
    s_sleeps += s_inside;
    return real(clock, flags, want, left);
}

void* dlsym(void* handle, const char* name)
{
    DlsymFn real = RealDlsym();
    if (handle != RTLD_NEXT && !strcmp(name, "SDL_SetWindowFullscreen")) {
        if (!s_fullscreen) s_fullscreen = (FullscreenFn)real(handle, name);
        return s_fullscreen ? (void*)CountedFullscreen : NULL;
    }
    if (handle != RTLD_NEXT && !strcmp(name, "SDL_ShowWindow")) {
        if (!s_show) s_show = (ShowFn)real(handle, name);
        return s_show ? (void*)CountedShow : NULL;
    }
    return real(handle, name);
}
