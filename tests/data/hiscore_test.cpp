// labels: files
// The high-score table and its file, byte for byte, and files that are short or foreign.
#include "files_fixture.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/data/hiscore.h"
#include "runner/data/whole_file.h"

namespace {

std::vector<uint8_t> U32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

class HighScores : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        INITIALIZE_Score();
        g_HighScore_Changed = false;
    }
    void TearDown() override
    {
        g_HighScore_Changed = false;
        FINALIZE_Score();
        FilesFixture::TearDown();
    }
};

}  // namespace

TEST_F(HighScores, FileBytesOfAFreshAndAFilledTable)
{
    std::vector<uint8_t> fresh = HighScore_Encode();
    ASSERT_EQ(fresh.size(), 168u);
    std::vector<uint8_t> expected = {'H', 'I', 'S', 'C'};
    Append(expected, U32(168));
    for (int i = 0; i < 10; ++i) {
        Append(expected, U32(8));
        expected.insert(expected.end(), {'<', 'n', 'o', 'b', 'o', 'd', 'y', '>'});
        Append(expected, U32(0));
    }
    EXPECT_EQ(fresh, expected);

    SetAll(1, "alice", 500);  // 5 bytes: three bytes of padding
    SetAll(2, "bob!", -3);  // 4 bytes: none
    SetAll(3, nullptr, 7);
    std::vector<uint8_t> bytes = HighScore_Encode();
    std::vector<uint8_t> head(bytes.begin() + 8, bytes.begin() + 8 + 36);
    std::vector<uint8_t> want;
    Append(want, U32(5));
    want.insert(want.end(), {'a', 'l', 'i', 'c', 'e', 0xF0, 0xF0, 0xF0});
    Append(want, U32(500));
    Append(want, U32(4));
    want.insert(want.end(), {'b', 'o', 'b', '!'});
    Append(want, U32(static_cast<uint32_t>(-3)));
    Append(want, U32(0));
    Append(want, U32(7));
    EXPECT_EQ(head, want);
    // "alice" takes as much room as "<nobody>", "bob!" 4 bytes less, the empty name 8 less.
    EXPECT_EQ(bytes.size(), 156u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 4, bytes.begin() + 8), U32(static_cast<uint32_t>(bytes.size())));
}

TEST_F(HighScores, AddPlacesBelowEqualScoresAndTheFileIsWrittenOnlyWhenChanged)
{
    SetAll(1, "a", 200);
    SetAll(2, "b", 100);
    SetAll(3, "c", 50);
    HighScore_Add("new", 100);
    EXPECT_EQ(newind, 2);
    EXPECT_STREQ(HighScore_Name(3), "new");
    EXPECT_EQ(HighScore_Value(4), 50);
    EXPECT_TRUE(g_HighScore_Changed);
    HighScore_Add("low", 0);  // not above the tenth score
    EXPECT_STRNE(HighScore_Name(10), "low");
    // Places outside 1 to 10 read as empty instead of past the table.
    for (int place : {0, -1, 11, 1 << 30}) {
        EXPECT_EQ(HighScore_Value(place), 0) << place;
        EXPECT_STREQ(HighScore_Name(place), "") << place;
        SetAll(place, "x", 1);
    }
    FINALIZE_Score();
    std::string file = Slurp(save + "hiscore.dat");
    INITIALIZE_Score();
    HighScore_InitLoad();
    EXPECT_STREQ(HighScore_Name(3), "new");
    EXPECT_EQ(HighScore_Value(1), 200);
    EXPECT_FALSE(g_HighScore_Changed);
    // Clearing alone leaves the file as it is.
    HighScore_Clear();
    FINALIZE_Score();
    EXPECT_EQ(Slurp(save + "hiscore.dat"), file);
}

// A full table of ten different scores: each place from 1 to 10 answers its own entry, a new score
// pushes out only the tenth, and the tenth entry, whose score is the file's last four bytes, reads
// back from the file. A name of 256 bytes is read; one of 257 stops the reading there.
TEST_F(HighScores, TheTenthPlaceAndTheLongestNameAreKept)
{
    for (int place = 1; place <= 10; ++place)
        SetAll(place, ("p" + std::to_string(place)).c_str(), 100 - 10 * place);
    EXPECT_STREQ(HighScore_Name(10), "p10");
    EXPECT_EQ(HighScore_Value(10), 0);
    HighScore_Add("new", 5);
    EXPECT_EQ(newind, 9);
    EXPECT_STREQ(HighScore_Name(9), "p9");
    EXPECT_STREQ(HighScore_Name(10), "new");
    EXPECT_EQ(HighScore_Value(10), 5);

    SetAll(10, "last", -7);
    const struct {
        size_t nameBytes;
        bool read;
    } names[] = {{256, true}, {257, false}};
    for (const auto& c : names) {
        SCOPED_TRACE(c.nameBytes);
        const std::string name(c.nameBytes, 'n');
        SetAll(1, name.c_str(), 77);
        const std::vector<uint8_t> bytes = HighScore_Encode();
        INITIALIZE_Score();
        ASSERT_TRUE(LoadSave::WriteFile("hiscore.dat", bytes.data(), static_cast<int>(bytes.size())));
        HighScore_InitLoad();
        EXPECT_STREQ(HighScore_Name(1), c.read ? name.c_str() : "<nobody>");
        EXPECT_EQ(HighScore_Value(1), c.read ? 77 : 0);
        EXPECT_STREQ(HighScore_Name(10), c.read ? "last" : "<nobody>");
        EXPECT_EQ(HighScore_Value(10), c.read ? -7 : 0);
    }
}

TEST_F(HighScores, ShortForeignAndHostileFiles)
{
    SetAll(1, "first", 9);
    SetAll(2, "second", 8);
    const std::vector<uint8_t> good = HighScore_Encode();
    auto loadFrom = [&](std::vector<uint8_t> bytes) {
        INITIALIZE_Score();
        ASSERT_TRUE(LoadSave::WriteFile("hiscore.dat", bytes.data(), static_cast<int>(bytes.size())));
        HighScore_InitLoad();
    };
    // A file cut inside its second entry, with a length word that fits it: the first entry
    // is read, the rest stays initial.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 8 + 16 + 6);
    for (int i = 0; i < 4; ++i) cut[4 + i] = U32(static_cast<uint32_t>(cut.size()))[i];
    loadFrom(cut);
    EXPECT_STREQ(HighScore_Name(1), "first");
    EXPECT_EQ(HighScore_Value(1), 9);
    EXPECT_STREQ(HighScore_Name(2), "<nobody>");
    EXPECT_EQ(HighScore_Value(2), 0);
    // A length word larger than the file: nothing is used.
    std::vector<uint8_t> longer = good;
    longer.resize(good.size() - 1);
    loadFrom(longer);
    EXPECT_STREQ(HighScore_Name(1), "<nobody>");
    // A first entry that announces a 300-byte name: the whole initial table stays.
    std::vector<uint8_t> huge = good;
    for (int i = 0; i < 4; ++i) huge[8 + i] = U32(300)[i];
    loadFrom(huge);
    EXPECT_STREQ(HighScore_Name(1), "<nobody>");
    EXPECT_EQ(HighScore_Value(1), 0);
    // Foreign magic.
    std::vector<uint8_t> foreign = good;
    foreign[0] = 'X';
    loadFrom(foreign);
    EXPECT_STREQ(HighScore_Name(1), "<nobody>");
    // The good file reads whole.
    loadFrom(good);
    EXPECT_STREQ(HighScore_Name(2), "second");
    EXPECT_EQ(HighScore_Value(2), 8);
}
