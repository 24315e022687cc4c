// labels: debugger
// A short bounded run of the debugger's packet fuzzer (tests/run/debugger_fuzz.h; `./x fuzz`
// runs it unbounded): random streams, and well-formed requests with bytes changed or cut off.
#include <gtest/gtest.h>

#include <random>

#include "tests/run/debugger_fuzz.h"

// The packets are the only input: there is no compiled game.
void InitLLVM(SLLVMVars* vars) { *vars = SLLVMVars{}; }

namespace {

TEST(DebuggerPacketFuzz, RandomAndDamagedRequestsAreReadSafely)
{
    std::mt19937 random(20261217);
    std::vector<uint8_t> input;
    // Requests of every command with counts that claim more than they hold.
    const std::vector<uint8_t> seeds[] = {
        {20, 0, 1, 7, 0, 0, 0, 0, 0, 0, 0},
        {16, 0, 7, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0},
        {24, 0, 9, 2, 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0, 0},
        {20, 0, 13, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
        {28, 0, 10, 1, 0, 0, 0, 1, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 1},
        {12, 0, 16, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0},
        {24, 0, 17, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},
    };
    for (int round = 0; round < 3000; ++round) {
        input.clear();
        if (round % 2) {
            const std::vector<uint8_t>& seed = seeds[random() % std::size(seeds)];
            input = seed;
            for (int k = int(random() % 4); k >= 0; --k)
                if (!input.empty()) input[random() % input.size()] = uint8_t(random());
            if (random() % 3 == 0) input.resize(random() % (input.size() + 1));
        } else {
            input.resize(random() % 200);
            for (uint8_t& b : input) b = uint8_t(random());
        }
        debugger_fuzz::Run(input.data(), input.size());
    }
    SUCCEED();
}

}  // namespace
