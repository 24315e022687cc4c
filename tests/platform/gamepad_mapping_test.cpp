// labels: gamepads
// Mapping lines come from files in the save area and from the environment, so the parser meets
// any bytes: every case here runs under the address checker, and the short values are parsed
// from buffers exactly as long as they are, where one byte of look-ahead too many is caught.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "runner/platform/gamepad_mapping.h"

namespace {

constexpr const char* kGuid = "030000005e0400008e02000010010000";

class GamepadMapping : public ::testing::Test {
protected:
    void SetUp() override { SGamepadMapping::FreeDatabase(); }
    void TearDown() override { SGamepadMapping::FreeDatabase(); }
};

std::unique_ptr<SGamepadMapping> Parse(const std::string& fields)
{
    return std::unique_ptr<SGamepadMapping>(
        SGamepadMapping::CreateFromString((std::string(kGuid) + ",Pad," + fields).c_str()));
}

struct ValueCase {
    const char* value;
    int kind, index, hatMask, flags;
};

TEST_F(GamepadMapping, ValuesParseOrAreRefusedWithoutReadingPastTheirEnd)
{
    const ValueCase cases[] = {
        {"b0", kGPEntryButton, 0, -1, 0},
        {"b12", kGPEntryButton, 12, -1, 0},
        {"a1", kGPEntryAxis, 1, -1, 0},
        {"-a1", kGPEntryAxis, 1, -1, kGPFlagNegative},
        {"+a0", kGPEntryAxis, 0, -1, kGPFlagPositive},
        {"a3~", kGPEntryAxis, 3, -1, kGPFlagInverted},
        {"-a3~", kGPEntryAxis, 3, -1, kGPFlagNegative | kGPFlagInverted},
        // The inversion mark is looked for only right after a one-digit index.
        {"a13~", kGPEntryAxis, 13, -1, 0},
        {"h0.8", kGPEntryHat, 0, 8, 0},
        {"h1.12", kGPEntryHat, 1, 12, 0},
        // Refused: nothing after the letter, a hat without its point or mask, no letter at all,
        // a number too big for the index, a hat number of two digits.
        {"h", kGPEntryNone, -1, -1, 0},
        {"h0", kGPEntryNone, -1, -1, 0},
        {"h0.", kGPEntryNone, -1, -1, 0},
        {"h.4", kGPEntryNone, -1, -1, 0},
        {"hx.4", kGPEntryNone, -1, -1, 0},
        {"h10.4", kGPEntryNone, -1, -1, 0},
        {"a", kGPEntryNone, -1, -1, 0},
        {"a~", kGPEntryNone, -1, -1, 0},
        {"b", kGPEntryNone, -1, -1, 0},
        {"+", kGPEntryNone, -1, -1, 0},
        {"-", kGPEntryNone, -1, -1, 0},
        {"+b", kGPEntryNone, -1, -1, 0},
        {"z3", kGPEntryNone, -1, -1, 0},
        {"b99999999999", kGPEntryNone, -1, -1, 0},
        {"b-1", kGPEntryNone, -1, -1, 0},
    };
    for (const ValueCase& c : cases) {
        size_t n = std::strlen(c.value);
        std::unique_ptr<char[]> exact(new char[n + 1]);
        std::memcpy(exact.get(), c.value, n + 1);
        SGamepadEntry e;
        EXPECT_EQ(e.FromString(exact.get()), c.kind != kGPEntryNone) << c.value;
        EXPECT_EQ(e.kind, c.kind) << c.value;
        EXPECT_EQ(e.index, c.index) << c.value;
        EXPECT_EQ(e.hatMask, c.hatMask) << c.value;
        EXPECT_EQ(e.flags, c.flags) << c.value;

        // The same value as a field of a line ending right after it.
        auto m = Parse(std::string("dpup:") + c.value);
        ASSERT_NE(m, nullptr) << c.value;
        EXPECT_EQ(m->entries[12].kind, c.kind) << c.value;
    }
}

TEST_F(GamepadMapping, LinesAndTheirFields)
{
    auto m = Parse("a:b0,platform:Mac OS X,");
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->guid, kGuid);
    EXPECT_STREQ(m->name, "Pad");
    EXPECT_EQ(m->platform, kGamepadPlatformMac);
    EXPECT_EQ(m->entries[0].kind, kGPEntryButton);
    EXPECT_EQ(m->entries[0].index, 0);
    EXPECT_FALSE(m->inDatabase);

