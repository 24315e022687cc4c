// Room and game control. Nothing here changes rooms at once: each request sets the pending room,
// which the main loop acts on after the step. Once the game is ending (-100) or quitting after an
// error (-400) no request replaces that, a restart included.
#include "runner/run/functions/game_room_control.h"

#include "runner/builtins/global_state.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/timing.h"
#include "runner/core/value.h"
#include "runner/run/game_file/compiled_tables.h"
#include "runner/run/game_file/game_data.h"
#include "runner/run/functions/game_functions.h"
#include "runner/run/rooms/room_rows.h"
#include "runner/run/rooms/room_table.h"
#include "runner/run/game_file/scripts.h"

// Set just around the script loop in Command_EndGame. VXKVL_game_end tests it, so a game-end
// script that calls game_end itself does not start the loop a second time from inside it.
bool g_InEndGame = false;
bool g_DebuggerRestartingGame = false;

namespace {

// Command_RestartGame asks this before it writes New_Room, so that a late restart cannot cancel an
// end that is already pending.
bool Ending() { return New_Room == ROOM_END_GAME || New_Room == ROOM_ABORT_GAME; }

constexpr int kMaxSleepMs = 3000;

}  // namespace

void Command_PreviousRoom()
{
    // The first room has no room before it, so this is tested before Room_Previous is asked. The
    // abort request is stored before the error is raised and therefore stands whatever VXError
    // does.
    if (Current_Room == Room_First()) {
        New_Room = ROOM_ABORT_GAME;
        VXError("Moving to previous room before the first room.");
        return;
    }
    Command_GotoRoom(Room_Previous(Current_Room));
}

void Command_NextRoom()
{
    if (Current_Room == Room_Last()) {
        New_Room = ROOM_ABORT_GAME;
        VXError("Moving to next room after the last room.");
        return;
    }
    Command_GotoRoom(Room_Next(Current_Room));
}

void Command_CurrentRoom() { Command_GotoRoom(Current_Room); }

void Command_EndGame()
{
    // While this flag is set the call has no effect: no script runs and New_Room keeps its value.
    if (g_DebuggerRestartingGame) return;
    g_InEndGame = true;
    // Each entry is a 4-byte value, so entry 3 is read at byte offset 12. An entry that gives no
    // function with code is skipped. Once the count is -1 the test 0 < -1 fails at once and a
    // later call goes straight on to the request.
    for (int i = 0; i < g_KVENCount; ++i) {
        const char* why = nullptr;
        SKVLFunction* f = Script_CompiledEntry(GameData_I32(g_pKVEN + 4 * size_t(i)), &why);
        if (f && f->pFunc) Script_RunOnGlobal(f);
    }
    // The game-end scripts run once, however often the game is ended.
    g_KVENCount = -1;
    g_InEndGame = false;
    // Written after the scripts have run, so it replaces a room change that one of them asked for.
    New_Room = ROOM_END_GAME;
}

void Command_RestartGame()
{
    if (Ending()) {
        dbg_csol->Output("Unable to change room when exiting the game\n");
        return;
    }
    New_Room = ROOM_RESTART_GAME;
}

void Command_Sleep(int milliseconds)
{
    if (milliseconds <= 0) return;
    if (milliseconds > kMaxSleepMs) milliseconds = kMaxSleepMs;
    // The limit is applied before the multiplication by 1000: a request of 5000 becomes 3000 and
    // is passed on as 3000000.
    Timing_Sleep(int64_t(milliseconds) * 1000, true);
}

void VXKVL_room_goto_previous() { Command_PreviousRoom(); }
void VXKVL_room_goto_next() { Command_NextRoom(); }
void VXKVL_room_restart() { Command_CurrentRoom(); }
void VXKVL_game_restart() { Command_RestartGame(); }

void VXKVL_game_end(int argc, RValue* args)
{
    // The code is stored before the test below, so a game-end script can still change it even
    // though its call goes no further. Without an argument the earlier code is kept.
    if (argc > 0) g_ReturnCode = VXGetInt32(args, 0);
    if (g_InEndGame) return;
    rel_csol->Output("###game_end###%d\n", g_ReturnCode);
    Command_EndGame();
}

void F_RoomGoto(RValue&, CInstance*, CInstance*, int, RValue* args) { Command_GotoRoom(VXGetInt32(args, 0)); }
void F_RoomGotoPrevious(RValue&, CInstance*, CInstance*, int, RValue*) { Command_PreviousRoom(); }
void F_RoomGotoNext(RValue&, CInstance*, CInstance*, int, RValue*) { Command_NextRoom(); }
void F_RoomRestart(RValue&, CInstance*, CInstance*, int, RValue*) { Command_CurrentRoom(); }

void F_RoomPrevious(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const int room = VXGetInt32(args, 0);
    // Room_Previous is asked only for a room that exists and is not the first. The other cases
    // give -1 without an error, unlike Command_PreviousRoom, which aborts the game.
    result = MakeReal(Room_Exists(room) && room != Room_First() ? Room_Previous(room) : -1);
}

void F_RoomNext(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const int room = VXGetInt32(args, 0);
    result = MakeReal(Room_Exists(room) && room != Room_Last() ? Room_Next(room) : -1);
}

void F_GameEnd(RValue&, CInstance*, CInstance*, int argc, RValue* args) { VXKVL_game_end(argc, args); }
void F_GameRestart(RValue&, CInstance*, CInstance*, int, RValue*) { Command_RestartGame(); }
void F_TransitionDefine(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(-1); }
void F_TransitionExists(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(-1); }
void F_Sleep(RValue&, CInstance*, CInstance*, int, RValue* args) { Command_Sleep(VXGetInt32(args, 0)); }
void F_SchedulerResolutionSet(RValue&, CInstance*, CInstance*, int, RValue*) {}
void F_SchedulerResolutionGet(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(-1); }
