// labels: run files
// links: vx_gamedata_writer
// The language table read through the loader, and the choice of the active language.
#include "gamedata_fixture.h"

#include <cstdlib>

#include "runner/run/game_file/language.h"
#include "tools/gamedata/optn_writer.h"

namespace {

class Languages : public GameDataTest {
protected:
    void TearDown() override
    {
        CLangMan::Free();
        GameDataTest::TearDown();
    }
    bool LoadWith(const std::vector<gamedata::LanguageRecord>& langs, const std::vector<std::string>& ids = {"hello"})
    {
        gamedata::GameDataWriter w;
        gamedata::WriteHeader(w, Header());
        gamedata::WriteLanguages(w, ids, langs);
        return Load(w.Finish());
    }
    static std::string Active()
    {
        char *l = nullptr, *r = nullptr;
        CLangMan::GetActiveLanguage(&l, &r);
        std::string s = l ? std::string(l) + "/" + r : "<none>";
        std::free(l);
        std::free(r);
        return s;
    }
};

}  // namespace

TEST_F(Languages, TableAndActiveLanguageChoice)
{
    ASSERT_TRUE(LoadWith({{"en", "US", {"hi"}},
                          {"fr", "CA", {"allo"}},
                          {"fr", "", {"salut"}},
                          {"fr", "FR", {"bonjour"}},
                          {"de", "AT", {"servus"}},
                          {"de", "CH", {"gruezi"}}}))
        << GameData_Error();
    ASSERT_EQ(CLangMan::m_nLanguages, 6);
    EXPECT_STREQ(CLangMan::m_pStringIds[0], "hello");
    EXPECT_STREQ(CLangMan::m_pLanguages[3].strings[0], "bonjour");
    EXPECT_EQ(Active(), "en/US");
    struct Case {
        const char *language, *region, *expected;
    } cases[] = {
        {"fr", "FR", "fr/FR"},  // exact match
        {"fr", "BE", "fr/"},  // the entry without a region
        {"de", "DE", "de/AT"},  // no empty region: the first name match
        {"xx", "YY", "en/US"},  // no name match: language 0
    };
    for (const Case& c : cases) {
        CLangMan::SetActiveLanguage(c.language, c.region);
        EXPECT_EQ(Active(), c.expected) << c.language << "/" << c.region;
    }
    CLangMan::SetActiveLanguage("fr", nullptr);
    EXPECT_EQ(Active(), "en/US");
}

TEST_F(Languages, EmptyAndOversizedTables)
{
    ASSERT_TRUE(LoadWith({}));
    EXPECT_EQ(CLangMan::m_nActiveLanguage, -1);
    EXPECT_EQ(Active(), "<none>");
    CLangMan::SetActiveLanguage("en", "US");
    EXPECT_EQ(CLangMan::m_nActiveLanguage, -1);
    // Counts that announce more words than the chunk holds are refused, not read past its end.
    gamedata::GameDataWriter w;
    gamedata::WriteHeader(w, Header());
    gamedata::WriteLanguages(w, {"a"}, {{"en", "", {"x"}}});
    w.Find(gamedata::Tag("LANG"))->PutU32(8, 0x10000000);
    Load(w.Finish());
    EXPECT_EQ(CLangMan::m_nLanguages, 0);
    EXPECT_EQ(CLangMan::m_nActiveLanguage, -1);
}
