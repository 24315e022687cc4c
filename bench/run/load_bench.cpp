// links: vx_gamedata_writer
// Loading a 50 MB game data file from memory to the end of the chunk walk, and a file of
// 100,000 objects in one parent chain.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "runner/run/loading/load_game.h"
#include "runner/run/game_file/load_names.h"
#include "runner/run/process/modules.h"
#include "runner/run/game_file/run_console.h"
#include "runner/run/game_file/scripts.h"
#include "tools/gamedata/chunks.h"
#include "tools/gamedata/objt_writer.h"

namespace {

// The size comes almost wholly from the textures: 48 blobs of 1 MiB each, plus about 3 MB of
// bytecode. The many small scripts, pages and use sites add work per record rather than bytes.
std::vector<uint8_t> MakeFile()
{
    using namespace gamedata;
    GameDataWriter w;
    HeaderInfo h;
    h.projectName = "bench";
    WriteHeader(w, h);
    std::vector<ScriptRecord> scripts;
    for (int i = 0; i < 20000; ++i) scripts.push_back({true, "kvl_Script_s" + std::to_string(i), uint32_t(i)});
    WriteScripts(w, scripts);
    std::vector<TexturePageEntry> pages(20000);
    // The modulus keeps the value within 0 to 47, matching the 48 textures made below; change both
    // together.
    for (size_t i = 0; i < pages.size(); ++i) pages[i][10] = uint16_t(i % 48);
    WriteTexturePages(w, pages);
    std::vector<TextureRecord> textures(48);
    for (auto& t : textures) t.data.assign(1 << 20, 0x5A);
    WriteTextures(w, textures, true);
    // Bytecode with a function and a variable used in every tenth instruction.
    std::vector<CodeEntry> code(200);
    std::vector<CodeUse> uses, varUses;
    for (size_t e = 0; e < code.size(); ++e) {
        code[e].name = "code" + std::to_string(e);
        for (uint32_t i = 0; i < 2000; ++i) {
            code[e].words.push_back(0x4A020000u);
            code[e].words.push_back(0);
            // Each instruction is two 4-byte words, so instruction i starts at byte i * 8 of its
            // entry: i = 10 gives 80. Functions take i = 0, 10, 20 and variables i = 5, 15, 25, so
            // no instruction is listed twice, and each list gets 200 uses per entry, 40,000 in
            // all.
            if (i % 10 == 0) uses.push_back({uint32_t(e), i * 8});
            if (i % 10 == 5) varUses.push_back({uint32_t(e), i * 8});
        }
    }
    // The code has to be written first: the layout it returns is what the function and variable
    // writers take along with the entry-relative offsets gathered above.
    CodeLayout layout = WriteCode(w, code, true);
    WriteFunctions(w, layout, {{"kvl_Script_s0", uses}}, {}, true);
    WriteVariables(w, layout, {0, 1, 0}, {{"v", -1, 100000, varUses}, {"w", -1, 100001, {}}}, true);
    return w.Finish();
}

void BM_LoadGameData(benchmark::State& state)
{
    // The functions chunk names a script: the loader finds it through the scripts' hooks.
    Modules_InitOne("scripts");
    // Kept unmodified for the whole run, since every iteration must start from the same bytes; the
    // copy is made with the clock paused.
    const std::vector<uint8_t> original = MakeFile();
    std::vector<uint8_t> file(original.size());
    std::string console;
    Run_CaptureConsole(&console);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(file.data(), original.data(), original.size());  // loading patches in place
        console.clear();
        state.ResumeTiming();
        bool ok = GetResolution(file.data(), file.size()) && LoadGameData(file.data(), file.size());
        if (!ok) state.SkipWithError(GameData_Error().c_str());
        benchmark::DoNotOptimize(ok);
    }
    Run_CaptureConsole(nullptr);
    state.counters["MB"] = double(original.size()) / 1048576.0;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(original.size()));
    Script_Init();
}
BENCHMARK(BM_LoadGameData)->Unit(benchmark::kMillisecond);

// Every object is the child of the next; the top one's events reach all of them.
std::vector<uint8_t> MakeDeepChain()
{
    using namespace gamedata;
    GameDataWriter w;
    HeaderInfo h;
    h.projectName = "chain";
    WriteHeader(w, h);
    const int n = 100000;
    std::vector<ObjectRecord> objects(static_cast<size_t>(n), ObjectRecord{});
    for (int i = 0; i < n; ++i) {
        objects[size_t(i)].name = "o" + std::to_string(i);
        // Object 0 gets parent 1, object 99998 gets 99999, and the last gets -1, which ends the
        // chain. A parent's index is thus higher than its child's, so a pass in index order meets
        // each child before its parent.
        objects[size_t(i)].parent = i + 1 < n ? i + 1 : -1;
    }
    // From here to object 0 there are 99,999 parent links.
    objects.back().events = {{0, 0, -1}, {3, 0, -1}, {3, 1, -1}};
    WriteObjects(w, objects, 15);
    return w.Finish();
}

void BM_LoadDeepParentChain(benchmark::State& state)
{
    const std::vector<uint8_t> original = MakeDeepChain();
    std::vector<uint8_t> file(original.size());
    std::string console;
    // The capture holds a pointer to this local string, so it is replaced after the loop, before
    // the string is destroyed.
    Run_CaptureConsole(&console);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(file.data(), original.data(), original.size());
        console.clear();
        state.ResumeTiming();
        bool ok = GetResolution(file.data(), file.size()) && LoadGameData(file.data(), file.size());
        if (!ok) state.SkipWithError(GameData_Error().c_str());
        benchmark::DoNotOptimize(ok);
    }
    Run_CaptureConsole(nullptr);
    // Repeats n from MakeDeepChain by hand; a new chain length must be entered in both places.
    state.counters["objects"] = 100000;
    Script_Init();
}
BENCHMARK(BM_LoadDeepParentChain)->Unit(benchmark::kMillisecond);

}  // namespace
