#pragma once
// The EXTN chunk: one slot per package, each a record of folder, name and class with its files;
// a file holds its name, finalisation and initialisation function names, kind and functions; a
// function its name, id, kind, return type, external name and argument types.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gamedata/writer.h"

namespace gamedata {

struct ExtensionFunctionRecord {
    std::string name;
    int32_t id = 0;
    int32_t kind = 12;
    int32_t returnType = 2;  // 1 a string, else a real
    std::string externalName;
    std::vector<int32_t> argTypes;  // 1 a string, 2 a real
};

struct ExtensionFileRecord {
    bool present = true;  // false writes an absent file (offset 0)
    std::string fileName;
    std::string init;  // empty writes no name
    std::string final;
    int32_t kind = 1;
    std::vector<ExtensionFunctionRecord> functions;
};

struct ExtensionPackageRecord {
    bool present = true;  // false writes an empty slot
    std::string folder;
    std::string name;
    std::string className;
    std::vector<ExtensionFileRecord> files;
};

void WriteExtensions(GameDataWriter& w, const std::vector<ExtensionPackageRecord>& packages);

}  // namespace gamedata
