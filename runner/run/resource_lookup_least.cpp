#include "runner/run/resource_lookup_least.h"

#include "runner/audio/audio_sound.h"
#include "runner/draw/background.h"
#include "runner/draw/font.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/instance/object.h"
#include "runner/instance/path_table.h"
#include "runner/instance/run_state.h"
#include "runner/run/room_table.h"
#include "runner/run/scripts.h"

namespace {

// Backgrounds are tile sets to the new generation.
constexpr int kBackgroundType = 4, kTileSetType = 9;

int FindTimeline(const char*) { return -1; }  // no timeline keeps a name yet

}  // namespace

int ResourceGetTypeIndex(const char* name, int* type)
{
    if (!name) return -1;
    struct Table {
        int type;
        int (*find)(const char*);
    };
    // The first kind in this order that has the name answers. Sequences and animation curves
    // come last, once their tables keep names.
    const Table tables[] = {
        {0, Object_Find},  {1, Sprite_Find},
        {2, Audio_Find},   {g_isPelk ? kTileSetType : kBackgroundType, Background_Find},
        {5, Path_Find},    {7, Font_Find},
        {8, FindTimeline}, {6, Script_Find_Id},
        {3, Room_Find},    {10, Shader_Find},
    };
    for (const Table& t : tables) {
        int index = t.find(name);
        if (index >= 0) {
            *type = t.type;
            return index;
        }
    }
    return -1;
}
