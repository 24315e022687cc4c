#include "runner/run/resource_lookup_least.h"

#include "runner/instance/object.h"
#include "runner/instance/path_table.h"
#include "runner/run/room_table.h"
#include "runner/run/scripts.h"

int ResourceGetTypeIndex(const char* name, int* type)
{
    if (!name) return -1;
    struct Table {
        int type;
        int (*find)(const char*);
    };
    // Sprites, sounds, backgrounds and fonts come between objects and paths, timelines before
    // scripts, shaders, sequences and curves after rooms, once their tables keep names.
    const Table tables[] = {{0, Object_Find}, {5, Path_Find}, {6, Script_Find_Id}, {3, Room_Find}};
    for (const Table& t : tables) {
        int index = t.find(name);
        if (index >= 0) {
            *type = t.type;
            return index;
        }
    }
    return -1;
}
