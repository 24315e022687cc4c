// The sprite-scene bench: the writer-made scene run by the real runner, headless and unpaced with
// frame pacing off, once for each N given on the command line (10,000 and 30,000 without any).
// Each run prints "N=... frames=300 ms/frame=... fps=...".
//   bench_sprite_scene [N ...]   (arguments starting with "-", such as the benchmark library's, are ignored)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-') counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {10000, 30000};
    int failed = 0;
    for (int n : counts) {
        std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY \"") + SPRITE_SCENE_EXE + "\" -game \"" +
                          SPRITE_SCENE_DATA + "\" -headless -unpaced -sprites " + std::to_string(n) +
                          " 2>/dev/null | grep '^N='";
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "the scene with %d sprites did not finish\n", n);
            failed = 1;
        }
    }
    return failed;
}
