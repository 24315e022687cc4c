// labels: skeleton graphics_builtins
// The skeleton block of the graphics registration: its 44 rows in their order, each with its
// argument count, between the surface block and the vector-edge block, and the names that share
// one function.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "runner/core/function_table.h"
#include "runner/run/functions/graphic_functions.h"

TEST(SkeletonRegistration, FortyFourRowsInOrderWithTheirCounts)
{
    // The table may already hold rows when this test starts, so the search below covers only those
    // that this call to InitGraphicFunctions adds.
    const int before = the_numb;
    InitGraphicFunctions();
    // The scan doesn't stop at a match, so a name registered twice in this range would give the
    // later row.
    int first = -1;
    for (int i = before; i < the_numb; ++i)
        if (std::string(the_functions[i].f_name) == "skeleton_animation_set") first = i;
    // This has to stop the test: every check below indexes the table from first, and -1 would read
    // before its start.
    ASSERT_GE(first, 0);
    const std::vector<std::pair<const char*, int>> rows = {
        {"skeleton_animation_set", 1},
        {"skeleton_animation_get", 0},
        {"skeleton_animation_mix", 3},
        {"skeleton_animation_set_ext", 2},
        {"skeleton_animation_get_ext", 1},
        {"skeleton_animation_get_duration", 1},
        {"skeleton_animation_get_frames", 1},
        {"skeleton_animation_clear", 1},
        {"skeleton_skin_set", 2},
        {"skeleton_skin_get", 2},
        {"skeleton_attachment_set", 2},
        {"skeleton_attachment_get", 2},
        {"skeleton_attachment_create", 8},
        {"skeleton_attachment_create_colour", 10},
        {"skeleton_attachment_create_color", 10},
        {"skeleton_collision_draw_set", 1},
        {"skeleton_bone_data_get", 2},
        {"skeleton_bone_data_set", 2},
        {"skeleton_bone_state_get", 2},
        {"skeleton_bone_state_set", 2},
        {"draw_skeleton", 11},
        {"draw_skeleton_time", 11},
        {"draw_skeleton_instance", 11},
        {"draw_skeleton_collision", 9},
        {"draw_enable_skeleton_blendmodes", 1},
        {"draw_get_enable_skeleton_blendmodes", 0},
        {"skeleton_animation_list", 2},
        {"skeleton_skin_list", 2},
        {"skeleton_bone_list", 2},
        {"skeleton_slot_list", 2},
        {"skeleton_slot_data", 2},
        {"skeleton_slot_data_instance", 1},
        {"skeleton_slot_colour_set", 3},
        {"skeleton_slot_color_set", 3},
        {"skeleton_slot_colour_get", 1},
        {"skeleton_slot_color_get", 1},
        {"skeleton_slot_alpha_get", 1},
        {"skeleton_animation_get_frame", 1},
        {"skeleton_animation_set_frame", 2},
        {"skeleton_animation_get_event_frames", 2},
        {"skeleton_get_minmax", 0},
        {"skeleton_get_num_bounds", 0},
        {"skeleton_get_bounds", 1},
        {"skeleton_find_slot", 3},
    };
    // Makes sure the loop below stays within the filled rows, which end at the_numb - 1.
    ASSERT_LE(first + int(rows.size()), the_numb);
    // Failures are reported per row, so one inserted row shows up as a run of mismatches starting
    // at the place where it went in.
    for (size_t i = 0; i < rows.size(); ++i) {
        const RFunction& f = the_functions[first + int(i)];
        EXPECT_EQ(std::string(f.f_name), rows[i].first) << "row " << i;
        EXPECT_EQ(f.f_argnumb, rows[i].second) << rows[i].first;
    }
    // The block sits between the surfaces and the vector edges.
    EXPECT_EQ(std::string(the_functions[first - 1].f_name), "surface_copy_part");
    // Offset 44 is one past the last skeleton row, number 43. It is written out here and in the
    // loop below, so adding a row to the list means changing both.
    EXPECT_EQ(std::string(the_functions[first + 44].f_name), "draw_enable_swf_aa");
    // 40 functions: the colour pairs and the two animation getters share theirs.
    auto routine = [&](int row) { return the_functions[first + row].f_routine; };
    // These two are registered with different argument counts, 0 and 1, so the shared routine has
    // to work with and without an argument.
    EXPECT_EQ(routine(1), routine(4));
    EXPECT_EQ(routine(13), routine(14));
    EXPECT_EQ(routine(32), routine(33));
    EXPECT_EQ(routine(34), routine(35));
    // Four pairs share a routine, so 44 rows leave 44 - 4 = 40 different ones. The pair checks
    // alone would not notice two unrelated rows wired to the same routine; here that would give
    // 39.
    std::vector<TRoutine> distinct;
    for (int i = 0; i < 44; ++i)
        if (std::find(distinct.begin(), distinct.end(), routine(i)) == distinct.end()) distinct.push_back(routine(i));
    EXPECT_EQ(distinct.size(), 40u);
}
