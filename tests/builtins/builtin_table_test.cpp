// labels: variables
#include <unistd.h>

#include <cstdio>
#include <set>
#include <unordered_map>

#include "variables_fixture.h"
#include "runner/instance/instance_variables.h"

using BuiltinTable = VariablesTest;

// Pins down the table of built-in variables that scripts reach by name or by row number. Row turns
// a name into its row and Variable_BuiltIn_Find_Name goes the other way, while the direct get and
// set calls take a row and run its getter or setter. Rows 0 to 88 belong to instances and rows 89
// to 212 are global, and this order is fixed, so a row added in the middle moves the numbers
// checked here. A row without a setter is read-only, which decides how writes fail and how the
// name list is written.
TEST_F(BuiltinTable, RowsAreRegisteredInOrderInstanceRowsFirst)
{
    EXPECT_EQ(builtin_numb, 213);
    EXPECT_EQ(g_nStartGlobalVariables, 89);
    struct {
        const char* name;
        int row;
    } cases[] = {
        {"x", 0},
        {"y", 1},
        {"alarm", 16},
        {"sequence_instance", 88},
        {"argument_relative", 89},
        {"argument", 90},
        {"argument0", 91},
        {"argument15", 106},
        {"argument_count", 107},
        {"room", 114},
        {"font_texture_page_size", 206},
        {"os_type", 207},
        {"browser_height", 212},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Row(c.name), c.row) << c.name;
        EXPECT_STREQ(Variable_BuiltIn_Find_Name(c.row), c.name);
    }
    for (int i = 0; i < INSTANCE_VARIABLE_ROWS; ++i)
        EXPECT_STREQ(Variable_BuiltIn_Find_Name(i), g_InstanceVariableRows[i].name);
    EXPECT_EQ(Row("no_such_variable"), -1);
    EXPECT_STREQ(Variable_BuiltIn_Find_Name(-1), "<unknown built-in variable>");
    EXPECT_STREQ(Variable_BuiltIn_Find_Name(213), "<unknown built-in variable>");
}

TEST_F(BuiltinTable, EveryNameHasOneRowAndTheUsualSpellingsShareRoutines)
{
    // Looking up each row's own name must lead back to that row. If two rows shared a name, the
    // lookup could answer only one of them and the other index would fail.
    for (int i = 0; i < builtin_numb; ++i) EXPECT_EQ(Row(builtin_variables[i].name), i) << builtin_variables[i].name;
    const char* pairs[][2] = {{"background_colour", "background_color"},
                              {"background_showcolour", "background_showcolor"}};
    for (auto& p : pairs) {
        int a = Row(p[0]), b = Row(p[1]);
        // The two spellings are separate rows, so each name is found by itself, and they stay in
        // step only because both rows hold the same getter and setter.
        ASSERT_NE(a, b);
        EXPECT_EQ(builtin_variables[a].f_get_routine, builtin_variables[b].f_get_routine);
        EXPECT_EQ(builtin_variables[a].f_set_routine, builtin_variables[b].f_set_routine);
    }
}

