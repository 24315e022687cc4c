// labels: ds grids
// The data-structure built-ins as the compiled game resolved them: every name at its place and
// with its argument count, one block after the other.
#include <gtest/gtest.h>

#include <cstring>

#include "runner/core/function_table.h"
#include "runner/data/ds_builtins.h"

namespace {

// One expected row of the function table. An argc of -1 marks a built-in without a fixed argument
// count, such as ds_list_add, which takes a list and then one or more values.
struct Entry {
    const char* name;
    int argc;
};

// The order of rows is part of what is tested: a row's index is its distance from the first
// built-in registered here, so ds_stack_push, at index 8, must be the ninth. A built-in added in
// the middle shifts all those after it, and its row has to go in at the same place.
const Entry kExpected[] = {
    {"ds_set_precision", 1},
    {"ds_exists", 2},
    {"ds_stack_create", 0},
    {"ds_stack_destroy", 1},
    {"ds_stack_clear", 1},
    {"ds_stack_copy", 2},
    {"ds_stack_size", 1},
    {"ds_stack_empty", 1},
    {"ds_stack_push", -1},
    {"ds_stack_pop", 1},
    {"ds_stack_top", 1},
    {"ds_stack_write", 1},
    {"ds_stack_read", 2},
    {"ds_queue_create", 0},
    {"ds_queue_destroy", 1},
    {"ds_queue_clear", 1},
    {"ds_queue_copy", 2},
    {"ds_queue_size", 1},
    {"ds_queue_empty", 1},
    {"ds_queue_enqueue", -1},
    {"ds_queue_dequeue", 1},
    {"ds_queue_head", 1},
    {"ds_queue_tail", 1},
    {"ds_queue_write", 1},
    {"ds_queue_read", 2},
    {"ds_list_create", 0},
    {"ds_list_destroy", 1},
    {"ds_list_clear", 1},
    {"ds_list_copy", 2},
    {"ds_list_size", 1},
    {"ds_list_empty", 1},
    {"ds_list_add", -1},
    {"ds_list_insert", 3},
    {"ds_list_replace", 3},
    {"ds_list_delete", 2},
    {"ds_list_find_index", 2},
    {"ds_list_find_value", 2},
    {"ds_list_is_map", 2},
    {"ds_list_is_list", 2},
    {"ds_list_mark_as_list", 2},
    {"ds_list_mark_as_map", 2},
    {"ds_list_sort", 2},
    {"ds_list_shuffle", 1},
    {"ds_list_write", 1},
    {"ds_list_read", 2},
    {"ds_list_set", 3},
    {"ds_list_set_post", 3},
    {"ds_list_set_pre", 3},
    {"ds_map_create", 0},
    {"ds_map_destroy", 1},
    {"ds_map_clear", 1},
    {"ds_map_copy", 2},
    {"ds_map_size", 1},
    {"ds_map_empty", 1},
    {"ds_map_add", 3},
    {"ds_map_set", 3},
    {"ds_map_set_pre", 3},
    {"ds_map_set_post", 3},
    {"ds_map_add_list", 3},
    {"ds_map_add_map", 3},
    {"ds_map_replace", 3},
    {"ds_map_replace_list", 3},
    {"ds_map_replace_map", 3},
    {"ds_map_delete", 2},
    {"ds_map_exists", 2},
    {"ds_map_keys_to_array", -1},
    {"ds_map_values_to_array", -1},
    {"ds_map_find_value", 2},
    {"ds_map_is_map", 2},
    {"ds_map_is_list", 2},
    {"ds_map_find_previous", 2},
    {"ds_map_find_next", 2},
    {"ds_map_find_first", 1},
    {"ds_map_find_last", 1},
    {"ds_map_write", 1},
    {"ds_map_read", 2},
    {"ds_map_secure_save", 2},
    {"ds_map_secure_load", 1},
    {"ds_map_secure_load_buffer", 1},
    {"ds_map_secure_save_buffer", 2},
    {"ds_priority_create", 0},
    {"ds_priority_destroy", 1},
    {"ds_priority_clear", 1},
    {"ds_priority_copy", 2},
    {"ds_priority_size", 1},
    {"ds_priority_empty", 1},
    {"ds_priority_add", 3},
    {"ds_priority_change_priority", 3},
    {"ds_priority_find_priority", 2},
    {"ds_priority_delete_value", 2},
    {"ds_priority_delete_min", 1},
    {"ds_priority_find_min", 1},
    {"ds_priority_delete_max", 1},
    {"ds_priority_find_max", 1},
    {"ds_priority_write", 1},
    {"ds_priority_read", 2},
    {"ds_grid_create", 2},
    {"ds_grid_destroy", 1},
    {"ds_grid_copy", 2},
    {"ds_grid_resize", 3},
    {"ds_grid_width", 1},
    {"ds_grid_height", 1},
    {"ds_grid_clear", 2},
    {"ds_grid_set", 4},
    {"ds_grid_set_pre", 4},
    {"ds_grid_set_post", 4},
    {"ds_grid_add", 4},
    {"ds_grid_multiply", 4},
    {"ds_grid_set_region", 6},
    {"ds_grid_add_region", 6},
    {"ds_grid_multiply_region", 6},
    {"ds_grid_set_disk", 5},
    {"ds_grid_add_disk", 5},
    {"ds_grid_multiply_disk", 5},
    {"ds_grid_set_grid_region", 8},
    {"ds_grid_add_grid_region", 8},
    {"ds_grid_multiply_grid_region", 8},
    {"ds_grid_get", 3},
    {"ds_grid_get_sum", 5},
    {"ds_grid_get_max", 5},
    {"ds_grid_get_min", 5},
    {"ds_grid_get_mean", 5},
    {"ds_grid_get_disk_sum", 4},
    {"ds_grid_get_disk_max", 4},
    {"ds_grid_get_disk_min", 4},
    {"ds_grid_get_disk_mean", 4},
    {"ds_grid_value_exists", 6},
    {"ds_grid_value_x", 6},
    {"ds_grid_value_y", 6},
    {"ds_grid_value_disk_exists", 5},
    {"ds_grid_value_disk_x", 5},
    {"ds_grid_value_disk_y", 5},
    {"ds_grid_shuffle", 1},
    {"ds_grid_write", 1},
    {"ds_grid_read", 2},
    {"ds_grid_sort", 3},
};

// Registers the built-ins once and compares the entries this added with kExpected, row by row. A
// new built-in needs its row and a new count in both assertions and in the loop.
TEST(DsRegistration, EveryNameInOrderWithItsCount)
{
    // the_numb is the number of entries in the table so far. Keeping it lets the test find its own
    // block even if other functions were registered earlier: with 500 entries before,
    // ds_set_precision is expected at 500 and ds_grid_sort at 635.
    int before = the_numb;
    InitDataStructuresFunctions();
    // Both sizes are asserted, not just expected, because the loop indexes both arrays up to 135:
    // a shorter table on either side must end the test before anything is read past its end.
    ASSERT_EQ(the_numb - before, 136);
    ASSERT_EQ(sizeof kExpected / sizeof kExpected[0], 136u);
    for (int i = 0; i < 136; ++i) {
        const RFunction& f = the_functions[before + i];
        // Compares the characters of the names, not their pointers. A mismatch doesn't stop the
        // loop, so two swapped built-ins show up as two failures, each with its index within the
        // block.
        EXPECT_STREQ(f.f_name, kExpected[i].name) << "at " << i;
        // The failure message gives the expected name, so a wrong count can be traced to its row
        // without counting down the table.
        EXPECT_EQ(f.f_argnumb, kExpected[i].argc) << kExpected[i].name;
    }
}

}  // namespace
