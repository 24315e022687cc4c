// The saved-game built-ins until saved game states exist: each keeps its row (and so the places
// of every later row) and tells the console that nothing was saved or loaded.
#include "runner/core/console.h"
#include "runner/run/game_functions.h"

namespace {

void NotAvailable(const char* name)
{
    if (dbg_csol) dbg_csol->Output("%s: saved games are not available\n", name);
}

}  // namespace

void F_GameLoad(RValue&, CInstance*, CInstance*, int, RValue*) { NotAvailable("game_load"); }
void F_GameSave(RValue&, CInstance*, CInstance*, int, RValue*) { NotAvailable("game_save"); }
void F_GameSaveBuffer(RValue&, CInstance*, CInstance*, int, RValue*) { NotAvailable("game_save_buffer"); }
void F_GameLoadBuffer(RValue&, CInstance*, CInstance*, int, RValue*) { NotAvailable("game_load_buffer"); }
