// An R-tree over integer rectangles (inclusive bounds) with the quadratic split: at most 6 branches
// a node, at least 2 in every node but the root. Nodes come from a pool of blocks, so inserting and
// removing allocate only when the tree grows past every node it ever had.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// Both ends belong to the rectangle, so a single pixel is {5, 5, 5, 5}. The overlap and area sums
// rely on minx <= maxx and miny <= maxy.
struct RTRect {
    int32_t minx, miny, maxx, maxy;
};

// Rectangles that share only an edge overlap: columns 0..4 and 4..8 meet, 0..4 and 5..8 do not.
inline bool RTOverlap(const RTRect& a, const RTRect& b)
{
    return a.minx <= b.maxx && b.minx <= a.maxx && a.miny <= b.maxy && b.miny <= a.maxy;
}
inline RTRect RTCombine(const RTRect& a, const RTRect& b)
{
    return {std::min(a.minx, b.minx), std::min(a.miny, b.miny), std::max(a.maxx, b.maxx), std::max(a.maxy, b.maxy)};
}
// Single precision, and the inclusive bounds are not widened: a point has no area.
inline float RTArea(const RTRect& r)
{
    return static_cast<float>(r.maxx - r.minx) * static_cast<float>(r.maxy - r.miny);
}

// T is copied between branches, default-constructed for inner nodes and compared with == on
// removal. All leaves stay at the same depth: a split makes a sibling on the same level, and
// height changes only at the root.
template <typename T>
class RTree {
public:
    static constexpr int kMaxNodes = 6;
    static constexpr int kMinNodes = 2;

    struct Node;
    // In a leaf, child is null and data is the entry. In an inner node, child is set, data is just
    // T(), and rect covers everything below child.
    struct Branch {
        RTRect rect;
        Node* child;
        T data;
    };
    struct Node {
        int32_t count;
        int32_t level;  // 0 for a leaf
        Branch branch[kMaxNodes];
    };
    using Callback = bool (*)(T data, void* context);

    explicit RTree(int blockNodes = 1024) : m_blockNodes(blockNodes)
    {
        // Allocated in the body, not the initialiser list: m_root is declared before the members
        // AllocNode uses, which would not be constructed yet.
        m_root = AllocNode();
        m_root->level = 0;
    }
    virtual ~RTree()
    {
        for (Node* block : m_blocks) delete[] block;
    }
    // Two trees sharing the blocks would both delete them.
    RTree(const RTree&) = delete;
    RTree& operator=(const RTree&) = delete;

    Node* Root() const { return m_root; }

    void Insert(const RTRect& rect, T data)
    {
        Branch b{rect, nullptr, data};
        InsertRect(b, &m_root, 0);
    }

    // Inserts a branch at a level (0 for data); true when the root split.
    bool InsertRect(const Branch& branch, Node** root, int level)
    {
        Node* newNode = nullptr;
        if (!InsertRec(branch, *root, &newNode, level)) return false;
        // The old root split, so its two halves become the branches of a node one level up.
        // Nowhere else does the tree grow taller.
        Node* newRoot = AllocNode();
        newRoot->level = (*root)->level + 1;
        // The new root is empty, so two branches cannot split it and the null newNode is never
        // written.
        AddBranch({NodeCover(*root), *root, T()}, newRoot, nullptr);
        AddBranch({NodeCover(newNode), newNode, T()}, newRoot, nullptr);
        *root = newRoot;
        return true;
    }

    // Removes the entry holding data, looked for under rect; with searchAll, an entry whose
    // stored rectangle was out of date is found under the whole tree's cover. False when absent.
    bool Remove(const RTRect& rect, T data, bool searchAll)
    {
        if (RemoveRect(rect, data)) return true;
        // NodeCover reads branch 0, so an empty root has to be ruled out first.
        if (!searchAll || m_root->count == 0) return false;
        return RemoveRect(NodeCover(m_root), data);
    }

