#pragma once
// The readable manifest a game data file is built from. One list of compiled function names gives
// the code indices that the file's chunks use and the compiled-function table of the game, so the
// two cannot disagree: chunks name functions, never raw indices.
//
// {
//   "functions": ["kvl_Script_add", "kvl_GlobalScript_main", "kvl_Object_obj_Create_0"],
//                 // scripts first: SCPT slot i names function i
//   "variables": ["score", {"name": "x", "id": -1}],   // plain names get 100000, 100001, ...
//   "builtins":  ["show_debug_message"],                // names the compiled code calls by index
//   "interpreted": ["kvl_Object_obj_Step_1"],           // functions whose body is their CODE bytecode
//   "chunks": [                                         // in file order; the header first
//     {"tag": "GEN8", "version": 15, "project": "game", "room_order": [0], "game_speed": 60, ...},
//                     // "release_header": 1 marks shipped data; without it the runner's
//                     // debug_mode reads true (data made for debugging)
//     {"tag": "TPAG", "entries": [[x, y, w, h, ox, oy, tw, th, uw, uh, texture]],
//                     "pack": {"width": 1024, "height": 1024}},   // optional: the frames of every
//                     // sprite without "entries" are packed onto new pages of that size, their
//                     // entries after the listed ones, the pages after the TXTR chunk's textures
//     {"tag": "TXTR", "textures": [{"file": "page0.png", "flags": 0, "extra": 0}]},
//     {"tag": "EMBI", "version": 1, "images": [{"name": "spark", "entry": 0}]},   // TPAG entries
//     {"tag": "TGIN", "groups": [{"name": "g", "textures": [0], "sprites": [0], "skeletons": [],
//                     "fonts": [], "tilesets": []}]},      // before TXTR: pages become texture ids
//     {"tag": "SCPT", "scripts": [{"name": "add", "function": "kvl_Script_add"}, null]},
//     {"tag": "GLOB", "functions": ["kvl_GlobalScript_main"]},   // KVEN alike
//     {"tag": "CODE", "entries": [{"name": "c", "words": [...], "args": 0, "shares": "other"}]},
//                     // or by code index: entries named after functions, "asm" text (bytecode_asm.h)
//                     // in place of "words", "locals" and "args" counts in the third word
//     {"tag": "FUNC", "functions": [{"name": "f", "uses": [{"code": "c", "at": 0}]}],
//                     "locals": [{"name": "c", "locals": ["i"]}]},
//     {"tag": "VARI", "globals": 0, "instances": 1, "locals": 0,
//                     "variables": [{"name": "v", "kind": -1, "id": 100000, "uses": [...]}]},
//     {"tag": "OBJT", "objects": [{"name": "obj", "sprite": -1, "visible": 1, "solid": 0,
//                     "depth": 0, "persistent": 0, "parent": -1, "mask": -1, "physics": 0,
//                     "physics_shape": 1, "physics_points": [[0, 0], [8, 0], [8, 8]], "sensor": 0,
//                     "density": 0.5, "restitution": 0.1, "group": 0, "linear_damping": 0.1,
//                     "angular_damping": 0.1, "friction": 0.2, "awake": 1, "kinematic": 0,
//                     "events": [{"type": 3, "subtype": 0, "function": "kvl_Object_obj_Step_0"}]},
//                     null]},
//     {"tag": "ROOM", "rooms": [{"name": "rm", "speed": 30, "width": 640, "height": 480,
//                     "creation_code": "kvl_Room_rm_Create", "flags": 0,
//                     "backgrounds": [{"visible": 1, "index": 0, "stretch": 1}],
//                     "views": [{"visible": 1, "x": 0, "width": 320, "port_width": 640}],
//                     "instances": [{"x": 8, "y": 8, "object": 0, "id": 100001,
//                                    "creation_code": "kvl_Inst_100001_Create"}],
//                     "tiles": [{"x": 0, "y": 0, "background": 0, "depth": 10, "id": 10000001}],
//                     "sequence_list": [0]},   // the room's own sequences (flags 0x30000 and up)
//                     null]},
//     {"tag": "SHDR", "shaders": [{"name": "sh", "type": 1, "vertex": "...", "pixel_file": "sh.fsh",
//                     "attributes": ["in_Position"], "version": 2}, null]},
//     {"tag": "OPTN", "flags": 4},                      // bit 2: the audio system
//     {"tag": "SOND", "sounds": [{"name": "snd", "kind": 101, "volume": 1, "group": 0, "audio": 0}]},
//     {"tag": "AGRP", "groups": ["audiogroup_default", "music"]},
//     {"tag": "SPRT", "sprites": [{"name": "spr", "frames": ["f0.png"], "entries": [0], "origin": [8, 8],
//                     "collision": 1, "masks": "separate", "bbox_mode": 0, "form": "versioned"}, null]},
//                     // frames are PNG files on the TPAG entries named; masks and box from their alpha
//                     // a skeleton sprite has "skeleton": {"json", "atlas", "images": [page PNGs],
//                     // "version": 3} instead of frames (runner/draw/skel_json.cpp describes the JSON)
//     {"tag": "ACRV", "curves": [{"name": "c", "channels": [{"name": "x", "type": 0, "iterations": 16,
//                     "points": [[0, 0], [1, 1, 0, 0, 0, 0]]}]}, null]},   // [x, value, in x, in y, out x, out y]
//     {"tag": "SEQN", "sequences": [{"name": "s", "loop": 1, "speed": 1, "speed_type": 1, "length": 60,
//                     "origin": [0, 0], "volume": 1, "events": [{"event": 3, "function": "scr"}],
//                     "messages": [{"frame": 10, "channels": [{"channel": 0, "messages": ["hi"]}]}],
//                     "moments": [{"frame": 20, "channels": [{"channel": 0, "function": "scr"}]}],
//                     "tracks": [{"model": "GraphicTrack", "name": "spr", "tags": [{"type": 0, "link": 3}],
//                                 "curves": [curve], "tracks": [sub-tracks], "interpolation": 1,
//                                 "keyframes": [{"frame": 0, "length": 60, "stretch": 0,
//                                     "channels": [{"channel": 0, "index": 0}]}]}]}, null]},
//                     // a key holds what its track reads: "index" (sprite, object, sequence, image,
//                     // sound with "emitter" and "mode"), "value", "colour", "flag", "text",
//                     // "curve_index" and an embedded "curve"
//     {"tag": "EXTN", "packages": [{"folder": "f", "name": "pkg", "class": "Pkg", "files": [{"file": "libx.so",
//                     "init": "x_init", "final": "x_final", "kind": 1, "functions": [{"name": "x_add",
//                     "external": "native_add", "id": 1, "kind": 12, "return": 2, "args": [2, 2]}]}, null]},
//                     null]},   // return and args: 1 a string, 2 a real; kind 12 a plain C function
//     {"tag": "AUDO", "group": 0, "entries": [{"wav": {"rate": 44100, "channels": 1,
//                     "samples": [300, 600], "repeat": 10}}, {"file": "hit.wav"}, null]}
//                     // group n > 0 becomes audiogroup<n>.dat beside the game data file
//   ]
// }
// A use names the instruction at byte "at" of a code entry; its operand word follows it. File
// names are relative to the manifest's folder. A SOND entry of kind 100 with a "source" file lays
// that file beside the game data file under its "file" name, where the runner streams it from. A
// new chunk kind: its writer in chunks.h and one row in the table of manifest.cpp.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gamedata {

