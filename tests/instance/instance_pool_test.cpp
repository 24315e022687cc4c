// labels: instance instances
// Instances come from the instance pool: each on a cache-line bound, with the fields a moving step
// and the motion pass read in the kind word's line and the own-variable cache in the next, and a
// destroyed instance's slot taken by the next one made.
#include <cstdint>
#include <set>
#include <vector>

#include "runner/instance/instance_pool.h"
#include "tests/instance/instance_fixture.h"

namespace {

class InstancePool : public InstanceTest {};

uintptr_t LineOf(const void* p) { return reinterpret_cast<uintptr_t>(p) / 64; }

TEST_F(InstancePool, EachInstanceHasTheStepFieldsInItsKindLineAndItsVariableCacheInTheNext)
{
    MakeObject(0);
    for (int n = 0; n < 40; ++n) {
        CInstance* inst = Spawn(0);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(inst) % 64, 0u) << n;
        // Every variable access reads the kind word first; a move and the motion pass find what
        // they read and write in the same line.
        const uintptr_t hot = LineOf(&inst->m_objectKind);
        const struct {
            const char* name;
            const void* field;
            size_t size;
            uintptr_t line;  // after the kind line
        } fields[] = {
            {"m_mapWord", &inst->m_mapWord, sizeof inst->m_mapWord, 0},
            {"i_flags", &inst->i_flags, sizeof inst->i_flags, 0},
            {"i_x", &inst->i_x, sizeof inst->i_x, 0},
            {"i_previouswalk", &inst->i_previouswalk, sizeof inst->i_previouswalk, 0},
            {"i_yprevious", &inst->i_yprevious, sizeof inst->i_yprevious, 0},
            {"i_hspeed", &inst->i_hspeed, sizeof inst->i_hspeed, 0},
            {"i_friction", &inst->i_friction, sizeof inst->i_friction, 0},
            {"i_gravity", &inst->i_gravity, sizeof inst->i_gravity, 0},
            {"i_varCacheId", &inst->i_varCacheId, sizeof inst->i_varCacheId, 1},
            {"i_varCacheCell", &inst->i_varCacheCell, sizeof inst->i_varCacheCell, 1},
            {"i_objindex", &inst->i_objindex, sizeof inst->i_objindex, 1},
            {"i_createcounter", &inst->i_createcounter, sizeof inst->i_createcounter, 1},
            {"i_object", &inst->i_object, sizeof inst->i_object, 2},
            {"i_spriteindex", &inst->i_spriteindex, sizeof inst->i_spriteindex, 2},
            {"i_imageblend", &inst->i_imageblend, sizeof inst->i_imageblend, 2},
        };
        for (const auto& f : fields) {
            EXPECT_EQ(LineOf(f.field), hot + f.line) << f.name;
            EXPECT_EQ(LineOf(static_cast<const char*>(f.field) + f.size - 1), hot + f.line) << f.name;
        }
    }
}

TEST_F(InstancePool, InstancesNeverShareMemoryAndAFreedSlotIsTakenAgain)
{
    MakeObject(0);
    std::set<uintptr_t> lines;
    std::vector<CInstance*> made;
    for (int n = 0; n < 4000; ++n) {  // more than one block of slots
        CInstance* inst = Spawn(0);
        made.push_back(inst);
        // Each instance's whole extent is its own.
        for (uintptr_t l = LineOf(inst); l <= LineOf(reinterpret_cast<char*>(inst) + sizeof(CInstance) - 1); ++l)
            EXPECT_TRUE(lines.insert(l).second) << n;
    }
    CInstance* gone = made[3700];
    void* slot = gone;
    Forget(gone);
    EXPECT_EQ(static_cast<void*>(Spawn(0)), slot);
}

// A run takes its slots a batch at a time: whatever it asks for and however many it makes, no two
// live instances share memory, slots freed before it are taken again, and what it did not take
// goes back for the instances made after it.
TEST_F(InstancePool, ARunOfSlotsHandsEachSlotOutOnceAndTakesFreedOnesFirst)
{
    MakeObject(0);
    const struct {
        const char* name;
        int freedBefore;
        int wanted;
        int made;  // inside the run
        bool nested;
    } cases[] = {
        {"makes fewer than it asked for", 0, 40, 3, false},
        {"makes exactly a batch", 0, 64, 64, false},
        {"makes more than it asked for", 0, 5, 20, false},
        {"spans several batches", 0, 300, 200, false},
        {"takes freed slots first", 10, 100, 30, false},
        {"takes more freed slots than it makes", 50, 100, 7, false},
        {"asks for none", 3, 0, 5, false},
        {"closes an inner run inside an open one", 4, 80, 70, true},
    };
    for (const auto& c : cases) {
        std::vector<CInstance*> freed;
        for (int n = 0; n < c.freedBefore; ++n) freed.push_back(Spawn(0));
        std::set<void*> freedSlots(freed.begin(), freed.end());
        for (CInstance* i : freed) Forget(i);
        std::vector<CInstance*> made;
        {
            InstanceSlotRun run(c.wanted);
            for (int n = 0; n < c.made; ++n) {
                if (c.nested && n == c.made / 2) {
                    InstanceSlotRun inner(5);
                    made.push_back(Spawn(0));
                    continue;
                }
                made.push_back(Spawn(0));
            }
        }
        // After the run: these take back what it left, one at a time again.
        for (int n = 0; n < c.wanted; ++n) made.push_back(Spawn(0));
        std::set<uintptr_t> lines;
        for (CInstance* i : instances) {
            if (!i) continue;
            for (uintptr_t l = LineOf(i); l <= LineOf(reinterpret_cast<char*>(i) + sizeof(CInstance) - 1); ++l)
                ASSERT_TRUE(lines.insert(l).second) << c.name;
        }
        for (CInstance* i : made) freedSlots.erase(i);
        EXPECT_TRUE(freedSlots.empty()) << c.name << ": " << freedSlots.size() << " freed slots never taken again";
        for (CInstance* i : made) Forget(i);
    }
}

}  // namespace
