// labels: gc
#include "tests/core/gc_graph.h"

namespace {

class GCGraphTest : public GCWorld, public ::testing::WithParamInterface<unsigned> {};

// With 400 steps, roots beyond the first three are then dropped and 400 / 4 = 100 lighter steps
// follow.
TEST_P(GCGraphTest, BudgetedCollectionsFreeExactlyTheUnreachable) { RunRandomGraph(GetParam(), 400); }

INSTANTIATE_TEST_SUITE_P(Seeds, GCGraphTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

}  // namespace