struct ManifestVariable {
    std::string name;
    int32_t id;  // 100000 and up: the game's own; -1: resolved by name at load
};

struct Manifest {
    std::string folder;  // asset paths are relative to it
    std::vector<std::string> functions;  // code index = position
    std::vector<ManifestVariable> variables;
    std::vector<std::string> builtins;  // names the compiled code calls by index
    std::vector<std::string> interpreted;  // functions with no compiled body: their bytecode runs
    std::string chunksJson;  // the "chunks" array, kept as text for the chunk writers
    // Folders a relative file not found beside the manifest is looked for in, in order (the
    // build's drawn pictures, for one).
    std::vector<std::string> searchFolders;
    // When set, the glyph description of every font drawn from a sheet is written here.
    std::string glyphFolder;
    // "vector_files": [{"file": "badge.vxs", "vector": "badge.vsp"}]: vector sprite files, written
    // from a vector source (vector_sprite_writer.h) beside the game data file, for the game to load
    // at run time; by file name.
    std::map<std::string, std::string> vectorFiles;
};

// Reads and checks a manifest file; false with a message on error.
bool LoadManifest(const std::string& path, Manifest& out, std::string& error);
bool ParseManifest(const std::string& text, const std::string& folder, Manifest& out, std::string& error);

// The game data file the manifest describes.
bool BuildGameData(const Manifest& m, std::vector<uint8_t>& out, std::string& error);
// The same, with the audio group files its AUDO chunks of groups 1 and up describe, by group.
bool BuildGameData(const Manifest& m, std::vector<uint8_t>& out, std::map<int, std::vector<uint8_t>>& groupFiles,
                   std::string& error);
// The same, with the streamed files to lay beside the game data file, by file name.
bool BuildGameData(const Manifest& m, std::vector<uint8_t>& out, std::map<int, std::vector<uint8_t>>& groupFiles,
                   std::map<std::string, std::vector<uint8_t>>& besideFiles, std::string& error);

// C++ source of the compiled game's tables (g_Vars, g_Funcs, g_KVLFuncs and InitLLVM) for the
// same manifest; the functions it names are declared and must be defined by the game.
std::string EmitCompiledTables(const Manifest& m);

// C++ header of the names the compiled code uses by index, in manifest order: fn:: built-ins,
// var:: variables, obj:: objects, scr:: scripts, room:: rooms, spr:: sprites, font:: fonts and
// shader:: shaders, each an enum with a names table beside it (the names as the data spells them).
// "@@" marks are dropped from the C++ spelling, other characters no C++ name holds become '_', and
// a keyword (or "count", "names") gets a trailing '_': "@@new@@" is fn::new_.
std::string EmitIdsHeader(const Manifest& m);

}  // namespace gamedata