    // Depth first in node order; count is raised once per overlapping entry; a callback that
    // returns false stops the whole search, which then returns false.
    bool Search(Node* node, const RTRect& rect, int& count, Callback cb, void* context) const
    {
        // Inner rectangles only prune: a subtree is skipped when its cover misses rect, and a
        // false from below is passed straight up.
        if (node->level > 0) {
            for (int i = 0; i < node->count; ++i)
                if (RTOverlap(rect, node->branch[i].rect) && !Search(node->branch[i].child, rect, count, cb, context))
                    return false;
            return true;
        }
        for (int i = 0; i < node->count; ++i) {
            if (!RTOverlap(rect, node->branch[i].rect)) continue;
            // Raised before the callback, so the entry that stops the search is counted too. With
            // a null callback the search only counts.
            ++count;
            if (cb && !cb(node->branch[i].data, context)) return false;
        }
        return true;
    }

    // A line from (x0, y0) along (dx, dy), dx not negative: rectangles it may cross.
    bool SearchLine(Node* node, float x0, float y0, float dx, float dy, int& count, Callback cb, void* context) const
    {
        for (int i = 0; i < node->count; ++i) {
            if (!LineMeets(node->branch[i].rect, x0, y0, dx, dy)) continue;
            if (node->level > 0) {
                if (!SearchLine(node->branch[i].child, x0, y0, dx, dy, count, cb, context)) return false;
            } else {
                ++count;
                if (cb && !cb(node->branch[i].data, context)) return false;
            }
        }
        return true;
    }

    // Tests the segment against the rectangle with its last column and row counted as full pixels,
    // so its right and bottom edges lie at maxx + 1 and maxy + 1 and are excluded.
    static bool LineMeets(const RTRect& r, float x0, float y0, float dx, float dy)
    {
        const float x1 = x0 + dx, y1 = y0 + dy;
        const float l = static_cast<float>(r.minx), t = static_cast<float>(r.miny);
        const float rr = static_cast<float>(r.maxx), b = static_cast<float>(r.maxy);
        // Beyond rejecting by bounding box, this keeps the divisions below from being by zero: a
        // vertical line that gets past it has x0 == x1 between l and rr + 1, so neither clip runs.
        if (x0 >= rr + 1.0f || l > x1 || std::min(y0, y1) >= b + 1.0f || t > std::max(y0, y1)) return false;
        // Clipped to the right edge of the last column (r + 1), as the shape tests clip: clipping
        // at r would miss a steep line that crosses only that column.
        const float right = rr + 1.0f;
        float yA = y0, yB = y1;
        // Height of the line where it enters and leaves the rectangle's columns. For columns
        // 10..19 and a line from (0, 0) to (40, 40), yA becomes 10 and yB = 40 + 30 * (20 - 40) /
        // 30 = 20.
        if (x0 < l) yA = y0 + (y1 - y0) * (l - x0) / (x1 - x0);
        if (x1 > right) yB = y1 + (y1 - yA) * (right - x1) / (x1 - std::max(x0, l));
        // Both clipped ends above, or both below, is a miss even where the bounding boxes meet: a
        // line from (0, 0) to (20, 100) enters columns 10..19 at y 50, well below rows 0..9.
        if (yA < t && yB < t) return false;
        if (yA >= b + 1.0f && yB >= b + 1.0f) return false;
        return true;
    }

    // The node must hold at least one branch, as the cover starts from the first.
    static RTRect NodeCover(const Node* node)
    {
        RTRect r = node->branch[0].rect;
        for (int i = 1; i < node->count; ++i) r = RTCombine(r, node->branch[i].rect);
        return r;
    }

    int PoolBlocks() const { return static_cast<int>(m_blocks.size()); }

private:
    // Takes the node freed last, else the next unused one of the newest block. Blocks never move
    // or shrink, so Node pointers stay valid as the tree grows. The caller must set the level,
    // which comes back as -1.
    Node* AllocNode()
    {
        Node* n;
        if (!m_free.empty()) {
            n = m_free.back();
            m_free.pop_back();
        } else {
            if (m_blocks.empty() || m_used == m_blockNodes) {
                m_blocks.push_back(new Node[m_blockNodes]);
                m_used = 0;
            }
            n = &m_blocks.back()[m_used++];
        }
        n->count = 0;
        n->level = -1;
        return n;
    }
    void FreeNode(Node* n) { m_free.push_back(n); }

