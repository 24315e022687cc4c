// The randomized collector check shared by the single-threaded and the
// free-thread variants: a mutator keeps changing an object graph between
// budgeted collections; afterwards exactly the unreachable objects are gone
// and no reachable one was ever freed (watched through weak references).
#pragma once

#include <random>
#include <vector>

#include "tests/core/gc_fixture.h"

class GCGraph {
public:
    static constexpr int kSlots = 4;  // references per object
    static constexpr int kRootSlots = 16;  // references held by the global object

    explicit GCGraph(unsigned seed) : m_rng(seed)
    {
        Node global;
        global.obj = g_pGlobal;
        global.slots.assign(kRootSlots, -1);
        m_nodes.push_back(global);
    }

    // One game step: some mutations, then one budgeted collection call.
    void Step(int mutations, bool forceOlder)
    {
        for (int i = 0; i < mutations; ++i) Mutate();
        if (forceOlder && g_GCstate == 0) g_GenToCollect = Pick(4);
        DoGenerationalGC(-1);
        CheckNothingReachableFreed();
    }

    // Drops every root but a few, so that much of the graph becomes garbage.
    void DropRoots(int keep)
    {
        for (int s = keep; s < kRootSlots; ++s) Store(0, s, -1);
    }

    // After everything has been collected: the live set is exactly the reachable set.
    void CheckExactlyUnreachableGone()
    {
        std::vector<bool> reach = Reachable();
        int live = 0, dead = 0;
        for (size_t n = 1; n < m_nodes.size(); ++n) {
            Node& node = m_nodes[n];
            if (node.gone) continue;
            const bool alive = node.watch->m_target != nullptr;
            EXPECT_EQ(alive, static_cast<bool>(reach[n])) << "node " << n << (alive ? " survived" : " was freed");
            if (alive) {
                EXPECT_EQ(node.watch->m_target, node.obj);
                ++live;
            } else {
                ++dead;
            }
        }
        m_live = live;
        m_dead = dead;
    }

    int live() const { return m_live; }
    int dead() const { return m_dead; }
    size_t created() const { return m_nodes.size() - 1; }

private:
    struct Node {
        VXObjectBase* obj = nullptr;
        CWeakRef* watch = nullptr;
        bool isArray = false;
        bool gone = false;  // its weak reference was seen cleared
        std::vector<int> slots;
    };

    int Pick(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }

    std::vector<bool> Reachable() const
    {
        std::vector<bool> seen(m_nodes.size(), false);
        std::vector<int> stack{0};
        seen[0] = true;
        while (!stack.empty()) {
            int n = stack.back();
            stack.pop_back();
            for (int t : m_nodes[n].slots)
                if (t >= 0 && !seen[t]) {
                    seen[t] = true;
                    stack.push_back(t);
                }
        }
        return seen;
    }

    int PickReachable(const std::vector<bool>& reach)
    {
        std::vector<int> live;
        for (size_t n = 0; n < reach.size(); ++n)
            if (reach[n]) live.push_back(static_cast<int>(n));
        return live[Pick(static_cast<int>(live.size()))];
    }

    // Writes the reference from node `from`, slot s, to node `to` (-1: none),
    // the way runtime code does: structs through a value copy with the object
    // on the context stack, arrays through an element store and the barrier.
    void Store(int from, int s, int to)
    {
        Node& f = m_nodes[from];
        f.slots[s] = to;
        VXObjectBase* target = to >= 0 ? m_nodes[to].obj : nullptr;
        RValue v = MakeUndefined();
        if (target) {
            v.pObj = target;
            v.kind = m_nodes[to].isArray ? VALUE_ARRAY : VALUE_OBJECT;
        }
        if (f.isArray) {
            auto* a = static_cast<RefDynamicArrayOfRValue*>(f.obj);
            RValue* e = &a->m_pArray[s];
            FREE_RValue(e);
            *e = v;
            if (target) {
                if (m_nodes[to].isArray) Array_IncRef(static_cast<RefDynamicArrayOfRValue*>(target));
                DeterminePotentialRoot(a, target);
            }
        } else {
            RValue* cell = f.obj->InternalGetVXVar(s);
            FREE_RValue(cell);
            GCContextGuard guard(f.obj);
            COPY_RValue(cell, &v);
        }
    }

