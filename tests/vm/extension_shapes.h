// What the extension tests share: a game folder and a save folder of their own, and the call
// shapes of the extension fixture with the answers it gives.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/data/sandbox.h"
#include "runner/run/process/modules.h"
#include "runner/vm/extension.h"
#include "runner/vm/extension_main.h"
#include "runner/vm/native_calls.h"

namespace extension_test {

namespace fs = std::filesystem;

// A game folder and a save folder of their own, made the file layer's, with the runner's rows
// for native libraries and extensions set up.
struct Folders {
    fs::path root, game, save;
    Folders()
    {
        char dir[] = "/tmp/vx_extensions_XXXXXX";
        root = mkdtemp(dir);
        game = root / "game";
        save = root / "save";
        fs::create_directories(game);
        fs::create_directories(save);
        Files_SetFolders(root.string(), game.string(), save.string());
        Modules_InitOne("native libraries");
        Modules_InitOne("extensions");
        // No object table here: the start and end functions run with no instance.
        g_ExtensionRunHooks.createInstance = nullptr;
        g_ExtensionRunHooks.destroyInstance = nullptr;
    }
    ~Folders()
    {
        Extension_Init();
        DLL_Free_All();
        ExtDisabled = false;
        Files_SetFolders("", "", "");
        fs::remove_all(root);
    }
    void Put(const fs::path& folder, const char* source, const char* name) const
    {
        fs::copy_file(source, folder / name, fs::copy_options::overwrite_existing);
    }
};

// The dispatch code of a mixed shape: the result digit, then ten times the first argument's and
// so on (1 a real, 2 a text); the fixture's function for it is shape_<code>.
struct Shape {
    std::vector<bool> texts;
    bool textResult;
    int Code() const
    {
        int code = textResult ? 2 : 1, scale = 10;
        for (bool t : texts) code += (t ? 2 : 1) * scale, scale *= 10;
        return code;
    }
};

inline std::vector<Shape> EveryMixedShape()
{
    std::vector<Shape> shapes;
    for (int n = 0; n <= 4; ++n)
        for (int bits = 0; bits < (1 << n); ++bits)
            for (bool textResult : {false, true}) {
                Shape s{{}, textResult};
                for (int i = 0; i < n; ++i) s.texts.push_back((bits >> (n - 1 - i)) & 1);
                shapes.push_back(s);
            }
    return shapes;
}

// What the fixture answers: reals weigh each argument by its position (a text by its length),
// texts spell each argument out.
inline const char* const kWords[] = {"a", "bb", "ccc", "dddd"};
inline double ArgReal(int i) { return 1.5 + i; }
inline double Weighed(const Shape& s)
{
    double sum = 0;
    for (size_t i = 0; i < s.texts.size(); ++i)
        sum += double(i + 1) * (s.texts[i] ? double(std::strlen(kWords[i])) : ArgReal(int(i)));
    return sum;
}
inline std::string Spelled(const std::vector<bool>& texts)
{
    std::string out = "t";
    char b[32];
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i]) out += std::string("|s") + kWords[i];
        else std::snprintf(b, sizeof b, "|r%g", ArgReal(int(i))), out += b;
    }
    return out;
}
inline std::vector<RValue> Arguments(const std::vector<bool>& texts)
{
    std::vector<RValue> args;
    for (size_t i = 0; i < texts.size(); ++i) {
        RValue v = MakeReal(ArgReal(int(i)));
        if (texts[i]) VXCreateString(&v, kWords[i]);
        args.push_back(v);
    }
    return args;
}

}  // namespace extension_test
