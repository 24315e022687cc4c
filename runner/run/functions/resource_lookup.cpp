/*
 * Translates between asset names and pairs of type and index by asking each asset table's own
 * find, exists and name functions. One direction walks the tables in a fixed order and stops at
 * the first hit; the other switches on the type and checks the index before naming it. Nothing is
 * cached here, so answers follow the tables as they stand at the call.
 */
#include "runner/run/functions/resource_lookup.h"

#include <cstring>

#include "runner/audio/audio_sound.h"
#include "runner/draw/background.h"
#include "runner/draw/font.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/instance/object.h"
#include "runner/instance/path_table.h"
#include "runner/instance/run_state.h"
#include "runner/instance/timeline.h"
#include "runner/run/rooms/room_table.h"
#include "runner/run/game_file/scripts.h"

int ResourceGetTypeIndex(const char* name, int* type)
{
    if (!name) return -1;
    struct Table {
        int type;
        int (*find)(const char*);
    };
    // The background table is shared by both generations and only the reported type differs: 9
    // when g_isPelk is set, 4 otherwise.
    const int backgrounds = g_isPelk ? ASSET_TILES : ASSET_BACKGROUND;
    // Sequences and animation curves come after shaders once their tables keep names.
    const Table tables[] = {{ASSET_OBJECT, Object_Find},     {ASSET_SPRITE, Sprite_Find},    {ASSET_SOUND, Audio_Find},
                            {backgrounds, Background_Find},  {ASSET_PATH, Path_Find},        {ASSET_FONT, Font_Find},
                            {ASSET_TIMELINE, TimeLine_Find}, {ASSET_SCRIPT, Script_Find_Id}, {ASSET_ROOM, Room_Find},
                            {ASSET_SHADER, Shader_Find}};
    // Table order settles duplicates: a name used by both an object and a sprite gives the object.
    for (const Table& t : tables) {
        int index = t.find(name);
        // Index 0 is a real asset, so only negative results count as a miss.
        if (index >= 0) {
            *type = t.type;
            return index;
        }
    }
    return -1;
}

const char* ResourceGetName(int index, int type)
{
    switch (type) {
    case ASSET_OBJECT:
        return Object_Exists(index) ? Object_Name(index) : nullptr;
    case ASSET_SPRITE:
        return Sprite_Exists(index) ? Sprite_Name(index) : nullptr;
    case ASSET_ROOM:
        return Room_Exists(index) ? Room_Name(index) : nullptr;
    // Both type numbers are accepted whatever the generation, because they name the same table.
    case ASSET_BACKGROUND:
    case ASSET_TILES:
        return Background_Exists(index) ? Background_Name(index) : nullptr;
    case ASSET_PATH:
        return Path_Exists(index) ? Path_Name(index) : nullptr;
    case ASSET_SCRIPT:
        // Script ids start at 100000. For 100003 the existence check uses slot 3, while
        // Script_Id_Name takes the full id.
        if (index >= 100000) return Script_Exists(index - 100000) ? Script_Id_Name(index) : nullptr;
        return Script_Exists(index) ? Script_Name(index) : nullptr;
    case ASSET_FONT:
        return Font_Exists(index) ? Font_Name(index) : nullptr;
    case ASSET_TIMELINE:
        return TimeLine_Name(index);
    case ASSET_SHADER:
        // A shader is accepted only when looking up its name leads back to the same index.
        return Shader_Find(Shader_Name(index)) == index ? Shader_Name(index) : nullptr;
    default:
        return nullptr;
    }
}