    // Descends to the node at the wanted level and adds the branch there; on the way back up each
    // cover is repaired and a split is handed to the parent.
    bool InsertRec(const Branch& branch, Node* node, Node** newNode, int level)
    {
        if (node->level > level) {
            const int i = PickBranch(branch.rect, node);
            Node* other = nullptr;
            if (!InsertRec(branch, node->branch[i].child, &other, level)) {
                // Without a split the child only gained this branch, so widening the old cover is
                // enough.
                node->branch[i].rect = RTCombine(branch.rect, node->branch[i].rect);
                return false;
            }
            // A split moved some of the child's branches to other, so the cover is taken afresh
            // and may shrink. Adding other can split this node in turn.
            node->branch[i].rect = NodeCover(node->branch[i].child);
            return AddBranch({NodeCover(other), other, T()}, node, newNode);
        }
        return AddBranch(branch, node, newNode);
    }

    // The branch needing the least growth; then the smaller; then the earlier.
    static int PickBranch(const RTRect& rect, const Node* node)
    {
        int best = 0;
        float bestGrowth = 0.0f, bestArea = 0.0f;
        for (int i = 0; i < node->count; ++i) {
            const float area = RTArea(node->branch[i].rect);
            const float growth = RTArea(RTCombine(rect, node->branch[i].rect)) - area;
            // For the point (5, 5), covers (0, 0)-(10, 10) and (0, 0)-(20, 20) both grow by 0, so
            // the one with area 100 beats the one with 400.
            if (i == 0 || growth < bestGrowth || (growth == bestGrowth && area < bestArea)) {
                best = i;
                bestGrowth = growth;
                bestArea = area;
            }
        }
        return best;
    }

    // True when the node split, the second half in *newNode.
    bool AddBranch(const Branch& branch, Node* node, Node** newNode)
    {
        if (node->count < kMaxNodes) {
            node->branch[node->count++] = branch;
            return false;
        }
        Split(node, branch, newNode);
        return true;
    }

    // Shares the six branches and the extra one between node and a new node of the same level.
    // They are copied out first because node is refilled in place.
    void Split(Node* node, const Branch& extra, Node** newNode)
    {
        constexpr int kTotal = kMaxNodes + 1;
        Branch buf[kTotal];
        for (int i = 0; i < kMaxNodes; ++i) buf[i] = node->branch[i];
        buf[kMaxNodes] = extra;
        int group[kTotal];
        Partition(buf, group);
        const int level = node->level;
        node->count = 0;
        *newNode = AllocNode();
        (*newNode)->level = level;
        // Partition puts at most five branches in a group, so these calls never split again and
        // may pass no newNode.
        for (int i = 0; i < kTotal; ++i) AddBranch(buf[i], group[i] == 0 ? node : *newNode, nullptr);
    }

