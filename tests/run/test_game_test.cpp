// labels: gamedata
// links: vx_gamedata_writer
// The test game: its game data file and its compiled tables are both generated at build time
// from tests/run/game/test_game.json.
#include "tests/run/gamedata_fixture.h"

void kvl_GlobalScript_main(CInstance*, CInstance*, RValue&, int, RValue**) {}
void kvl_Script_add(CInstance*, CInstance*, RValue&, int, RValue**) {}
void kvl_Script_greet(CInstance*, CInstance*, RValue&, int, RValue**) {}
void kvl_Object_obj_player_Create_0(CInstance*, CInstance*) {}

TEST_F(GameDataTest, TestGameLoads)
{
}
