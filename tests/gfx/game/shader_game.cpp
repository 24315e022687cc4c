// The compiled code of the shader test game: its one object reports, through show_debug_message,
// what the runner's shader table holds after start-up, then ends the game.
#include <cstdio>
#include <cstring>

#include "runner/core/code_call.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/instance/instance.h"
#include "runner/run/game_file/compiled_tables.h"
#include "tests/run/game/game_trace.h"

void kvl_Object_obj_probe_Create_0(CInstance* self, CInstance*)
{
    // One buffer serves every report, so each line is printed before the next is formatted over
    // it. snprintf cuts a line at 255 characters, so a long shader name loses its tail.
    char line[256];
    std::snprintf(line, sizeof line, "trace: shaders %d", g_ShaderTotal);
    test_game::Print(self, line);
    for (int i = 0; i < g_ShaderTotal; ++i) {
        const Shader* s = GetShader(i);
        // The error is tested first: a shader with both error and compileTried set reads "error",
        // and "waiting" means neither is set.
        std::snprintf(line, sizeof line, "trace: %d %s attributes %d program %d %s", i, Shader_Name(i),
                      s->attributeCount, s->program,
                      s->error          ? "error"
                      : s->compileTried ? "built"
                                        : "waiting");
        test_game::Print(self, line);
    }
    std::snprintf(line, sizeof line, "trace: find sh_broken %d, sh_missing %d", Shader_Find("sh_broken"),
                  Shader_Find("sh_missing"));
    test_game::Print(self, line);
    const Shader* tint = GetShader(Shader_Find("sh_tint"));
    // The checks run left to right, so a null shader or null source gives "no" before strstr could
    // read it. The match is exact: "uniform lowp vec4 u_tint;" would also give "no".
    std::snprintf(line, sizeof line, "trace: sh_tint pixel source has u_tint: %s",
                  tint && tint->sources[3] && std::strstr(tint->sources[3], "uniform vec4 u_tint;") ? "yes" : "no");
    test_game::Print(self, line);
}

void kvl_Object_obj_probe_Step_0(CInstance* self, CInstance*) { test_game::GameEnd(self); }
