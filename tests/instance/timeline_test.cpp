// labels: instance sequences
// The timeline table and its moments: sorted insertion that keeps steps unique, script moments
// beside events, removal, the searches the timeline pass makes, ids that move down when one is
// deleted, names made for added timelines and a chunk with an empty id.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/instance/event.h"
#include "runner/instance/timeline.h"

namespace {

std::string Steps(const CTimeLine* t)
{
    std::string s;
    for (int i = 0; i < t->GetCount(); ++i) s += (s.empty() ? "" : " ") + std::to_string(t->GetStep(i));
    return s;
}

class Timelines : public ::testing::Test {
protected:
    void SetUp() override { TimeLine_Init(); }
    void TearDown() override { TimeLine_Quit(); }
};

}  // namespace

TEST_F(Timelines, MomentsStaySortedAndUnique)
{
    CTimeLine* t = TimeLine_Data(TimeLine_Add());
    ASSERT_NE(t, nullptr);
    t->AddMoment(10);
    t->AddMoment(0);
    t->AddMomentScript(5, 7);
    EXPECT_EQ(Steps(t), "0 5 10");
    EXPECT_EQ(t->GetScript(1), 7);
    EXPECT_EQ(t->GetEvent(1), nullptr);
    ASSERT_NE(t->GetEvent(0), nullptr);
    // A second moment of step 5 changes nothing; making it a script replaces the script.
    t->AddMomentScript(5, 9);
    t->AddMoment(5);
    EXPECT_EQ(t->GetScript(1), 7);
    t->MakeMomentScript(5, 9);
    EXPECT_EQ(t->GetScript(1), 9);
    t->MakeMomentScript(6, 1);  // no moment at 6
    EXPECT_EQ(Steps(t), "0 5 10");
    // An event made into a script is freed (the leak check sees it otherwise).
    t->MakeMomentScript(10, 3);
    EXPECT_EQ(t->GetScript(2), 3);
    t->DeleteMoment(7);
    EXPECT_EQ(Steps(t), "0 5 10");
    t->DeleteMoment(5);
    EXPECT_EQ(Steps(t), "0 10");
    t->Clear();
    EXPECT_EQ(t->GetCount(), 0);
    EXPECT_EQ(t->GetStep(0), 0);
    EXPECT_EQ(t->GetEvent(-1), nullptr);
}

TEST_F(Timelines, SearchesAtAPosition)
{
    CTimeLine* t = TimeLine_Data(TimeLine_Add());
    struct Case {
        double at;
        int larger, smaller;
    } empty[] = {{0, 0, -1}, {3, 0, -1}}, three[] = {{2.5, 1, 0}, {10.5, 3, 2}, {4.9, 1, 0}, {-1, 0, -1}, {5, 1, 1}};
    for (const Case& c : empty) {
        EXPECT_EQ(t->FindLarger(c.at), c.larger) << c.at;
        EXPECT_EQ(t->FindSmaller(c.at), c.smaller) << c.at;
    }
    for (int s : {0, 5, 10}) t->AddMoment(s);
    for (const Case& c : three) {
        EXPECT_EQ(t->FindLarger(c.at), c.larger) << c.at;
        EXPECT_EQ(t->FindSmaller(c.at), c.smaller) << c.at;
    }
    EXPECT_EQ(t->Find(10), 2);
    EXPECT_EQ(t->Find(11), -1);
}

TEST_F(Timelines, IdsMoveDownWhenOneIsDeleted)
{
    for (int i = 0; i < 4; ++i) EXPECT_EQ(TimeLine_Add(), i);
    EXPECT_STREQ(TimeLine_Name(3), "__newtimeline3");
    TimeLine_Data(2)->AddMoment(42);
    EXPECT_TRUE(TimeLine_Delete(1));
    EXPECT_EQ(TimeLine_Number(), 3);
    EXPECT_STREQ(TimeLine_Name(1), "__newtimeline2");
    EXPECT_EQ(TimeLine_Data(1)->GetStep(0), 42);
    EXPECT_STREQ(TimeLine_Name(2), "__newtimeline3");
    EXPECT_EQ(TimeLine_Find("__newtimeline3"), 2);
    EXPECT_EQ(TimeLine_Find("__NEWTIMELINE3"), -1);
    for (int id : {-1, 3}) {
        EXPECT_FALSE(TimeLine_Delete(id)) << id;
        EXPECT_FALSE(TimeLine_Exists(id)) << id;
        EXPECT_EQ(TimeLine_Name(id), nullptr) << id;
    }
    EXPECT_EQ(TimeLine_Add(), 3);  // the next name is made from the id it takes
    EXPECT_STREQ(TimeLine_Name(3), "__newtimeline3");
}

// A chunk of three ids whose second is empty, read on its own (a lone chunk is trusted).
TEST_F(Timelines, AChunkWithAnEmptyId)
{
    std::vector<uint8_t> file(256, 0);
    auto put = [&](size_t at, uint32_t v) { std::memcpy(&file[at], &v, 4); };
    std::memcpy(&file[200], "tl_a", 5);
    put(16, 3), put(20, 40), put(24, 0), put(28, 60);
    put(40, 200), put(44, 1), put(48, 7), put(52, 80);  // one moment at 7, an event without action
    put(60, 0), put(64, 0);  // no name, no moments
    ASSERT_TRUE(TimeLine_Load(&file[16], 16, file.data()));
    EXPECT_EQ(TimeLine_Number(), 3);
    EXPECT_EQ(CountTimelines(), 2);
    EXPECT_FALSE(TimeLine_Exists(1));
    EXPECT_EQ(TimeLine_Data(1), nullptr);
    EXPECT_STREQ(TimeLine_Name(0), "tl_a");
    EXPECT_EQ(TimeLine_Name(2), nullptr);
    EXPECT_EQ(Steps(TimeLine_Data(0)), "7");
    EXPECT_NE(TimeLine_Data(0)->GetEvent(0), nullptr);
    EXPECT_EQ(TimeLine_Find("tl_a"), 0);
    EXPECT_TRUE(TimeLine_Prepare());
}
