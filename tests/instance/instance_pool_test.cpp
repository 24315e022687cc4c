// labels: instance instances
// Instances come from the instance pool: each on a cache-line bound, with the fields every step
// pass reads in one line and the own-variable cache in the next, and a destroyed instance's slot
// taken by the next one made.
#include <cstdint>
#include <set>
#include <vector>

#include "tests/instance/instance_fixture.h"

namespace {

class InstancePool : public InstanceTest {};

uintptr_t LineOf(const void* p) { return reinterpret_cast<uintptr_t>(p) / 64; }

TEST_F(InstancePool, EachInstanceHasTheStepFieldsInOneCacheLineAndItsVariableCacheInTheNext)
{
    MakeObject(0);
    for (int n = 0; n < 40; ++n) {
        CInstance* inst = Spawn(0);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(inst) % 64, 0u) << n;
        const uintptr_t hot = LineOf(&inst->i_flags);
        const struct {
            const char* name;
            const void* field;
            size_t size;
        } fields[] = {
            {"i_objindex", &inst->i_objindex, sizeof inst->i_objindex},
            {"i_createcounter", &inst->i_createcounter, sizeof inst->i_createcounter},
            {"i_object", &inst->i_object, sizeof inst->i_object},
            {"i_x", &inst->i_x, sizeof inst->i_x},
            {"i_yprevious", &inst->i_yprevious, sizeof inst->i_yprevious},
            {"i_hspeed", &inst->i_hspeed, sizeof inst->i_hspeed},
            {"i_friction", &inst->i_friction, sizeof inst->i_friction},
            {"i_gravity", &inst->i_gravity, sizeof inst->i_gravity},
            {"i_spriteindex", &inst->i_spriteindex, sizeof inst->i_spriteindex},
        };
        for (const auto& f : fields) {
            EXPECT_EQ(LineOf(f.field), hot) << f.name;
            EXPECT_EQ(LineOf(static_cast<const char*>(f.field) + f.size - 1), hot) << f.name;
        }
        // A step that reads its own variables finds the whole variable cache in the next line.
        const uintptr_t cache = LineOf(&inst->i_varCacheWord);
        EXPECT_EQ(cache, hot + 1);
        EXPECT_EQ(LineOf(&inst->i_varCacheId[INSTANCE_VAR_CACHE - 1]), cache);
        EXPECT_EQ(LineOf(&inst->i_varCacheCell[INSTANCE_VAR_CACHE - 1]), cache);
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

}  // namespace