    int NewNode()
    {
        Node n;
        n.isArray = Pick(4) == 0;
        if (n.isArray) {
            auto* a = ARRAY_RefAlloc();
            a->Resize(kSlots);
            n.obj = a;
        } else {
            n.obj = GCWorld_NewStruct();
        }
        n.slots.assign(kSlots, -1);
        n.watch = nullptr;
        m_nodes.push_back(n);
        const int id = static_cast<int>(m_nodes.size()) - 1;
        m_nodes[id].watch = WatchNode(m_nodes[id].obj);
        return id;
    }

    static VXObjectBase* GCWorld_NewStruct() { return VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false); }

    static CWeakRef* WatchNode(VXObjectBase* target)
    {
        CWeakRef* w = new CWeakRef();
        w->SetReference(target);
        target->AddWeakReference(w);
        AddGlobalObject(w);
        return w;
    }

    void Mutate()
    {
        std::vector<bool> reach = Reachable();
        const int op = Pick(10);
        const int from = PickReachable(reach);
        const int s = Pick(from == 0 ? kRootSlots : kSlots);
        if (op < 4) {
            // The new object is stored at once: between steps nothing else holds it.
            const int n = NewNode();
            Store(from, s, n);
        } else if (op == 4 && m_nodes.size() > 1) {
            // A weak reference may hand back an object nothing reaches, as
            // long as the collector has not decided to free it.
            const int n = 1 + Pick(static_cast<int>(m_nodes.size()) - 1);
            if (!m_nodes[n].gone && m_nodes[n].watch->Target() == m_nodes[n].obj) Store(from, s, n);
        } else if (op < 8) {
            Store(from, s, PickReachable(reach));
        } else {
            Store(from, s, -1);
        }
    }

    void CheckNothingReachableFreed()
    {
        std::vector<bool> reach = Reachable();
        for (size_t n = 1; n < m_nodes.size(); ++n) {
            Node& node = m_nodes[n];
            if (node.gone) continue;
            if (node.watch->m_target == nullptr) {
                ASSERT_FALSE(reach[n]) << "reachable node " << n << " was freed";
                node.gone = true;
                RemoveGlobalObject(node.watch);
            }
        }
    }

    std::mt19937 m_rng;
    std::vector<Node> m_nodes;
    int m_live = 0;
    int m_dead = 0;
};

// Runs the mutator for a while, then drops most roots and collects everything.
inline void RunRandomGraph(unsigned seed, int steps)
{
    // Each call marks, sweeps or compacts one chunk and stops.
    g_GC_opt_targetframeexectime = 0;
    struct SweepBudget {
        int64_t saved = g_GCsweepbudget;
        ~SweepBudget() { g_GCsweepbudget = saved; }
    } restore;
    g_GCsweepbudget = 0;
    GCGraph graph(seed);
    for (int i = 0; i < steps; ++i) {
        graph.Step(12, i % 7 == 3);
        if (::testing::Test::HasFatalFailure()) return;
        if (i % 97 == 50) DoGenerationalGC(2);  // unbudgeted, abandons any collection in progress
    }
    graph.DropRoots(3);
    for (int i = 0; i < steps / 4; ++i) {
        graph.Step(4, false);
        if (::testing::Test::HasFatalFailure()) return;
    }
    g_GC_opt_targetframeexectime = 100;
    g_GCsweepbudget = restore.saved;
    DoFullGC();
    DoFullGC();
    graph.CheckExactlyUnreachableGone();
    EXPECT_GT(graph.dead(), 0);
    EXPECT_GT(graph.live(), 0);
}