    // Sets group[i] to 0 or 1 for each of the seven branches. The two that would waste the most
    // area together seed the groups, then the others join one by one.
    static void Partition(const Branch* buf, int* group)
    {
        constexpr int kTotal = kMaxNodes + 1;
        // Seven less the minimum of two: once a group holds five, the rest must go to the other
        // for it to reach two.
        constexpr int kMaxGroup = kTotal - kMinNodes;
        float area[kTotal];
        for (int i = 0; i < kTotal; ++i) {
            group[i] = -1;
            area[i] = RTArea(buf[i].rect);
        }
        int s0 = 0, s1 = 1;
        float worst = 0.0f;
        bool first = true;
        for (int i = 0; i < kTotal - 1; ++i)
            for (int j = i + 1; j < kTotal; ++j) {
                // Area of the common cover that neither fills: (0, 0)-(2, 2) and (8, 8)-(10, 10)
                // give 100 - 4 - 4 = 92. Overlapping pairs can go below zero, so the first pair is
                // taken whatever its value.
                const float waste = RTArea(RTCombine(buf[i].rect, buf[j].rect)) - area[i] - area[j];
                if (first || waste > worst) {
                    worst = waste;
                    s0 = i;
                    s1 = j;
                    first = false;
                }
            }
        RTRect cover[2] = {buf[s0].rect, buf[s1].rect};
        float coverArea[2] = {area[s0], area[s1]};
        int count[2] = {1, 1};
        group[s0] = 0;
        group[s1] = 1;
        auto assign = [&](int i, int g) {
            group[i] = g;
            cover[g] = RTCombine(cover[g], buf[i].rect);
            coverArea[g] = RTArea(cover[g]);
            ++count[g];
        };
        // Each round places the branch with the strongest preference, that is the largest
        // difference between the growth it causes in the two covers. The covers change with every
        // assignment, so the growths are worked out again.
        while (count[0] + count[1] < kTotal && count[0] < kMaxGroup && count[1] < kMaxGroup) {
            float biggest = -1.0f;
            int chosen = -1, better = 0;
            for (int i = 0; i < kTotal; ++i) {
                if (group[i] >= 0) continue;
                const float g0 = RTArea(RTCombine(buf[i].rect, cover[0])) - coverArea[0];
                const float g1 = RTArea(RTCombine(buf[i].rect, cover[1])) - coverArea[1];
                const float diff = g1 - g0;
                const int prefer = diff >= 0.0f ? 0 : 1;
                const float ad = diff < 0.0f ? -diff : diff;
                if (ad > biggest) {
                    biggest = ad;
                    chosen = i;
                    better = prefer;
                } else if (ad == biggest && count[prefer] < count[better]) {
                    chosen = i;
                    better = prefer;
                }
            }
            assign(chosen, better);
        }
        // One group is full, so what is left goes to the other without comparing areas.
        if (count[0] + count[1] < kTotal) {
            const int g = count[0] >= kMaxGroup ? 1 : 0;
            for (int i = 0; i < kTotal; ++i)
                if (group[i] < 0) assign(i, g);
        }
    }

    // The last branch fills the gap, so removal changes the order in which later searches visit
    // entries.
    static void Disconnect(Node* node, int i)
    {
        node->branch[i] = node->branch[node->count - 1];
        --node->count;
    }

    // Removes one entry, then puts back the branches of nodes left with fewer than two.
    bool RemoveRect(const RTRect& rect, T data)
    {
        m_reinsert.clear();
        if (!RemoveRec(rect, data, m_root)) return false;
        // Indices, not iterators: a node may be queued while its branches go back in.
        for (size_t n = 0; n < m_reinsert.size(); ++n) {
            Node* node = m_reinsert[n];
            // Each branch returns to the level it came from, so a subtree hangs at its old depth.
            // The node is freed only afterwards, or an insertion could reuse it while its branches
            // are still being read.
            for (int i = 0; i < node->count; ++i) InsertRect(node->branch[i], &m_root, node->level);
            FreeNode(node);
        }
        m_reinsert.clear();
        // An inner root with a single branch adds nothing, so its child becomes the root and the
        // tree loses a level.
        if (m_root->count == 1 && m_root->level > 0) {
            Node* child = m_root->branch[0].child;
            FreeNode(m_root);
            m_root = child;
        }
        return true;
    }

    // The rectangle only steers the descent; in the leaf data alone decides. If data was inserted
    // twice, one entry goes per call.
    bool RemoveRec(const RTRect& rect, T data, Node* node)
    {
        if (node->level > 0) {
            for (int i = 0; i < node->count; ++i) {
                if (!RTOverlap(rect, node->branch[i].rect)) continue;
                if (!RemoveRec(rect, data, node->branch[i].child)) continue;
                Node* child = node->branch[i].child;
                // A child left too small is unhooked and queued for reinsertion rather than merged
                // with a sibling; otherwise its cover is tightened.
                if (child->count >= kMinNodes) {
                    node->branch[i].rect = NodeCover(child);
                } else {
                    m_reinsert.push_back(child);
                    Disconnect(node, i);
                }
                return true;
            }
            return false;
        }
        for (int i = 0; i < node->count; ++i)
            if (node->branch[i].data == data) {
                Disconnect(node, i);
                return true;
            }
        return false;
    }

    Node* m_root;
    int m_blockNodes;
    int m_used = 0;
    std::vector<Node*> m_blocks;
    // Nodes given back, reused before a block is opened further.
    std::vector<Node*> m_free;
    std::vector<Node*> m_reinsert;
};
