/*
 * Runs a phase under two nested handlers and turns an abort into a stopped game with an exit code.
 */
#include "runner/run/process/game_abort.h"

#include "runner/core/error.h"
#include "runner/run/rooms/room_table.h"
#include "runner/run/process/startup.h"

bool g_GameAborted = false;

void Game_Abort(int status) { throw SGameAborted{status}; }

bool Game_RunGuarded(void (*phase)())
{
    try {
        // Nested, so a Game_Abort thrown while the handler below runs still reaches the outer
        // catch.
        try {
            phase();
        } catch (const VXKVLException& e) {
            VXCatchKVLException(e);
        }
    } catch (const SGameAborted& aborted) {
        g_GameAborted = true;
        g_StartupExitCode = aborted.status;
        Run_Running = false;
        return true;
    }
    return false;
}
