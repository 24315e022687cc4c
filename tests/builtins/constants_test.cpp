// labels: variables
#include <gtest/gtest.h>

#include <set>
#include <vector>
#include <string>

#include "runner/core/constants.h"
#include "runner/core/ref_string.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"

// Checks the table of built-in constants through its parallel arrays of names and values and
// through its exact and case-blind lookups. Each test starts from a freshly rebuilt table, with
// the message hook redirected into a list that the tests can inspect. Tests then add constants or
// install an asset-name resolver and look names up again, mostly through a helper that turns a
// result into a plain number. The table and both hooks are global, so teardown puts the hooks back
// and empties the table for whatever runs next.
class Constants : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Emptying first drops entries left by earlier code in the process, so the exact counts
        // and indexes checked below start from zero.
        FINALIZE_Code_Constant();
        INITIALIZE_Code_Constant();
        savedShow = g_pfnConstantShowMessage;
        shown.clear();
        g_pfnConstantShowMessage = [](const char* t) { shown.push_back(t); };
    }
    void TearDown() override
    {
        g_pfnConstantShowMessage = savedShow;
        g_pfnResourceGetTypeIndex = nullptr;
        FINALIZE_Code_Constant();
    }

    // Works for real constants only. A miss comes back as -1000, because -1 is a genuine value
    // here (self, mb_any). The kind is checked on a miss too, so a failed lookup must still leave
    // a real in r.
    static double Find(const char* name)
    {
        RValue r = MakeUndefined();
        bool ok = Code_Constant_Find(name, &r);
        EXPECT_EQ(KIND_RValue(&r), VALUE_REAL) << name;
        double d = r.val;
        FREE_RValue(&r);
        return ok ? d : -1000;
    }

    // Static because the hook is a plain function pointer: its lambda can't capture the fixture.
    // The contents therefore outlive a test, and SetUp has to clear them.
    static inline std::vector<std::string> shown;
    void (*savedShow)(const char*) = nullptr;
};

TEST_F(Constants, TheFixedTableHasItsEntriesInOrder)
{
    // The 560 fixed entries, then the platform-service constants of a game of the older generation
    // (the header is not read when they are registered).
    EXPECT_EQ(const_numb, 560 + 92);
    // Names repeat in the table: 652 entries give 614 distinct names, so 38 entries reuse a name
    // already present.
    std::set<std::string> names;
    for (int i = 0; i < const_numb; ++i) {
        names.insert(const_names[i]);
        EXPECT_EQ(const_values[i].kind, VALUE_REAL);
        EXPECT_EQ(const_values[i].flags, 0u);
    }
    EXPECT_EQ(names.size(), 614u);
    EXPECT_STREQ(const_names[0], "self");
    EXPECT_STREQ(const_names[559], "buffer_seek_end");
    EXPECT_STREQ(const_names[560], "os_unknown");
    EXPECT_STREQ(const_names[651], "ds_type_priority");
}

