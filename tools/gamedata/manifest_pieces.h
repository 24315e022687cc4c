#pragma once
// A manifest made of pieces: the root names them under "pieces" (paths beside the root), and
// each piece brings its subsystem's share of the game:
//
// {
//   "builtins":  ["ds_list_create"],                 // appended in piece order, duplicates once
//   "variables": ["grid", {"name": "x", "id": -1}],  // likewise
//   "scripts":   [{"name": "format_board", "function": "kvl_Script_format_board"}],
//   "global_scripts": ["kvl_GlobalScript_board"],    // a script file's top-level code
//   "objects":   [{"index": 5, "name": "board_obj", "events": [...]}],
//   "functions": ["kvl_Room_rm_game_Create"]         // any other compiled function
// }
//
// The merge fills the root's "SCPT" and "GLOB" chunks when they list nothing themselves, places
// every object at its index of the root's "OBJT" chunk (an index given twice is an error, a gap
// stays empty), and makes the root's "functions": the scripts' functions first in script order
// (the script table and the code indices must agree), then the root's own, the pieces' own, the
// top-level code and every event function the objects name, each once.
#include <string>

struct json_object;

namespace gamedata {

// Merges root["pieces"] into root in place; false with a message on error. A root without
// pieces is left as it is.
bool MergeManifestPieces(json_object* root, const std::string& folder, std::string& error);

}  // namespace gamedata
