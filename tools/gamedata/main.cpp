// gamedata: builds a game data file from a manifest, and the compiled game's tables beside it.
//   gamedata MANIFEST -o game.ios [--cpp tables.cpp] [--ids game_ids.h] [-I FOLDER]... [--glyphs FOLDER]
// -I adds a folder relative files are looked for in after the manifest's own; --glyphs writes the
// glyph description of every font drawn from a sheet into FOLDER.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/gamedata/manifest.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: gamedata MANIFEST -o OUTPUT [--cpp TABLES.cpp] [--ids IDS.h] [-I FOLDER]... "
                 "[--glyphs FOLDER]\n");
    return 2;
}

bool WriteAll(const std::string& path, const void* data, size_t n)
{
    // Written beside the target first so that a failed run never leaves half a file behind.
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out.write(static_cast<const char*>(data), std::streamsize(n))) return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string manifestPath, outPath, cppPath, idsPath, glyphPath;
    std::vector<std::string> search;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-o") && i + 1 < argc) outPath = argv[++i];
        else if (!std::strcmp(argv[i], "--cpp") && i + 1 < argc) cppPath = argv[++i];
        else if (!std::strcmp(argv[i], "--ids") && i + 1 < argc) idsPath = argv[++i];
        else if (!std::strcmp(argv[i], "-I") && i + 1 < argc) search.push_back(argv[++i]);
        else if (!std::strcmp(argv[i], "--glyphs") && i + 1 < argc) glyphPath = argv[++i];
        else if (argv[i][0] != '-' && manifestPath.empty()) manifestPath = argv[i];
        else return Usage();
    }
    if (manifestPath.empty() || (outPath.empty() && cppPath.empty() && idsPath.empty())) return Usage();

    gamedata::Manifest m;
    std::string error;
    if (!gamedata::LoadManifest(manifestPath, m, error)) {
        std::fprintf(stderr, "gamedata: %s: %s\n", manifestPath.c_str(), error.c_str());
        return 1;
    }
    m.searchFolders = search;
    m.glyphFolder = glyphPath;
    if (!outPath.empty()) {
        std::vector<uint8_t> file;
        std::map<int, std::vector<uint8_t>> groupFiles;
        std::map<std::string, std::vector<uint8_t>> besideFiles;
        if (!gamedata::BuildGameData(m, file, groupFiles, besideFiles, error)) {
            std::fprintf(stderr, "gamedata: %s: %s\n", manifestPath.c_str(), error.c_str());
            return 1;
        }
        if (!WriteAll(outPath, file.data(), file.size())) {
            std::fprintf(stderr, "gamedata: cannot write %s\n", outPath.c_str());
            return 1;
        }
        // A game's audio group files lie beside its game data file.
        size_t slash = outPath.find_last_of('/');
        std::string folder = slash == std::string::npos ? "" : outPath.substr(0, slash + 1);
        for (const auto& [group, bytes] : groupFiles) {
            std::string path = folder + "audiogroup" + std::to_string(group) + ".dat";
            if (!WriteAll(path, bytes.data(), bytes.size())) {
                std::fprintf(stderr, "gamedata: cannot write %s\n", path.c_str());
                return 1;
            }
        }
        // So are the files its streamed sounds play from.
        for (const auto& [name, bytes] : besideFiles) {
            std::string path = folder + name;
            if (!WriteAll(path, bytes.data(), bytes.size())) {
                std::fprintf(stderr, "gamedata: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    if (!cppPath.empty()) {
        std::string cpp;
        try {
            cpp = gamedata::EmitCompiledTables(m);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "gamedata: %s: %s\n", manifestPath.c_str(), e.what());
            return 1;
        }
        if (!WriteAll(cppPath, cpp.data(), cpp.size())) {
            std::fprintf(stderr, "gamedata: cannot write %s\n", cppPath.c_str());
            return 1;
        }
    }
    if (!idsPath.empty()) {
        std::string ids;
        try {
            ids = gamedata::EmitIdsHeader(m);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "gamedata: %s: %s\n", manifestPath.c_str(), e.what());
            return 1;
        }
        if (!WriteAll(idsPath, ids.data(), ids.size())) {
            std::fprintf(stderr, "gamedata: cannot write %s\n", idsPath.c_str());
            return 1;
        }
    }
    return 0;
}
