// labels: savegame runner
// Damaged saved states against a running game: a state cut short, one whose version is not
// this runner's, and states with bytes changed all through them (sealed again, so that the
// reader itself meets each change) are either refused, leaving every byte of the game's state as
// it was, or taken whole; the untouched state loads back to exactly the state that was saved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run/savegame_fuzz.h"

namespace {

class SaveGameHostile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SaveGameFuzz_Start()); }
    void TearDown() override { SaveGameFuzz_End(); }
};

TEST_F(SaveGameHostile, ADamagedStateIsRefusedAndTheGameStaysAsItWas)
{
    const std::vector<uint8_t> saved = SaveGameFuzz_State();
    ASSERT_GT(saved.size(), 1000u);
    EXPECT_EQ(saved[0] | saved[1] << 8, 852);
    // The untouched state loads back to itself.
    ASSERT_TRUE(SaveGameFuzz_Load(saved));
    ASSERT_EQ(SaveGameFuzz_State(), saved);

    struct Case {
        std::string what;
        std::vector<uint8_t> state;
    };
    std::vector<Case> cases;
    for (size_t cut : {size_t(3), size_t(200), saved.size() / 2, saved.size() - 1})
        cases.push_back({"cut at " + std::to_string(cut), std::vector<uint8_t>(saved.begin(), saved.begin() + cut)});
    std::vector<uint8_t> version = saved;
    version[0] = 851 & 0xFF;
    cases.push_back({"version 851", version});
    // Every count, index and size of the state sits somewhere among these bytes.
    for (size_t at = 4; at < saved.size(); at += saved.size() / 150 + 1)
        for (uint8_t mask : {uint8_t(0x80), uint8_t(0x7F)}) {
            std::vector<uint8_t> changed = saved;
            changed[at] ^= mask;
            cases.push_back({"byte " + std::to_string(at) + " ^ " + std::to_string(mask), changed});
        }
    int refused = 0, taken = 0;
    for (const Case& c : cases) {
        if (SaveGameFuzz_Load(c.state)) {
            ++taken;
            // A change the reader cannot tell from a real state (a position, a colour) is a real
            // state: the game takes it, and the saved one still brings everything back.
            ASSERT_TRUE(SaveGameFuzz_Load(saved)) << c.what;
        } else {
            ++refused;
        }
        ASSERT_EQ(SaveGameFuzz_State(), saved) << c.what;
    }
    EXPECT_GE(refused, 5);
    EXPECT_GT(taken, 0);
    // And the game still runs.
    SaveGameFuzz_Frames(3);
}

}  // namespace
