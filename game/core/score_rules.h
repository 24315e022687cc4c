#pragma once
// The rules a clear pass applies, run as the game controller by the check-lines state: the points
// and feedback of a pass that cleared cells, the music's sections, and the end of a turn.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace score {

// A pass that cleared `cells` distinct cells (three or more).
void ScorePass(CInstance* self, CInstance* other, int cells);
// After every pass, with the game's cleared total as it stood before the pass.
void SongSections(CInstance* self, CInstance* other, const kvl::Value& clearedBefore);
// The pass found nothing: the turn's feedback, score and statistics, the level, and the next
// state (a new piece, or the end of a marathon-type game).
void EndTurn(CInstance* self, CInstance* other);

}  // namespace score
