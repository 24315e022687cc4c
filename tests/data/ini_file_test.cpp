// labels: files
// The INI parser's lenient rules, the writer, and what a write and a second read give back.
#include "files_fixture.h"

#include <cstdlib>
#include <vector>

#include "runner/data/ini_file.h"

namespace {

// Feeds in-memory INI text to the parser, first through a table of cases and then through single
// tests of number conversion, exact written text and deletion, and ends with real files in the
// game and save folders. Each table case builds its own IniFile, so no case sees another's
// sections. Written turns an object's current state into a string, which tests compare directly or
// parse again with a second object.
struct Entry {
    std::string section, key, value;  // value "-" for a key that must not exist
};

// The buffer from WriteIniFile belongs to the caller, so its text is copied into a string before
// free releases it.
std::string Written(IniFile& ini)
{
    char* text = ini.WriteIniFile();
    std::string s = text;
    std::free(text);
    return s;
}

}  // namespace

TEST(IniParse, LenientRulesTable)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<Entry> expect;
    } cases[] = {
        {"comment after value, empty value, quoted value with its tail",
         "[a]\r\nx = 1 ; note\r\ny=\r\nz='q;r' tail\r\n",
         {{"a", "x", "1"}, {"a", "y", "-"}, {"a", "z", "q;r"}}},
        {"a line without = joins the next key's name",
         "[s]\nfoo\nbar=2\n",
         {{"s", "foo\nbar", "2"}, {"s", "bar", "-"}}},
        {"text before the first section is ignored", "k=1\n[s]\nk=2\n", {{"s", "k", "2"}}},
        {"the later of two sections of a name is found", "[a]\nk=1\n[a]\nk=2\n", {{"a", "k", "2"}}},
        {"byte order mark", "\xEF\xBB\xBF[b]\nk=v\n", {{"b", "k", "v"}}},
        {"only a comment after =", "[c]\nk= # none\nm=3", {{"c", "k", "-"}, {"c", "m", "3"}}},
        {"double quotes keep blanks and comment characters", "[d]\nk=\"  a#b  \"\n", {{"d", "k", "  a#b  "}}},
        {"trailing blanks and comment characters leave the key name", "[e]\nkey \t=v\t \n", {{"e", "key", "v"}}},
        {"comment lines between entries", "; top\n[f]\n# c\n;c\nk=v # c\n", {{"f", "k", "v"}}},
        {"a header that never closes ends the text", "[g]\nk=1\n[h\nm=2\n", {{"g", "k", "1"}, {"h", "m", "-"}}},
        {"names are case-sensitive", "[S]\nK=1\n", {{"S", "K", "1"}, {"s", "K", "-"}, {"S", "k", "-"}}},
        {"no section at all", "k=v\n", {{"", "k", "-"}}},
    };
    for (const Case& c : cases) {
        IniFile ini;
        ini.SetText(c.text.c_str());
        for (const Entry& e : c.expect) {
            // The null default makes a missing key visible as a null result. In the first case
            // "y=" also ends up null, so an unquoted empty value counts as no key.
            const char* v = ini.ReadString(e.section.c_str(), e.key.c_str(), nullptr);
            if (e.value == "-") EXPECT_EQ(v, nullptr) << c.what << ": " << e.key;
            else {
                // Stops the test before a null pointer could reach the std::string constructor
                // below.
                ASSERT_NE(v, nullptr) << c.what << ": " << e.key;
                EXPECT_EQ(std::string(v), e.value) << c.what;
            }
        }
    }
}

TEST(IniParse, NumbersAndDefaults)
{
    IniFile ini;
    ini.SetText("[n]\ni= -42xyz\nf=2.5e1\nt=abc\n");
    // The blank after = is skipped and conversion stops at the first character that is no digit,
    // so " -42xyz" gives -42.
    EXPECT_EQ(ini.ReadInt("n", "i", 7), -42);
    EXPECT_FLOAT_EQ(ini.ReadFloat("n", "f", 0), 25.0f);
    // The default stands in only for a missing key: "abc" is present but has no digits, so the
    // answer is 0 and not 7.
    EXPECT_EQ(ini.ReadInt("n", "t", 7), 0);
    EXPECT_EQ(ini.ReadInt("n", "missing", 7), 7);
    EXPECT_STREQ(ini.ReadString("x", "y", "dflt"), "dflt");
}