TEST_F(Constants, Values)
{
    struct {
        const char* name;
        double value;
    } cases[] = {
        {"self", -1},
        {"noone", -4},
        {"global", -5},
        {"local", -7},
        {"true", 1},
        {"pr_trianglefan", 6},
        {"c_red", 255},
        {"c_orange", 0x40A0FF},
        {"c_navy", 0x800000},
        {"bm_inv_dest_colour", 10},
        {"mb_any", -1},
        {"mb_middle", 3},
        {"vk_f10", 121},
        {"vk_f11", 128},
        {"vk_f12", 129},
        {"vk_numpad9", 105},
        {"vk_ralt", 165},
        {"gp_face1", 32769},
        {"gp_axis_orientation_w", 32798},
        {"ev_joystick1_button8", 28},
        {"ev_joystick2_button1", 36},
        {"ev_global_middle_release", 58},
        {"ev_user15", 25},
        {"ev_outside_view7", 47},
        {"ev_boundary_view0", 50},
        {"ev_broadcast_message", 76},
        {"ev_global_gesture_rotate_end", 76},
        {"ev_gui", 64},
        {"cr_size_nesw", -6},
        {"cr_size_all", -22},
        {"pt_shape_snow", 13},
        {"ef_snow", 11},
        {"os_uwp", 18},
        {"os_tvos", 20},
        {"os_tarvex", 24},
        {"phy_joint_angle", 8},
        {"phy_joint_motor_speed", 7},
        {"phy_joint_frequency", 18},
        {"ugc_match_ControllerBindings", 11},
        {"timezone_utc", 1},
        {"buffer_text", 13},
        {"buffer_vbuffer", 4},
        {"audio_3d", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(Find(c.name), c.value) << c.name;
    // The stored pi is the single-precision value widened to double, so it differs from the double
    // constant from the eighth significant digit on.
    EXPECT_EQ(Find("pi"), 3.1415927410125732);
    EXPECT_NE(Find("pi"), 3.141592653589793);
}

TEST_F(Constants, LatestRegistrationWinsBothLookups)
{
    AddRealConstant("os_linux", 99);
    EXPECT_EQ(Find("os_linux"), 99);
    RValue* v = Code_Constant_Find_IgnoreCase("OS_LINUX");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->val, 99);
    EXPECT_EQ(Code_Constant_Find_IgnoreCase("VK_LEFT")->val, 37);
    EXPECT_EQ(Code_Constant_Find_IgnoreCase("vk_left_"), nullptr);
    // Case matters to the exact lookup.
    RValue r = MakeUndefined();
    EXPECT_FALSE(Code_Constant_Find("C_RED", &r));
    // A miss overwrites the undefined r with -1, so callers must test the returned bool, not the
    // value.
    EXPECT_EQ(r.val, -1);
}

TEST_F(Constants, AssetNamesShadowConstants)
{
    // Returning -1 means no such asset, and the lookup then falls back to the constants: c_red
    // gives 3 instead of 255, while c_blue keeps its own value.
    g_pfnResourceGetTypeIndex = [](const char* name, int* type) {
        if (std::string(name) != "c_red" && std::string(name) != "spr_hero") return -1;
        *type = 1;
        return 3;
    };
    EXPECT_EQ(Find("c_red"), 3);
    EXPECT_EQ(Find("spr_hero"), 3);
    EXPECT_EQ(Find("c_blue"), 0xFF0000);
    EXPECT_EQ(Find("nothing_at_all"), -1000);
}

TEST_F(Constants, GameConstantsAreTrimmedAndChecked)
{
    struct {
        const char* name;
        bool ok;
        const char* stored;
    } cases[] = {
        {"  MY_CONST \t", true, "MY_CONST"},
        {"_x9", true, "_x9"},
        {"9lives", false, nullptr},
        {"", false, nullptr},
        {"a-b", false, nullptr},
        {"   ", false, nullptr},
    };
    for (const auto& c : cases) {
        int before = const_numb;
        // Cleared for each case, so a size of 1 below means exactly one message for this name.
        shown.clear();
        EXPECT_EQ(Code_Constant_Add(c.name, "123"), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(const_numb, before + 1);
            EXPECT_STREQ(const_names[const_numb - 1], c.stored);
            EXPECT_EQ(Find(c.stored), 0);  // the value text is not interpreted
            EXPECT_TRUE(shown.empty());
        } else {
            EXPECT_EQ(const_numb, before);
            ASSERT_EQ(shown.size(), 1u);
        }
    }
    Code_Constant_Add(" 9lives ", nullptr);
    // Only the leading blank is gone from the reported name. The trailing one remains and, with
    // the message's own space, makes two.
    EXPECT_EQ(shown.back(), "Constant name 9lives  is not valid.");
    EXPECT_TRUE(CheckConstName("abc_1"));
    EXPECT_FALSE(CheckConstName(""));
    EXPECT_TRUE(Code_Constant_Prepare());  // no option constants
}

TEST_F(Constants, StringConstantsKeepTheirOwnReference)
{
    AddStringConstant("greeting", "hello");
    RValue r = MakeUndefined();
    ASSERT_TRUE(Code_Constant_Find("greeting", &r));
    ASSERT_EQ(KIND_RValue(&r), VALUE_STRING);
    EXPECT_STREQ(VXStringText(&r), "hello");
    // One reference belongs to the table and one to r, so freeing r leaves the table's string
    // alive.
    EXPECT_EQ(r.pRefString->count(), 2);
    FREE_RValue(&r);
}

TEST_F(Constants, FinalizeEmptiesAndIsSafeTwice)
{
    FINALIZE_Code_Constant();
    EXPECT_EQ(const_numb, 0);
    EXPECT_EQ(const_names, nullptr);
    // Runs with the name array already null, as does the call in TearDown after this test.
    FINALIZE_Code_Constant();
    EXPECT_EQ(const_numb, 0);
    EXPECT_EQ(Code_Constant_Find_IgnoreCase("c_red"), nullptr);
}
