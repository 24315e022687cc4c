// labels: game docs
// The README against what it shows. Its controls table against the default bindings' own tables:
// one row a verb, in the verbs' order, whose keyboard and gamepad cells name the default keys and
// buttons slot by slot, by the names printed on them; a default changed without the README (or the
// README without the defaults) fails here. Its picture is the window test's stored one, so a
// change of the game's look that re-stores that picture fails here until docs/ has it too.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/controls/default_bindings.h"
#include "tests/support/tree_path.h"

namespace {

using SlotNames = std::vector<std::string>;

// What a player reads on the keys and buttons the defaults use; a code the defaults take up
// without a name here fails the comparison until it is given one.
const std::map<int, std::string> kKeyNames = {
    {38, "Up"}, {40, "Down"}, {37, "Left"}, {39, "Right"}, {87, "W"},   {83, "S"},  {65, "A"},    {68, "D"},
    {88, "X"},  {75, "K"},    {90, "Z"},    {74, "J"},     {27, "Esc"}, {9, "Tab"}, {129, "F12"},
};
const std::map<int, std::string> kButtonNames = {
    {32769, "A (Cross)"},  {32770, "B (Circle)"}, {32771, "X (Square)"},      {32772, "Y (Triangle)"},
    {32773, "LB (L1)"},    {32774, "RB (R1)"},    {32778, "Start (Options)"}, {32781, "D-pad up"},
    {32782, "D-pad down"}, {32783, "D-pad left"}, {32784, "D-pad right"},
};

template <size_t N>
std::vector<SlotNames> Defaults(const controls::Binding (&table)[N], const std::map<int, std::string>& names)
{
    std::vector<SlotNames> out(controls::kVerbs);
    for (const controls::Binding& b : table) {
        SlotNames& slots = out.at(size_t(b.verb));
        if (slots.size() <= size_t(b.slot)) slots.resize(size_t(b.slot) + 1);
        const auto named = names.find(b.code);
        slots[size_t(b.slot)] = named != names.end() ? named->second : "code " + std::to_string(b.code);
    }
    return out;
}

std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// "Up, W" as its names; a dash for none.
SlotNames List(const std::string& cell)
{
    SlotNames out;
    if (cell == "\xE2\x80\x94" || cell.empty()) return out;
    std::stringstream in(cell);
    for (std::string name; std::getline(in, name, ',');) out.push_back(Trim(name));
    return out;
}

std::string Joined(const SlotNames& names)
{
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "(none)" : out;
}

// Every way the README's controls section differs from the defaults, one line each.
std::vector<std::string> Differences(const std::string& readme)
{
    std::vector<std::string> found;
    const size_t section = readme.find("\n### Controls\n");
    if (section == std::string::npos) return {"no \"### Controls\" section"};
    std::stringstream in(readme.substr(section + 1));
    std::string line;
    std::getline(in, line);
    std::vector<std::vector<std::string>> rows;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line.rfind("#", 0) == 0) break;
        if (line.rfind("|", 0) != 0) {
            if (inTable) break;
            continue;
        }
        inTable = true;
        std::vector<std::string> cells;
        std::stringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(Trim(cell));
        if (cells.size() < 3 || cells[0] == "Verb" || cells[0].rfind("---", 0) == 0) continue;
        rows.push_back(cells);
    }
    const std::vector<SlotNames> keys = Defaults(controls::kDefaultKeys, kKeyNames);
    const std::vector<SlotNames> buttons = Defaults(controls::kDefaultButtons, kButtonNames);
    if (rows.size() != size_t(controls::kVerbs))
        found.push_back("the table has " + std::to_string(rows.size()) + " verbs, the game " +
                        std::to_string(controls::kVerbs));
    for (size_t v = 0; v < rows.size() && v < size_t(controls::kVerbs); ++v) {
        const std::string verb = std::string("`") + controls::kVerbNames[v] + "`";
        if (rows[v][0] != verb) found.push_back("row " + std::to_string(v) + " is " + rows[v][0] + ", not " + verb);
        if (List(rows[v][1]) != keys[v])
            found.push_back(verb + " keyboard: the README says " + Joined(List(rows[v][1])) + ", the defaults " +
                            Joined(keys[v]));
        if (List(rows[v][2]) != buttons[v])
            found.push_back(verb + " gamepad: the README says " + Joined(List(rows[v][2])) + ", the defaults " +
                            Joined(buttons[v]));
    }
    return found;
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(ReadmeControls, TheTableIsTheDefaultBindings)
{
    const std::string readme = ReadWhole(VX_README);
    ASSERT_FALSE(readme.empty()) << "cannot read " << VX_README;
    for (const std::string& d : Differences(readme)) ADD_FAILURE() << d;
}

// The comparison itself: each way a README could drift from the defaults is found.
TEST(ReadmeControls, EachKindOfDriftIsFound)
{
    const std::string readme = ReadWhole(VX_README);
    ASSERT_TRUE(Differences(readme).empty());
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a key left out", Replaced(readme, "| `up` | Up, W |", "| `up` | Up |")},
        {"a key too many", Replaced(readme, "| `pause` | Esc, Tab |", "| `pause` | Esc, Tab, P |")},
        {"the slots swapped", Replaced(readme, "| `confirm` | X, K |", "| `confirm` | K, X |")},
        {"a button renamed", Replaced(readme, "| A (Cross) |", "| A |")},
        {"a verb with none given one",
         Replaced(readme, "| `esc` | Esc | \xE2\x80\x94 |", "| `esc` | Esc | B (Circle) |")},
        {"a verb's row missing", Replaced(readme, "| `screenshot` |", "| `screenshots` |")},
        {"no controls section", Replaced(readme, "### Controls", "### Keys")},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.text, readme) << c.what << ": the README no longer holds the text this case changes";
        EXPECT_FALSE(Differences(c.text).empty()) << c.what;
    }
}

TEST(ReadmePicture, IsTheWindowTestsStoredPicture)
{
    const std::string readme = ReadWhole(VX_README);
    EXPECT_NE(readme.find("](docs/game.png)"), std::string::npos) << "the README no longer shows docs/game.png";
    EXPECT_NE(readme.find("WindowPicture.APlayedBoardOn960x540"), std::string::npos)
        << "the README no longer names the test that made its picture";
    const std::string shown = ReadWhole(VX_README_PICTURE);
    ASSERT_FALSE(shown.empty()) << "cannot read " << VX_README_PICTURE;
    EXPECT_TRUE(shown == ReadWhole(VX_WINDOW_PLAY_PICTURE))
        << VX_README_PICTURE << " is not " << VX_WINDOW_PLAY_PICTURE << ": copy it over";
}

}  // namespace
