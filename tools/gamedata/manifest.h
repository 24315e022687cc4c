#pragma once
// The readable manifest a game data file is built from. One list of compiled function names gives
// the code indices that the file's chunks use and the compiled-function table of the game, so the
// two cannot disagree: chunks name functions, never raw indices.
#include <cstdint>
#include <string>
#include <vector>

namespace gamedata {

struct ManifestVariable {
    std::string name;
    int32_t id;  // 100000 and up: the game's own; -1: resolved by name at load
};

struct Manifest {
    std::string folder;                   // asset paths are relative to it
    std::vector<std::string> functions;   // code index = position
    std::vector<ManifestVariable> variables;
    std::vector<std::string> builtins;    // names the compiled code calls by index
    std::string chunksJson;               // the "chunks" array, kept as text for the chunk writers
};

// Reads and checks a manifest file; false with a message on error.
bool LoadManifest(const std::string& path, Manifest& out, std::string& error);
bool ParseManifest(const std::string& text, const std::string& folder, Manifest& out, std::string& error);

// The game data file the manifest describes.
bool BuildGameData(const Manifest& m, std::vector<uint8_t>& out, std::string& error);

// C++ source of the compiled game's tables (g_Vars, g_Funcs, g_KVLFuncs and InitLLVM) for the
// same manifest; the functions it names are declared and must be defined by the game.
std::string EmitCompiledTables(const Manifest& m);

}  // namespace gamedata