TEST_F(BuiltinTable, ExactlyTheReadOnlyRowsHaveNoSetter)
{
    // Grouped in table order: 36 instance rows up to sequence_instance, then 39 global rows up to
    // application_surface, then the last 6 rows, from os_type on.
    const std::set<std::string> readOnly = {"in_collision_tree",
                                            "object_index",
                                            "id",
                                            "bbox_left",
                                            "bbox_right",
                                            "bbox_top",
                                            "bbox_bottom",
                                            "image_number",
                                            "sprite_width",
                                            "sprite_height",
                                            "sprite_xoffset",
                                            "sprite_yoffset",
                                            "path_index",
                                            "async_load",
                                            "event_data",
                                            "iap_data",
                                            "phy_mass",
                                            "phy_inertia",
                                            "phy_com_x",
                                            "phy_com_y",
                                            "phy_speed",
                                            "phy_dynamic",
                                            "phy_kinematic",
                                            "phy_sleeping",
                                            "phy_position_xprevious",
                                            "phy_position_yprevious",
                                            "phy_collision_points",
                                            "phy_collision_x",
                                            "phy_collision_y",
                                            "phy_col_normal_x",
                                            "phy_col_normal_y",
                                            "display_aa",
                                            "delta_time",
                                            "webgl_enabled",
                                            "in_sequence",
                                            "sequence_instance",
                                            "argument_relative",
                                            "argument_count",
                                            "debug_mode",
                                            "pointer_invalid",
                                            "pointer_null",
                                            "undefined",
                                            "NaN",
                                            "infinity",
                                            "room_first",
                                            "room_last",
                                            "game_id",
                                            "game_display_name",
                                            "game_project_name",
                                            "game_save_id",
                                            "working_directory",
                                            "temp_directory",
                                            "program_directory",
                                            "instance_count",
                                            "instance_id",
                                            "background_width",
                                            "background_height",
                                            "view_current",
                                            "mouse_x",
                                            "mouse_y",
                                            "fps",
                                            "fps_real",
                                            "current_time",
                                            "current_year",
                                            "current_month",
                                            "current_day",
                                            "current_weekday",
                                            "current_hour",
                                            "current_minute",
                                            "current_second",
                                            "event_type",
                                            "event_number",
                                            "event_object",
                                            "event_action",
                                            "application_surface",
                                            "os_type",
                                            "os_device",
                                            "os_version",
                                            "os_browser",
                                            "browser_width",
                                            "browser_height"};
    // The set drops duplicates, so a name listed twice would make the size fall short of 81.
    ASSERT_EQ(readOnly.size(), 36u + 39u + 6u);
    for (int i = 0; i < builtin_numb; ++i) {
        const RVariableRoutine& row = builtin_variables[i];
        // Checks both directions at once: a listed name must have no setter and an unlisted one
        // must have it. With 81 of 213 rows read-only, 132 must be writable. A misspelt entry
        // fails too, because the real row would then be missing from the set.
        EXPECT_EQ(row.f_set_routine == nullptr, readOnly.count(row.name) == 1) << row.name;
        EXPECT_EQ(row.f_canset, row.f_set_routine != nullptr);
        EXPECT_NE(row.f_get_routine, nullptr) << row.name;
    }
}

// Variable_SetValue_Direct raises an error that names the variable, or answers false while errors
// are suppressed. Variable_SetBuiltIn_Direct only answers false, so its caller has to check the
// result.
TEST_F(BuiltinTable, WritingAReadOnlyRowRaisesItsName)
{
    CInstance* a = Spawn(0);
    RValue v = MakeReal(7);
    EXPECT_EQ(ErrorOf([&] { Variable_SetValue_Direct(a, Row("id"), NO_INDEX, &v); }),
              "unable to set built in variable id\n");
    EXPECT_EQ(ErrorOf([&] { Variable_SetValue_Direct(a, Row("bbox_left"), NO_INDEX, &v); }),
              "unable to set built in variable bbox_left\n");
    // The refused write of 7 has left the id as it was.
    EXPECT_EQ(a->i_id, 100000);
    g_fSuppressErrors = true;
    EXPECT_FALSE(Variable_SetValue_Direct(a, Row("id"), NO_INDEX, &v));
    g_fSuppressErrors = false;
    // The direct built-in entry answers false without calling anything.
    EXPECT_FALSE(Variable_SetBuiltIn_Direct(a, Row("id"), NO_INDEX, &v));
    EXPECT_FALSE(Variable_SetBuiltIn_Direct(a, Row("instance_count"), NO_INDEX, &v));
}

