// labels: ds
// The built-ins as scripts reach them: by name through the function table.
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "runner/core/array.h"
#include "runner/core/function_table.h"
#include "runner/data/ds_builtins.h"
#include "runner/data/map.h"
#include "tests/data/ds_test_util.h"

namespace {

class Builtins : public DsTest {
protected:
    static void SetUpTestSuite()
    {
        static bool registered = false;
        if (!registered) InitDataStructuresFunctions();
        registered = true;
    }

    // Calls the built-in registered under name; the result is owned by the caller.
    static Val Call(const char* name, std::initializer_list<Val> argList)
    {
        int id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        std::vector<RValue> args;
        for (const Val& a : argList) args.push_back(a.v);
        Val result;
        g_pFunction = &the_functions[id];
        the_functions[id].f_routine(result.v, nullptr, nullptr, (int)args.size(), args.data());
        return result;
    }

    static double Num(const char* name, std::initializer_list<Val> args) { return Call(name, args).v.val; }

    static std::string ErrorOf(const char* name, std::initializer_list<Val> args)
    {
        try {
            Call(name, args);
        } catch (const VXKVLException& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(Builtins, RegisteredInOrderWithTheirCounts)
{
    const struct {
        const char* name;
        int argc;
    } expected[] = {
        {"ds_set_precision", 1},   {"ds_exists", 2},        {"ds_list_create", 0},        {"ds_list_add", -1},
        {"ds_list_set_pre", 3},    {"ds_map_create", 0},    {"ds_map_keys_to_array", -1}, {"ds_map_read", 2},
        {"ds_priority_create", 0}, {"ds_priority_read", 2},
    };
    int last = -1;
    for (const auto& e : expected) {
        int id = -1;
        ASSERT_TRUE(Code_Function_Find(e.name, &id)) << e.name;
        EXPECT_GT(id, last) << e.name;
        EXPECT_EQ(the_functions[id].f_argnumb, e.argc) << e.name;
        last = id;
    }
    int first = -1, end = -1;
    Code_Function_Find("ds_set_precision", &first);
    Code_Function_Find("ds_priority_read", &end);
    EXPECT_EQ(end - first + 1, 2 + 11 + 12 + 23 + 32 + 16);
}

TEST_F(Builtins, HandlesReuseTheLowestFreeSlot)
{
    EXPECT_EQ(Num("ds_list_create", {}), 0);
    EXPECT_EQ(Num("ds_list_create", {}), 1);
    EXPECT_EQ(Num("ds_list_create", {}), 2);
    Call("ds_list_destroy", {Real(1)});
    EXPECT_EQ(Num("ds_list_create", {}), 1);
    EXPECT_EQ(Num("ds_list_create", {}), 3);
    EXPECT_EQ(Num("ds_map_create", {}), 0) << "kinds have their own tables";

    for (int i = 0; i < 17; ++i) EXPECT_EQ(Num("ds_priority_create", {}), i);
    int used = 0;
    EXPECT_EQ(CountDsPrioEntries(used), 17);
    EXPECT_EQ(Function_Data_Structures::theprio.capacity, 32);
}

TEST_F(Builtins, ExistsAndTheHandleError)
{
    EXPECT_EQ(Num("ds_exists", {Real(0), Real(1)}), 0);
    Call("ds_map_create", {});
    EXPECT_EQ(Num("ds_exists", {Real(0), Real(1)}), 1);
    EXPECT_EQ(Num("ds_exists", {Real(0), Real(7)}), 0);
    Call("ds_map_destroy", {Real(0)});
    EXPECT_EQ(ErrorOf("ds_map_destroy", {Real(0)}), "Data structure with index does not exist.");
    EXPECT_EQ(ErrorOf("ds_map_size", {Real(5)}), "Data structure with index does not exist.");
    EXPECT_EQ(ErrorOf("ds_list_add", {Real(0)}), "Data structure with index does not exist.");
    EXPECT_EQ(ErrorOf("ds_list_destroy", {Real(-1)}), "Data structure with index does not exist.");

    Call("ds_list_create", {});
    Call("ds_list_create", {});
    Call("ds_list_destroy", {Real(0)});
    EXPECT_EQ(ErrorOf("ds_list_destroy", {Real(0)}), "") << "an empty slot in range is let go quietly";
}

TEST_F(Builtins, FreeAllEmptiesEveryTable)
{
    Call("ds_map_create", {});
    Call("ds_map_create", {});
    Call("ds_list_create", {});
    FreeAllDataStructures();
    EXPECT_EQ(Num("ds_exists", {Real(1), Real(1)}), 0);
    EXPECT_EQ(Num("ds_exists", {Real(0), Real(2)}), 0);
    EXPECT_EQ(Num("ds_map_create", {}), 0);
}

TEST_F(Builtins, MapSetFormsAndNestedFlags)
{
    Val m = Call("ds_map_create", {});
    Val l = Call("ds_list_create", {});
    EXPECT_EQ(Num("ds_map_set_pre", {m, Str("k"), Real(1)}), 1);
    EXPECT_EQ(Num("ds_map_set_post", {m, Str("k"), Real(2)}), 1);
    EXPECT_EQ(Num("ds_map_set_post", {m, Str("new"), Real(3)}), 3);
    EXPECT_EQ(Num("ds_map_add_list", {m, Str("list"), l}), 1);
    EXPECT_TRUE(Call("ds_map_is_list", {m, Str("list")}).v.val);
    EXPECT_FALSE(Call("ds_map_is_map", {m, Str("list")}).v.val);
    Val found = Call("ds_map_find_value", {m, Str("list")});
    EXPECT_EQ(found.v.kind, (uint32_t)VALUE_REAL) << "flags cleared for the script";
    EXPECT_EQ(KIND_RValue(Call("ds_map_is_map", {m, Str("absent")}).get()), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(ErrorOf("ds_map_add_map", {m, Str("x"), Real(42)}), "Invalid map index for value");
    EXPECT_EQ(ErrorOf("ds_map_add_list", {m, Str("x"), I32(0)}), "Invalid list index for value");
    EXPECT_EQ(ErrorOf("ds_map_replace_map", {m, Str("x"), m}), "Unable to use same map for replace");

    // Written and read back, a nested map is a plain number.
    Val m2 = Call("ds_map_create", {});
    Call("ds_map_add_map", {m, Str("child"), m2});
    Val text = Call("ds_map_write", {m});
    Val m3 = Call("ds_map_create", {});
    Call("ds_map_read", {m3, text});
    EXPECT_EQ(Num("ds_map_size", {m3}), 4);
    EXPECT_FALSE(Call("ds_map_is_map", {m3, Str("child")}).v.val);
}

TEST_F(Builtins, DestroyingAMapOrListDestroysWhatItNests)
{
    auto exists = [](const Val& h, int type) { return Num("ds_exists", {h, Real(type)}) == 1; };
    Val top = Call("ds_map_create", {});
    Val list = Call("ds_list_create", {});
    Val child = Call("ds_map_create", {});
    Val grandchild = Call("ds_map_create", {});
    Val plain = Call("ds_list_create", {});
    Val deleted = Call("ds_list_create", {});
    Call("ds_map_add_list", {top, Str("list"), list});
    Call("ds_map_add_map", {top, Str("child"), child});
    Call("ds_map_add_list", {child, Str("again"), list});  // named twice
    Call("ds_map_add_map", {child, Str("back"), top});  // a cycle
    Call("ds_list_add", {list, grandchild});
    Call("ds_list_mark_as_map", {list, Real(0)});
    Call("ds_map_set", {top, Str("plain"), plain});  // a handle without the mark
    Call("ds_map_add_list", {top, Str("deleted"), deleted});
    Call("ds_map_delete", {top, Str("deleted")});
    Val stale = Call("ds_list_create", {});
    Call("ds_map_add_list", {child, Str("stale"), stale});
    Call("ds_list_destroy", {stale});

    Call("ds_map_destroy", {top});
    EXPECT_FALSE(exists(top, 1));
    EXPECT_FALSE(exists(child, 1));
    EXPECT_FALSE(exists(grandchild, 1));
    EXPECT_FALSE(exists(list, 2));
    EXPECT_TRUE(exists(plain, 2)) << "an unmarked handle is a plain number";
    EXPECT_TRUE(exists(deleted, 2)) << "a deleted entry no longer owns its list";

    // A list's marked entries go with it too.
    Val outer = Call("ds_list_create", {});
    Val inner = Call("ds_list_create", {});
    Val innerMap = Call("ds_map_create", {});
    Call("ds_list_add", {outer, inner, innerMap, Real(77)});
    Call("ds_list_mark_as_list", {outer, Real(0)});
    Call("ds_list_mark_as_map", {outer, Real(1)});
    Call("ds_list_destroy", {outer});
    EXPECT_FALSE(exists(inner, 2));
    EXPECT_FALSE(exists(innerMap, 1));

    // A document nested twenty thousand deep goes whole.
    Val first = Call("ds_map_create", {});
    Val last = first;
    for (int i = 0; i < 20000; ++i) {
        Val next = Call("ds_map_create", {Real(1)});
        Call("ds_map_add_map", {last, Str("next"), next});
        last = next;
    }
    Call("ds_map_destroy", {first});
    EXPECT_FALSE(exists(last, 1));
    EXPECT_EQ(Num("ds_map_create", {}), 0) << "every map handle is free again";
}

TEST_F(Builtins, KeysToArrayAppendsOrMakesOneOnDemand)
{
    Val m = Call("ds_map_create", {Real(1)});
    EXPECT_EQ(KIND_RValue(Call("ds_map_keys_to_array", {m}).get()), (uint32_t)VALUE_UNDEFINED);
    Call("ds_map_add", {m, Str("a"), Real(1)});
    Call("ds_map_add", {m, Str("b"), Real(2)});
    Val fresh = Call("ds_map_keys_to_array", {m});
    ASSERT_EQ(KIND_RValue(fresh.get()), (uint32_t)VALUE_ARRAY);
    EXPECT_EQ(DS_ArrayLength(fresh.get()), 2);
    Val two;
    two.v = DS_MakeArray(2);
    Val appended = Call("ds_map_values_to_array", {m, two});
    ASSERT_EQ(DS_ArrayLength(appended.get()), 4);
    EXPECT_EQ(DS_ArrayEntry(appended.get(), 3)->val, 2.0);
    EXPECT_EQ(ErrorOf("ds_map_keys_to_array", {m, Real(1)}), "expected array got number\n");
}

TEST_F(Builtins, ListSetFormsMarksAndRead)
{
    Val l = Call("ds_list_create", {});
    Call("ds_list_set", {l, Real(-1), Real(5)});
    EXPECT_EQ(Num("ds_list_size", {l}), 0) << "a negative position is only printed";
    EXPECT_EQ(ErrorOf("ds_list_set_pre", {l, Real(-2), Real(5)}), "DS_LIST index is negative (-2)\n");
    EXPECT_EQ(Num("ds_list_set_pre", {l, Real(1), Real(5)}), 5);
    EXPECT_EQ(Num("ds_list_set_post", {l, Real(1), Real(6)}), 5);
    EXPECT_EQ(Num("ds_list_mark_as_map", {l, Real(1)}), 6);
    EXPECT_TRUE(Call("ds_list_is_map", {l, Real(1)}).v.val);
    EXPECT_EQ(Call("ds_list_find_value", {l, Real(1)}).v.kind, (uint32_t)VALUE_REAL);
    EXPECT_EQ(Num("ds_list_mark_as_list", {l, Real(9)}), -1);
    EXPECT_EQ(KIND_RValue(Call("ds_list_find_value", {l, Real(9)}).get()), (uint32_t)VALUE_UNDEFINED);

    Val text = Call("ds_list_write", {l});
    Val l2 = Call("ds_list_create", {});
    Call("ds_list_read", {l2, text});
    EXPECT_EQ(Num("ds_list_size", {l2}), 2);
    EXPECT_FALSE(Call("ds_list_is_map", {l2, Real(1)}).v.val);
}

TEST_F(Builtins, PriorityResultsOnAnEmptyQueue)
{
    Val q = Call("ds_priority_create", {});
    EXPECT_EQ(Call("ds_priority_delete_min", {q}).v.kind, (uint32_t)VALUE_REAL);
    EXPECT_EQ(Num("ds_priority_delete_min", {q}), 0);
    EXPECT_EQ(KIND_RValue(Call("ds_priority_find_min", {q}).get()), (uint32_t)VALUE_UNDEFINED);
    Call("ds_priority_add", {q, Str("x"), Real(2)});
    EXPECT_EQ(TextOf(Call("ds_priority_delete_max", {q}).get()), "x");
    EXPECT_EQ(Num("ds_priority_empty", {q}), 1);
}

TEST_F(Builtins, CompiledCodeMapAdd)
{
    Call("ds_map_create", {});
    EXPECT_TRUE(VXKVL_ds_map_add(0, Str("a").v, Real(1).v));
    EXPECT_FALSE(VXKVL_ds_map_add(0, Str("a").v, Real(1).v));
    try {
        VXKVL_ds_map_add(3, Str("a").v, Real(1).v);
        FAIL();
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "Data structure with index 3, does not exist");
    }
}

}  // namespace