    // Fewer than two commas: nothing; exactly two: a mapping without targets.
    for (const char* line : {"", ",", "guid only", "guid,name"})
        EXPECT_EQ(SGamepadMapping::CreateFromString(line), nullptr) << line;
    m.reset(SGamepadMapping::CreateFromString("g,n,"));
    ASSERT_NE(m, nullptr);
    for (const SGamepadEntry& e : m->entries) EXPECT_EQ(e.kind, kGPEntryNone);
    EXPECT_EQ(m->platform, kGamepadRunningPlatform);

    // A bad value leaves its target unset and the fields after it are still read; a field without
    // a colon ends the line; unknown keys and empty values are skipped; a later field wins; keys
    // and platform words ignore case.
    m = Parse("a:q1,b:b1,x:,frob:b4,Y:b3,y:b5,LeftX:a0,platform:LINUX,nocolon,start:b9");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->entries[0].kind, kGPEntryNone);
    EXPECT_EQ(m->entries[1].index, 1);
    EXPECT_EQ(m->entries[2].kind, kGPEntryNone);
    EXPECT_EQ(m->entries[3].index, 5);
    EXPECT_EQ(m->entries[16].kind, kGPEntryAxis);
    EXPECT_EQ(m->platform, kGamepadPlatformLinux);
    EXPECT_EQ(m->entries[9].kind, kGPEntryNone);

    // Unknown platform words are Windows; a value with more colons keeps them.
    m = Parse("platform:Amiga,a:b1:2");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->platform, kGamepadPlatformWindows);
    EXPECT_EQ(m->entries[0].index, 1);
}

TEST_F(GamepadMapping, ArbitraryBytesAndEveryTruncationAreReadSafely)
{
    // Every prefix of a full line, as a file cut short would give it.
    const std::string full =
        std::string(kGuid) + ",Pad,a:b1,dpleft:h0.8,lefty:-a1~,righty:a13~,platform:Mac OS X,start:b11";
    for (size_t n = 0; n <= full.size(); ++n) {
        std::unique_ptr<char[]> exact(new char[n + 1]);
        std::memcpy(exact.get(), full.data(), n);
        exact[n] = '\0';
        delete SGamepadMapping::CreateFromString(exact.get());
    }
    // Lines of random bytes drawn mostly from the format's own characters.
    std::mt19937 rng(1234);
    const char alphabet[] = "ab h+-~.:,0123456789xyplatform#\r\n\x80\xff";
    for (int i = 0; i < 2000; ++i) {
        std::string line(rng() % 60, ' ');
        for (char& c : line) c = alphabet[rng() % (sizeof alphabet - 1)];
        std::unique_ptr<SGamepadMapping> m(SGamepadMapping::CreateFromString(line.c_str()));
        if (!m) continue;
        for (const SGamepadEntry& e : m->entries) {
            EXPECT_GE(e.kind, kGPEntryNone);
            EXPECT_LE(e.kind, kGPEntryHat);
            if (e.kind != kGPEntryNone) {
                EXPECT_GE(e.index, 0);
            }
        }
        delete[] m->ToString();
    }
}