TEST_F(BuiltinTable, RowsOutsideTheTableAnswerFalseWithoutCallingAnything)
{
    CInstance* a = Spawn(0);
    RValue r = MakeReal(3);
    // Covers a negative row, 213 as the first one past the registered rows, 499 as the last slot
    // the table can hold, and numbers far beyond it. A free slot inside the table must be refused
    // just like a row outside it.
    for (int row : {-1, 213, 499, 9999, 10000, 100000}) {
        EXPECT_FALSE(Variable_GetBuiltIn_Direct(a, row, NO_INDEX, &r)) << row;
        // The result started as the real 3, so an unset kind shows that a failed read still
        // overwrites it, and a caller cannot pick up an old value.
        EXPECT_EQ(r.kind, VALUE_UNSET);
        RValue v = MakeReal(1);
        EXPECT_FALSE(Variable_SetBuiltIn_Direct(a, row, NO_INDEX, &v)) << row;
    }
}

TEST_F(BuiltinTable, IndexedRowsOutOfRangeUseElementZero)
{
    CInstance* a = Spawn(0);
    int alarm = Row("alarm");
    // Fills all 12 alarms with -1, so that the values written below stand out and show which
    // element was reached.
    for (int i = 0; i < 12; ++i) a->SetTimer(i, -1);
    RValue v = MakeReal(2.9);
    ASSERT_TRUE(Variable_SetBuiltIn_Direct(a, alarm, 3, &v));
    EXPECT_EQ(a->GetTimer(3), 2);  // truncated
    v = MakeReal(5);
    // Index 20 is past the 12 alarms, so the write lands on element 0 and is not dropped.
    ASSERT_TRUE(Variable_SetBuiltIn_Direct(a, alarm, 20, &v));
    EXPECT_EQ(a->GetTimer(0), 5);
    a->SetTimer(0, 9);
    RValue r = MakeUnset();
    // Covers one below the range, one past it, far past it, and no index at all. After the writes,
    // element 3 holds 2 and element 0 holds 9, so reading 9 can only mean element 0.
    for (int index : {-1, 12, 1000, NO_INDEX}) {
        ASSERT_TRUE(Variable_GetBuiltIn_Direct(a, alarm, index, &r));
        EXPECT_EQ(r.val, 9.0) << index;
    }
}

// Unlike alarm, this row does not fall back to element 0: an index outside the list reads -4. With
// two instances spawned, 0 and 1 are valid, and 2 is the first index past the end.
TEST_F(BuiltinTable, InstanceIdReadsNooneOutsideTheRoomList)
{
    CInstance* a = Spawn(0);
    CInstance* b = Spawn(1);
    int row = Row("instance_id");
    RValue r = MakeUnset();
    struct {
        int index;
        double id;
    } cases[] = {{0, double(a->i_id)}, {1, double(b->i_id)}, {2, -4}, {-1, -4}, {NO_INDEX, -4}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Variable_GetBuiltIn_Direct(a, row, c.index, &r));
        EXPECT_EQ(r.val, c.id) << c.index;
    }
    // A global row can be read without an instance, so null is accepted here.
    ASSERT_TRUE(Variable_GetBuiltIn_Direct(nullptr, Row("instance_count"), NO_INDEX, &r));
    EXPECT_EQ(r.val, 2.0);
}

TEST_F(BuiltinTable, TheFiveHundredAndFirstRowIsRefusedWithAMessage)
{
    // Static because the message hook is a plain function pointer, so the lambda cannot capture a
    // local. A static keeps its text between runs, hence the clear.
    static std::string shown;
    shown.clear();
    auto saved = g_pfnBuiltInShowMessage;
    g_pfnBuiltInShowMessage = [](const char* t) { shown = t; };
    std::vector<std::string> names;
    // Runs one past the limit: from row 213 to 500 inclusive this makes 288 names, of which 287
    // fill rows 213 to 499 and the last has no place. All names are built before the first is
    // added, because a growing vector could move the strings and leave earlier text pointers
    // dangling.
    for (int i = builtin_numb; i < BUILTIN_VARIABLE_MAX + 1; ++i) names.push_back("extra_" + std::to_string(i));
    for (const std::string& n : names)
        Variable_BuiltIn_Add(n.c_str(), builtin_variables[0].f_get_routine, nullptr, false);
    // The hook is put back before the checks, so later tests do not write into this one's string.
    g_pfnBuiltInShowMessage = saved;
    EXPECT_EQ(builtin_numb, BUILTIN_VARIABLE_MAX);
    EXPECT_EQ(shown, "INTERNAL ERROR: Adding too many variables");
    EXPECT_EQ(Row(names.back().c_str()), -1);
    // The last name that fitted, extra_499, sits in the final slot, so the refusal came neither
    // too early nor at the cost of an existing row.
    EXPECT_EQ(Row(names[names.size() - 2].c_str()), BUILTIN_VARIABLE_MAX - 1);
}

