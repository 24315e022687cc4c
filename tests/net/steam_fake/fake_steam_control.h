// The fake client library's controls, found by name in a loaded copy of it. A test opens the copy
// the runner will open (the same file gives the same loaded library), sets the fake up, then
// starts the wrapper.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <string>

namespace fake_steam {

// Loads the fake library with dlopen and fills a table of function pointers, one dlsym lookup per
// control, so a test can steer the fake without linking against it. Every pointer starts null, so
// Open must have returned true before a control is called. Nothing here closes the handle, which
// keeps the library mapped: its log can still be read after the wrapper has shut down.
struct Controls {
    void (*SetInitResult)(bool) = nullptr;
    void (*SetLoggedOn)(bool) = nullptr;
    void (*SetAppId)(uint32_t) = nullptr;
    void (*SetStatsResult)(int32_t) = nullptr;
    void (*RefuseInterface)(const char*) = nullptr;
    void (*FailNextCalls)(int) = nullptr;
    void (*UnstartedNextCalls)(int) = nullptr;
    void (*RefuseStores)(int) = nullptr;
    void (*SetPersona)(uint64_t, const char*) = nullptr;
    uint64_t (*Self)() = nullptr;
    void (*AddBoard)(const char*, int32_t) = nullptr;
    void (*AddRow)(const char*, uint64_t, const char*, int32_t, const int32_t*, int32_t) = nullptr;
    void (*SetStat)(const char*, int32_t) = nullptr;
    void (*QueueStatsReceived)(uint32_t, int32_t) = nullptr;
    const char* (*Log)() = nullptr;
    const char* (*Versions)() = nullptr;
    void (*ClearLog)() = nullptr;
    int (*Pending)() = nullptr;
    void (*AddItem)(uint64_t, const char*, const char*, uint32_t, const char*, bool) = nullptr;
    void (*SetShareResult)(int32_t) = nullptr;
    void (*SetUpdateStatus)(int32_t) = nullptr;
    void (*QueueCallback)(int32_t, uint64_t, uint32_t) = nullptr;
    const char* (*CloudFile)(const char*) = nullptr;
    void* handle = nullptr;

    // Copies the fake's C text into a string, so comparisons go by content. Log must be bound
    // first.
    std::string LogText() const { return Log(); }
};

// F is deduced from the slot, so the member's declaration alone decides the type of the cast.
// Nothing compares it with the exported function, so a signature changed here must change in the
// fake too.
template <class F>
bool Find(void* handle, const char* name, F& slot)
{
    // The slot is written even when the lookup fails, leaving null in it.
    slot = reinterpret_cast<F>(dlsym(handle, name));
    return slot != nullptr;
}

// Opens the library file and finds every control; false when one is missing.
inline bool Open(const std::string& path, Controls& c)
{
    // RTLD_LAZY puts off resolving the library's own function references until they are first
    // called.
    c.handle = dlopen(path.c_str(), RTLD_LAZY);
    if (!c.handle) return false;
    // The chain stops at the first missing name: later slots stay null while the handle stays set,
    // so a table from a failed Open is only partly filled. A new control needs both a member and a
    // link in this chain.
    return Find(c.handle, "FakeSteam_SetInitResult", c.SetInitResult) &&
           Find(c.handle, "FakeSteam_SetLoggedOn", c.SetLoggedOn) && Find(c.handle, "FakeSteam_SetAppId", c.SetAppId) &&
           Find(c.handle, "FakeSteam_SetStatsResult", c.SetStatsResult) &&
           Find(c.handle, "FakeSteam_RefuseInterface", c.RefuseInterface) &&
           Find(c.handle, "FakeSteam_FailNextCalls", c.FailNextCalls) &&
           Find(c.handle, "FakeSteam_UnstartedNextCalls", c.UnstartedNextCalls) &&
           Find(c.handle, "FakeSteam_RefuseStores", c.RefuseStores) &&
           Find(c.handle, "FakeSteam_SetPersona", c.SetPersona) && Find(c.handle, "FakeSteam_Self", c.Self) &&
           Find(c.handle, "FakeSteam_AddBoard", c.AddBoard) && Find(c.handle, "FakeSteam_AddRow", c.AddRow) &&
           Find(c.handle, "FakeSteam_SetStat", c.SetStat) &&
           Find(c.handle, "FakeSteam_QueueStatsReceived", c.QueueStatsReceived) &&
           Find(c.handle, "FakeSteam_Log", c.Log) && Find(c.handle, "FakeSteam_Versions", c.Versions) &&
           Find(c.handle, "FakeSteam_ClearLog", c.ClearLog) && Find(c.handle, "FakeSteam_Pending", c.Pending) &&
           Find(c.handle, "FakeSteam_AddItem", c.AddItem) &&
           Find(c.handle, "FakeSteam_SetShareResult", c.SetShareResult) &&
           Find(c.handle, "FakeSteam_SetUpdateStatus", c.SetUpdateStatus) &&
           Find(c.handle, "FakeSteam_QueueCallback", c.QueueCallback) &&
           Find(c.handle, "FakeSteam_CloudFile", c.CloudFile);
}

}  // namespace fake_steam