TEST_F(GamepadMapping, ATextOfLinesFillsTheDatabaseNewestFirst)
{
    // Not terminated: the reader keeps to the given length.
    const std::string text = "# a comment\r\nguid1,First,a:b0,\r\n\r\n\nguid2,Second,a:b1,\nbroken line\n";
    std::vector<unsigned char> bytes(text.begin(), text.end());
    EXPECT_EQ(SGamepadMapping::CreateFromFileAsString(bytes.data(), int(bytes.size())), 2);
    SGamepadMapping* head = SGamepadMapping::s_pGPDatabaseEntries;
    ASSERT_NE(head, nullptr);
    EXPECT_STREQ(head->name, "Second");
    EXPECT_TRUE(head->inDatabase);
    ASSERT_NE(head->next, nullptr);
    EXPECT_STREQ(head->next->name, "First");
    EXPECT_EQ(head->next->next, nullptr);

    // A zero byte ends the line it is in; the lines after it are still read.
    const std::string zeros("guid3,Th\0ird,a:b0\nguid4,Fourth,\0\n", 33);
    std::vector<unsigned char> zeroBytes(zeros.begin(), zeros.end());
    EXPECT_EQ(SGamepadMapping::CreateFromFileAsString(zeroBytes.data(), int(zeroBytes.size())), 1);
    EXPECT_STREQ(SGamepadMapping::s_pGPDatabaseEntries->name, "Fourth");

    EXPECT_EQ(SGamepadMapping::CreateFromFileAsString(nullptr, 10), 0);
    EXPECT_EQ(SGamepadMapping::CreateFromFileAsString(bytes.data(), 0), 0);
    EXPECT_EQ(SGamepadMapping::CreateFromFileAsString(bytes.data(), -5), 0);
}

TEST_F(GamepadMapping, LookupsTakeTheNewestMappingOfThisPlatform)
{
    const std::string text = std::string(kGuid) + ",Old,a:b0,platform:linux,\n" + kGuid +
                             ",Windows,a:b3,platform:Windows,\n" + kGuid + ",New,a:b1,platform:Linux,\n" +
                             "ffffffffffffffffffffffffffffffff,Mac only,a:b1,platform:Mac OS X,\n";
    SGamepadMapping::CreateFromFileAsString(reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    unsigned char guid[16];
    for (int i = 0; i < 16; ++i) guid[i] = (unsigned char)std::stoi(std::string(kGuid + 2 * i, 2), nullptr, 16);
    SGamepadMapping* m = SGamepadMapping::FindFromGUID(guid);
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->name, "New");
    // The GUID text ignores case; another platform's mapping is never found.
    EXPECT_EQ(SGamepadMapping::FindFromGUIDText("030000005E0400008E02000010010000"), m);
    EXPECT_EQ(SGamepadMapping::FindFromGUIDText("ffffffffffffffffffffffffffffffff"), nullptr);
    EXPECT_EQ(GamepadGuidText(guid), kGuid);
}

TEST_F(GamepadMapping, TheTextFormPutsThePlatformFirstAndDropsTheMarks)
{
    auto m = Parse("dpup:-a1,a:b0,righty:a3~,dpleft:h0.8,platform:Mac OS X,");
    ASSERT_NE(m, nullptr);
    std::unique_ptr<char[]> text(m->ToString());
    EXPECT_STREQ(text.get(),
                 (std::string(kGuid) + ",Pad,platform:Mac OS X,a:b0,dpup:a1,dpleft:h0.8,righty:a3,").c_str());

    m.reset(SGamepadMapping::CreateFromString("g,n,a:b0"));
    SGamepadMapping::AddToDatabase(m.release());
    m.reset(SGamepadMapping::CreateFromString("h,o,platform:android,b:b1"));
    SGamepadMapping::AddToDatabase(m.release());
    EXPECT_EQ(SGamepadMapping::DatabaseText(), "h,o,platform:android,b:b1,\ng,n,platform:linux,a:b0,\n");
}

TEST_F(GamepadMapping, TheBuiltInTextParsesWhole)
{
    const char* text = SGamepadMapping::EmbeddedText();
    int added =
        SGamepadMapping::CreateFromFileAsString(reinterpret_cast<const unsigned char*>(text), int(std::strlen(text)));
    EXPECT_EQ(added, 3);
    SGamepadMapping* head = SGamepadMapping::s_pGPDatabaseEntries;
    ASSERT_NE(head, nullptr);
    EXPECT_STREQ(head->name, "SteelSeries Nimbus");
    EXPECT_EQ(head->platform, kGamepadPlatformMac);
    EXPECT_EQ(head->entries[17].flags, kGPFlagInverted);
}

}  // namespace
