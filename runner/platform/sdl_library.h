#pragma once
// Debian's SDL2, opened privately (out of the process's global symbol scope) instead of linked:
// linked, it and the four dozen libraries it brings (the display servers' clients, the sound
// server's and its codecs) sat in the global scope, and the GL driver's load, the longest part of
// a start-up, walked every one of them for each symbol its own compiler library looks up. The
// shell's host, the controllers, the panels and the audio devices all call SDL through this one
// table; only SDL's headers (its types and constants) are used at build time.
#include <SDL2/SDL.h>

// Every SDL function the runner calls, named without its prefix.
#define VX_SDL_FUNCTIONS(X)        \
    X(CloseAudioDevice)            \
    X(CreateRenderer)              \
    X(CreateSystemCursor)          \
    X(CreateThread)                \
    X(CreateWindow)                \
    X(DestroyRenderer)             \
    X(DestroyWindow)               \
    X(GL_CreateContext)            \
    X(GL_DeleteContext)            \
    X(GL_GetDrawableSize)          \
    X(GL_GetProcAddress)           \
    X(GL_LoadLibrary)              \
    X(GL_MakeCurrent)              \
    X(GL_ResetAttributes)          \
    X(GL_SetAttribute)             \
    X(GL_SetSwapInterval)          \
    X(GL_SwapWindow)               \
    X(GameControllerClose)         \
    X(GameControllerGetAxis)       \
    X(GameControllerGetButton)     \
    X(GameControllerGetType)       \
    X(GameControllerGetVendor)     \
    X(GameControllerName)          \
    X(GameControllerOpen)          \
    X(GameControllerRumble)        \
    X(GameControllerUpdate)        \
    X(GetCurrentDisplayMode)       \
    X(GetCurrentVideoDriver)       \
    X(GetDefaultAudioInfo)         \
    X(GetDisplayBounds)            \
    X(GetDisplayDPI)               \
    X(GetDisplayUsableBounds)      \
    X(GetError)                    \
    X(GetNumVideoDisplays)         \
    X(GetPreferredLocales)         \
    X(GetTicks)                    \
    X(GetWindowDisplayIndex)       \
    X(GetWindowFlags)              \
    X(GetWindowID)                 \
    X(GetWindowPosition)           \
    X(GetWindowSize)               \
    X(GetWindowSurface)            \
    X(InitSubSystem)               \
    X(IsGameController)            \
    X(IsTextInputActive)           \
    X(JoystickAttachVirtualEx)     \
    X(JoystickClose)               \
    X(JoystickDetachVirtual)       \
    X(JoystickGetDeviceGUID)       \
    X(JoystickGetDeviceInstanceID) \
    X(JoystickInstanceID)          \
    X(JoystickOpen)                \
    X(JoystickSetVirtualAxis)      \
    X(JoystickSetVirtualButton)    \
    X(NumJoysticks)                \
    X(OpenAudioDevice)             \
    X(OpenURL)                     \
    X(PauseAudioDevice)            \
    X(PollEvent)                   \
    X(PushEvent)                   \
    X(QuitSubSystem)               \
    X(RaiseWindow)                 \
    X(RenderClear)                 \
    X(RenderDrawRect)              \
    X(RenderFillRect)              \
    X(RenderPresent)               \
    X(SetCursor)                   \
    X(SetHint)                     \
    X(SetRenderDrawColor)          \
    X(SetWindowFullscreen)         \
    X(SetWindowMaximumSize)        \
    X(SetWindowMinimumSize)        \
    X(SetWindowPosition)           \
    X(SetWindowResizable)          \
    X(SetWindowSize)               \
    X(SetWindowTitle)              \
    X(ShowCursor)                  \
    X(ShowMessageBox)              \
    X(ShowSimpleMessageBox)        \
    X(ShowWindow)                  \
    X(StartTextInput)              \
    X(StopTextInput)               \
    X(UpdateWindowSurface)         \
    X(WaitEventTimeout)            \
    X(WaitThread)                  \
    X(WarpMouseInWindow)           \
    X(WasInit)                     \
    X(free)                        \
    X(getenv)                      \
    X(strcmp)                      \
    X(strlcpy)

struct SdlLibrary {
#define VX_SDL_ENTRY(name) decltype(&SDL_##name) name;
    VX_SDL_FUNCTIONS(VX_SDL_ENTRY)
#undef VX_SDL_ENTRY
};

// The library, opened once on first call from any thread; null when it is not installed or lacks
// a function, with Sdl_LoadError() saying why.
const SdlLibrary* Sdl_Library();
const char* Sdl_LoadError();

// The library for code reached only once a caller has had Sdl_Library() succeed (the shell's host
// at start, the panel process, the devices): should it be missing after all, the process says so
// and ends rather than calling through a null table.
const SdlLibrary& Sdl();