TEST(IniWrite, TextFormAndRoundTrip)
{
    IniFile ini;
    ini.SetText("[A]\na1=1\na2=two words\n[B]\nb1=3\n");
    // Sections and keys are kept newest first, so one write reverses the order...
    const std::string once = Written(ini);
    // Values come out quoted and lines end in \r\n, although the input had neither.
    EXPECT_EQ(once, "[B]\r\nb1=\"3\"\r\n[A]\r\na2=\"two words\"\r\na1=\"1\"\r\n");
    // The size leaves out the terminating zero: 5 + 8 for [B] and its key, 5 + 16 + 8 for [A] and
    // its two, 42 in all.
    EXPECT_EQ(ini.CalcFileSize(), static_cast<int>(once.size()));
    // ...and a second read and write restores it.
    IniFile again;
    again.SetText(once.c_str());
    EXPECT_EQ(Written(again), "[A]\r\na1=\"1\"\r\na2=\"two words\"\r\n[B]\r\nb1=\"3\"\r\n");
}

TEST(IniWrite, SetAndDelete)
{
    IniFile ini;
    ini.SetText("[old]\nk=1\n");
    EXPECT_TRUE(ini.SetKey("new", "n", "v"));
    EXPECT_TRUE(ini.SetKey("old", "k", "2"));
    EXPECT_TRUE(ini.SetKey("old", "empty", nullptr));
    EXPECT_FALSE(ini.SetKey(nullptr, "k", "v"));
    // Setting an existing key changes its value in place, while "empty" and "new" are additions
    // and so come first at their level. The call with a null section left nothing behind.
    EXPECT_EQ(Written(ini), "[new]\r\nn=\"v\"\r\n[old]\r\nempty=\"\"\r\nk=\"2\"\r\n");
    // A value holding a double quote reads back cut at it.
    ini.SetKey("q", "k", "a\"b");
    IniFile back;
    back.SetText(Written(ini).c_str());
    EXPECT_STREQ(back.ReadString("q", "k", nullptr), "a");
    EXPECT_TRUE(ini.DeleteKey("old", "k"));
    EXPECT_FALSE(ini.DeleteKey("old", "k"));
    EXPECT_TRUE(ini.DeleteSection("new"));
    EXPECT_FALSE(ini.DeleteSection("new"));
    EXPECT_EQ(ini.GetSection("new"), nullptr);
    // A key set with a null value exists with empty text, so the default "x" is not used.
    EXPECT_STREQ(ini.ReadString("old", "empty", "x"), "");
}

using IniFiles = FilesFixture;

TEST_F(IniFiles, FlushCommandAndChangedWriteGoToTheSaveArea)
{
    Put(game + "prefs.ini", "[p]\nk=bundle\n");
    IniFile ini("prefs.ini", false);
    EXPECT_STREQ(ini.ReadString("p", "k", nullptr), "bundle");
    // Unchanged: nothing is written.
    std::free(ini.WriteIniFile());
    EXPECT_FALSE(Exists(save + "prefs.ini"));
    ini.SetKey("p", "k", "saved");
    // This section and key act as a command: the call writes the changed file at once, and the
    // checks below show that no such section is stored or written.
    EXPECT_TRUE(ini.SetKey("SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"));
    EXPECT_EQ(Slurp(save + "prefs.ini"), "[p]\r\nk=\"saved\"\r\n");
    EXPECT_EQ(ini.GetSection("SYSTEM_COMMAND"), nullptr);
    EXPECT_EQ(Slurp(game + "prefs.ini"), "[p]\nk=bundle\n");
    // The save area now comes first.
    IniFile next("prefs.ini", false);
    EXPECT_STREQ(next.ReadString("p", "k", nullptr), "saved");
    IniFile missing("none.ini", false);
    // A file found in neither place gives a usable object without sections.
    EXPECT_EQ(missing.GetSection("p"), nullptr);
}
