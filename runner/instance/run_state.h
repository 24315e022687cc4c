// State of the running game that the instance module reads and the modules above it write: what
// the header chunk said, the pending room change and the step's time, and the maps of the event
// being run. Defined once in run_state.cpp; the loader, main loop and rooms only assign them.
#pragma once

#include <cstdint>

#include "runner/core/code_call_entry.h"
#include "runner/core/error.h"
#include "runner/core/statics.h"

// Game data.
extern int g_GameFormatVersion;  // V: byte 1 of word 0 of the header chunk
extern uint64_t g_FunctionClassificationMask;
extern bool g_isPelk;  // word 11 > 1: new-generation mode
extern bool g_DebugBuild;  // byte 0 of word 0
extern bool g_SteamWorkshop;  // bit 12 of word 17
// New-generation games outside debug builds raise debug tags for the debugger's timeline.
inline bool Debug_TagsRaised() { return g_isPelk && !g_DebugBuild; }

// Main loop and rooms.
// Values of the pending room change other than a room index.
constexpr int ROOM_NONE = -1;
constexpr int ROOM_END_GAME = -100;
constexpr int ROOM_RESTART_GAME = -200;
constexpr int ROOM_LOAD_GAME = -300;
constexpr int ROOM_ABORT_GAME = -400;  // quit after an error

// Whether an event walk runs an instance depends on whether a room change is pending, so every
// write of the pending change counts as a write of the instances' lives (see active_walk.h): the
// walks watch that one counter between two bodies. Written as an int; the type only makes sure no
// writer can forget the count.
extern uint64_t g_InstanceLifeWrites;
class CPendingRoom {
public:
    constexpr explicit CPendingRoom(int room) : m_room(room) {}
    CPendingRoom(const CPendingRoom&) = delete;
    CPendingRoom& operator=(const CPendingRoom&) = delete;
    operator int() const { return m_room; }
    CPendingRoom& operator=(int room)
    {
        m_room = room;
        ++g_InstanceLifeWrites;
        return *this;
    }

private:
    int m_room;
};
extern CPendingRoom New_Room;  // pending room change: a room index, ROOM_NONE or one of the requests
extern int64_t g_KVL_DeltaTime;
extern int g_HTTP_AsyncLoad;  // result map of the running asynchronous event, -1 none
extern int g_Generic_EventData;  // event-data map of the running gesture or message event
