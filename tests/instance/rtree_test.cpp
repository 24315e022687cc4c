// labels: collisions
// The collision tree against a brute-force list of rectangles, and the shape of the tree itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "runner/instance/rtree.h"

namespace {

using Tree = RTree<int>;

// Compares the tree's answers with those of a plain list of rectangles and checks the nodes
// themselves. Query and QueryLine run a search with Collect, which gathers ids through the context
// pointer and returns true to keep the search going; they sort the ids, because the order of hits
// depends on the tree's shape. CheckNode walks down from the root and counts the entries. The
// random test uses all of these after mixed inserts, moves and removals, and the smaller tests pin
// down splitting, shrinking, stale boxes, lines, early stops and node reuse.
bool Collect(int id, void* ctx)
{
    static_cast<std::vector<int>*>(ctx)->push_back(id);
    return true;
}

std::vector<int> Query(const Tree& t, const RTRect& r)
{
    std::vector<int> out;
    int count = 0;
    t.Search(t.Root(), r, count, Collect, &out);
    EXPECT_EQ(count, static_cast<int>(out.size()));
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<int> QueryLine(const Tree& t, float x0, float y0, float dx, float dy)
{
    std::vector<int> out;
    int count = 0;
    t.SearchLine(t.Root(), x0, y0, dx, dy, count, Collect, &out);
    std::sort(out.begin(), out.end());
    return out;
}

// Every node but the root holds 2 to 6 branches, levels fall by one, covers are exact, and every
// entry is reached once.
void CheckNode(const Tree::Node* n, bool root, int* entries)
{
    // The root may hold fewer than kMinNodes, as it must in a tree of one entry.
    if (!root) {
        EXPECT_GE(n->count, Tree::kMinNodes);
    }
    EXPECT_LE(n->count, Tree::kMaxNodes);
    for (int i = 0; i < n->count; ++i) {
        if (n->level == 0) {
            ++*entries;
            continue;
        }
        const Tree::Node* c = n->branch[i].child;
        EXPECT_EQ(c->level, n->level - 1);
        const RTRect cover = Tree::NodeCover(c), r = n->branch[i].rect;
        // Equality is asked for, not mere enclosure: a cover left too large after a removal would
        // still give right query results but fails here.
        EXPECT_TRUE(cover.minx == r.minx && cover.miny == r.miny && cover.maxx == r.maxx && cover.maxy == r.maxy);
        CheckNode(c, false, entries);
    }
}

RTRect RandomRect(std::mt19937& rng)
{
    std::uniform_int_distribution<int> pos(-200, 1200), size(0, 60);
    const int x = pos(rng), y = pos(rng);
    // Braces evaluate left to right, so the width is drawn before the height and the order of
    // draws is fixed.
    return {x, y, x + size(rng), y + size(rng)};
}

TEST(RTree, RandomInsertMoveRemoveAgreesWithBruteForce)
{
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 rng(seed);
        Tree tree(16);  // small pool blocks, so growing past a block is exercised too
        std::map<int, RTRect> truth;
        int next = 0;
        for (int step = 0; step < 3000; ++step) {
            const int op = std::uniform_int_distribution<int>(0, 9)(rng);
            // Values 0 to 4 insert, 5 to 7 move and 8 and 9 remove, so the tree tends to grow.
            // With truth empty there is nothing to pick, so the step inserts whatever the draw.
            if (op < 5 || truth.empty()) {
                RTRect r = RandomRect(rng);
                tree.Insert(r, next);
                truth[next++] = r;
            } else {
                auto it = truth.begin();
                std::advance(it, std::uniform_int_distribution<int>(0, int(truth.size()) - 1)(rng));
                ASSERT_TRUE(tree.Remove(it->second, it->first, false));
                if (op < 8) {  // a move: out under the old box, in under the new
                    it->second = RandomRect(rng);
                    tree.Insert(it->second, it->first);
                } else {
                    truth.erase(it);
                }
            }
            if (step % 50 != 0) continue;
            RTRect q = RandomRect(rng);
            std::vector<int> want;
            for (auto& [id, r] : truth)
                if (RTOverlap(q, r)) want.push_back(id);
            // truth is a map walked in id order, so want is already sorted the way Query sorts its
            // answer.
            ASSERT_EQ(Query(tree, q), want) << "seed " << seed << " step " << step;
            // Lines: every rectangle the line really crosses must be among those reported.
            const float x0 = float(q.minx), y0 = float(q.miny), dx = float(q.maxx - q.minx) * 3.0f,
                        dy = float(q.maxy - q.miny) * 3.0f - 60.0f;
            std::vector<int> line = QueryLine(tree, x0, y0, dx, dy);
            // The comparison goes both ways, so a missed rectangle and a wrongly reported one both
            // fail; binary_search relies on QueryLine's sort.
            for (auto& [id, r] : truth)
                EXPECT_EQ(std::binary_search(line.begin(), line.end(), id), Tree::LineMeets(r, x0, y0, dx, dy));
            int entries = 0;
            CheckNode(tree.Root(), true, &entries);
            ASSERT_EQ(entries, static_cast<int>(truth.size()));
        }
    }
}

TEST(RTree, SeventhEntrySplitsTheLeafAndARootSplitAddsALevel)
{
    Tree tree;
    for (int i = 0; i < 6; ++i) tree.Insert({i * 10, 0, i * 10 + 5, 5}, i);
    EXPECT_EQ(tree.Root()->level, 0);
    // A node holds at most 6, so this entry overflows the root leaf, and a new root at level 1
    // stands over the two halves.
    tree.Insert({60, 0, 65, 5}, 6);
    ASSERT_EQ(tree.Root()->level, 1);
    ASSERT_EQ(tree.Root()->count, 2);
    for (int i = 0; i < 2; ++i) EXPECT_GE(tree.Root()->branch[i].child->count, 2);
}

TEST(RTree, RemovingDownToOneEntryReinsertsItAndTheRootGivesWayToItsChild)
{
    Tree tree;
    for (int i = 0; i < 7; ++i) tree.Insert({i * 10, 0, i * 10 + 5, 5}, i);
    ASSERT_EQ(tree.Root()->level, 1);
    // Entries 5 and 6 remain. When a leaf falls below 2 entries its survivor is inserted again,
    // and a root left with one child is replaced by that child, which brings the level back to 0.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(tree.Remove({i * 10, 0, i * 10 + 5, 5}, i, false));
    EXPECT_EQ(tree.Root()->level, 0);
    EXPECT_EQ(Query(tree, {-1000, -1000, 1000, 1000}), (std::vector<int>{5, 6}));
}

TEST(RTree, AnEntryUnderAStaleBoxIsRemovedOnlyWithTheWholeTreeFallback)
{
    Tree tree;
    for (int i = 0; i < 20; ++i) tree.Insert({i * 10, i * 10, i * 10 + 5, i * 10 + 5}, i);
    // No entry reaches beyond 195, so a descent guided by this box finds nothing.
    const RTRect stale = {500, 500, 505, 505};
    EXPECT_FALSE(tree.Remove(stale, 7, false));
    EXPECT_TRUE(tree.Remove(stale, 7, true));
    EXPECT_TRUE(Query(tree, {70, 70, 75, 75}).empty());
    EXPECT_FALSE(tree.Remove(stale, 7, true));
}

TEST(RTree, LineSearchTable)
{
    struct Case {
        RTRect r;
        float x0, y0, dx, dy;
        bool meets;
    } cases[] = {
        {{0, 0, 10, 10}, -5, 5, 30, 0, true},  // horizontal line y = 5 through the box
        {{0, 6, 10, 10}, -5, 5, 30, 0, false},  // the box starts below the line
        {{0, 0, 10, 10}, 10, 0, 5, 0, true},  // starts on the inclusive right edge
        {{0, 0, 10, 10}, 11, 0, 5, 0, false},  // starts past it
        {{0, 0, 10, 10}, -20, -20, 40, 40, true},  // the diagonal crosses
        {{20, 0, 30, 10}, 0, 40, 40, -40, true},  // climbing through
        {{0, 20, 10, 30}, 0, 0, 40, 10, false},  // passes above
    };
    // Touching counts as meeting: the line from (0, 40) by (40, -40) meets its box just at the
    // corner (30, 10).
    for (const Case& c : cases) {
        Tree tree;
        tree.Insert(c.r, 1);
        EXPECT_EQ(QueryLine(tree, c.x0, c.y0, c.dx, c.dy).size(), c.meets ? 1u : 0u)
            << c.r.minx << "," << c.r.miny << " line " << c.x0 << "," << c.y0;
    }
}

TEST(RTree, ACallbackThatSaysStopEndsTheWholeSearch)
{
    Tree tree;
    for (int i = 0; i < 40; ++i) tree.Insert({0, 0, 5, 5}, i);
    int seen = 0, count = 0;
    // The third hit answers false. Forty entries need at least 7 leaves, so the stop has to pass
    // up through the levels above, and the hit that said stop is counted too.
    auto stopAtThree = [](int, void* ctx) { return ++*static_cast<int*>(ctx) < 3; };
    EXPECT_FALSE(tree.Search(tree.Root(), {0, 0, 1, 1}, count, stopAtThree, &seen));
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(count, 3);
}

TEST(RTree, ReleasedNodesAreReusedBeforeANewBlock)
{
    Tree tree(8);
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 40; ++i) tree.Insert({i, i, i + 3, i + 3}, i);
        for (int i = 0; i < 40; ++i) ASSERT_TRUE(tree.Remove({i, i, i + 3, i + 3}, i, false));
    }
    // Forty entries at 6 to a node need at least 10 nodes, so 50 rounds without reuse would take
    // 500 nodes, far more than three blocks of this size.
    EXPECT_LE(tree.PoolBlocks(), 3);
}

}  // namespace