// Names are matched by their text: a name whose 31-bit hash equals a registered one's is not
// taken for it.
TEST_F(BuiltinTable, ANameWithTheSameHashIsNotABuiltIn)
{
    std::unordered_map<int, std::string> seen;
    std::string first, second;
    // Searches v0, v1, v2 and so on until two names share a hash. If the hashes spread evenly over
    // 31 bits, the first pair is expected after some 58000 names, so two million leaves ample
    // room.
    for (int i = 0; first.empty() && i < 2000000; ++i) {
        std::string n = "v" + std::to_string(i);
        int h = CHashMapCalculateHash<const char*>(n.c_str());
        auto [it, inserted] = seen.emplace(h, n);
        // emplace does not replace an existing entry, so it still holds the earlier name with this
        // hash, and n is its partner.
        if (!inserted) {
            first = it->second;
            second = n;
        }
    }
    ASSERT_FALSE(first.empty());
    Variable_BuiltIn_Add(first.c_str(), builtin_variables[0].f_get_routine, nullptr, false);
    // Only the first name is registered, and it takes the next free row. A lookup that compared
    // hashes alone would answer 213 for the second name as well.
    EXPECT_EQ(Row(first.c_str()), 213);
    EXPECT_EQ(Row(second.c_str()), -1);
}

// After the finalize no name or row may answer, and a new initialize must give the same numbering
// as before, because rows are used as fixed numbers.
TEST_F(BuiltinTable, FinalizeEmptiesTheTableAndInitializeRebuildsIt)
{
    FINALIZE_Variable_Main();
    EXPECT_EQ(builtin_numb, 0);
    EXPECT_EQ(Row("x"), -1);
    EXPECT_STREQ(Variable_BuiltIn_Find_Name(0), "<unknown built-in variable>");
    INITIALIZE_Variable_BuiltIn();
    EXPECT_EQ(builtin_numb, 213);
    EXPECT_EQ(Row("browser_height"), 212);
    // Variable names resolve built-in names to their rows.
    EXPECT_EQ(Code_Variable_Find("image_alpha"), Row("image_alpha"));
}

TEST_F(BuiltinTable, TheNameListMarksReadOnlyRows)
{
    // A writable array and not a pointer to a literal, because mkdtemp replaces the six X
    // characters in place.
    char dir[] = "/tmp/vnamesXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // CreateNameFile takes no path and the file is opened by its bare name, so the test moves into
    // an empty directory of its own to keep the list out of the working directory.
    ASSERT_EQ(chdir(dir), 0);
    ASSERT_TRUE(CreateNameFile());
    FILE* f = std::fopen("vnames.txt", "r");
    ASSERT_NE(f, nullptr);
    std::vector<std::string> lines;
    char line[256];
    while (std::fgets(line, sizeof line, f)) lines.emplace_back(line);
    std::fclose(f);
    // The file has to go before rmdir, which removes only empty directories, and the old working
    // directory is restored before the contents are checked.
    std::remove("vnames.txt");
    ASSERT_EQ(chdir(cwd), 0);
    rmdir(dir);
    // There is one line for each row in row order, so a line's index is its row: id at 15 and
    // browser_height at 212 are read-only and carry the star, while x and argument do not. fgets
    // keeps the newline, which is why the expected texts end with it.
    ASSERT_EQ(lines.size(), 213u);
    EXPECT_EQ(lines[0], "x\n");
    EXPECT_EQ(lines[15], "id*\n");
    EXPECT_EQ(lines[90], "argument\n");
    EXPECT_EQ(lines[212], "browser_height*\n");
}
