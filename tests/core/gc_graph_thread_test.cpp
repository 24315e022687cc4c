// labels: gc tsan
// The randomized collector check with swept objects released on the free thread.
#include "tests/core/gc_graph.h"

namespace {

class GCGraphThreadTest : public GCWorld, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override
    {
        GCWorld::SetUp();
        StartGCThread();
    }
};

TEST_P(GCGraphThreadTest, BudgetedCollectionsWithTheFreeThread) { RunRandomGraph(GetParam(), 300); }

INSTANTIATE_TEST_SUITE_P(Seeds, GCGraphThreadTest, ::testing::Values(11u, 12u));

}  // namespace
