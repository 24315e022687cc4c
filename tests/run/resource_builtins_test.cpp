// labels: assetapi
// The asset built-ins as scripts reach them: their places in the built-in table in both
// generations, every one of them given an asset that does not exist, the asset lookups, the room
// editing built-ins on a room made at run time, and the tags with the manager's rules.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/instance/run_state.h"
#include "runner/run/game_file/header.h"
#include "runner/run/functions/resource_builtins.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_table.h"
#include "runner/run/functions/tags.h"
#include "tests/builtins/builtin_call.h"
#include "tests/instance/instance_fixture.h"

namespace {

// The table of the new generation at file version 800.
const char* const kResourceTable[] = {
    "sprite_exists",
    "sprite_get_name",
    "sprite_get_number",
    "sprite_get_width",
    "sprite_get_height",
    "sprite_get_xoffset",
    "sprite_get_yoffset",
    "sprite_get_bbox_mode",
    "sprite_get_bbox_left",
    "sprite_get_bbox_right",
    "sprite_get_bbox_top",
    "sprite_get_bbox_bottom",
    "sprite_collision_mask",
    "sprite_set_cache_size",
    "sprite_set_cache_size_ext",
    "font_set_cache_size",
    "sprite_get_tpe",
    "sprite_set_offset",
    "sprite_set_bbox_mode",
    "sprite_set_bbox",
    "sprite_set_alpha_from_sprite",
    "sprite_add",
    "sprite_create_from_surface",
    "sprite_add_from_surface",
    "sprite_replace",
    "sprite_save_strip",
    "sprite_delete",
    "sprite_duplicate",
    "sprite_assign",
    "sprite_merge",
    "sprite_save",
    "sprite_prefetch",
    "sprite_prefetch_multi",
    "sprite_flush",
    "sprite_flush_multi",
    "sprite_set_speed",
    "sprite_get_speed_type",
    "sprite_get_speed",
    "sprite_get_nineslice",
    "sprite_set_nineslice",
    "sprite_nineslice_create",
    "texture_is_ready",
    "texture_prefetch",
    "texture_flush",
    "texturegroup_get_textures",
    "texturegroup_get_sprites",
    "texturegroup_get_fonts",
    "texturegroup_get_tilesets",
    "texture_debug_messages",
    "font_exists",
    "font_get_name",
    "font_get_fontname",
    "font_get_size",
    "font_get_bold",
    "font_get_italic",
    "font_get_first",
    "font_get_last",
    "font_add_enable_aa",
    "font_add_get_enable_aa",
    "font_add",
    "font_add_sprite",
    "font_add_sprite_ext",
    "font_replace_sprite",
    "font_replace_sprite_ext",
    "font_delete",
    "script_exists",
    "script_get_name",
    "script_execute",
    "script_execute_ext",
    "path_exists",
    "path_get_name",
    "path_get_length",
    "path_get_kind",
    "path_get_closed",
    "path_get_precision",
    "path_get_number",
    "path_get_point_x",
    "path_get_point_y",
    "path_get_point_speed",
    "path_get_x",
    "path_get_y",
    "path_get_speed",
    "path_set_kind",
    "path_set_closed",
    "path_set_precision",
    "path_add",
    "path_duplicate",
    "path_assign",
    "path_append",
    "path_delete",
    "path_add_point",
    "path_insert_point",
    "path_change_point",
    "path_delete_point",
    "path_clear_points",
    "path_reverse",
    "path_mirror",
    "path_flip",
    "path_rotate",
    "path_rescale",
    "path_shift",
    "timeline_exists",
    "timeline_get_name",
    "timeline_add",
    "timeline_delete",
    "timeline_moment_clear",
    "timeline_clear",
    "timeline_moment_add",
    "timeline_moment_add_script",
    "timeline_size",
    "timeline_max_moment",
    "object_exists",
    "object_get_name",
    "object_get_sprite",
    "object_get_solid",
    "object_get_visible",
    "object_get_persistent",
    "object_get_mask",
    "object_get_parent",
    "object_get_physics",
    "object_is_ancestor",
    "object_set_sprite",
    "object_set_solid",
    "object_set_visible",
    "object_set_persistent",
    "object_set_mask",
    "object_set_parent",
    "object_add",
    "object_delete",
    "object_event_clear",
    "object_event_add",
    "room_exists",
    "room_get_name",
    "room_set_width",
    "room_set_height",
    "room_set_caption",
    "room_set_persistent",
    "room_set_background_color",
    "room_set_background_colour",
    "room_set_viewport",
    "room_get_viewport",
    "room_set_view_enabled",
    "room_add",
    "room_duplicate",
    "room_assign",
    "room_instance_add",
    "room_instance_clear",
    "room_get_camera",
    "room_set_camera",
    "asset_get_index",
    "asset_get_type",
    "sequence_length",
    "sequence_fps",
    "sequence_loopmode",
    "sequence_name",
    "sequence_get_length",
    "sequence_get_fps",
    "sequence_get_loopmode",
    "sequence_get_name",
    "sequence_get_tracks",
    "sequence_get_objects",
    "sequence_track_get_name",
    "sequence_track_get_type",
    "sequence_track_get_tracks",
    "sequence_track_get_animcurves",
    "sequence_track_get_numkeyframes",
    "sequence_track_get_keyframe",
    "sequence_create",
    "sequence_destroy",
    "sequence_get",
    "sequence_exists",
    "sequence_track_new",
    "sequence_keyframe_new",
    "sequence_keyframedata_new",
    "sequence_instance_override_object",
    "animcurve_get",
    "animcurve_get_channel",
    "animcurve_get_channel_index",
    "animcurve_channel_evaluate",
    "animcurve_create",
    "animcurve_destroy",
    "animcurve_exists",
    "animcurve_channel_new",
    "animcurve_point_new",
    "fx_create",
    "fx_get_name",
    "fx_get_parameter_names",
    "fx_get_parameter",
    "fx_get_parameters",
    "fx_set_parameter",
    "fx_set_parameters",
    "layer_set_fx",
    "layer_get_fx",
    "layer_clear_fx",
    "tag_get_asset_ids",
    "tag_get_assets",
    "asset_get_tags",
    "asset_add_tags",
    "asset_remove_tags",
    "asset_has_tags",
    "asset_has_any_tag",
    "asset_clear_tags",
};
// Taken from the array itself, so the loops below follow the list when a name is added or dropped.
// The cast keeps comparisons with the int counters of the built-in table signed.
constexpr int kResourceCount = int(sizeof kResourceTable / sizeof kResourceTable[0]);

// Fixture that registers the asset built-ins twice, once per generation, and remembers where each
// block starts in the_functions and how long it is. Its tests run against those blocks, with
// console output captured and the tags and rooms they made removed afterwards.
class ResourceBuiltins : public BuiltinCall {
protected:
    // Runs once before the first test of the suite. Registering appends to the shared table, so a
    // second registering per test would add the blocks again and the saved start indexes would no
    // longer describe one block of each generation.
    static void SetUpTestSuite()
    {
        // InitResourceFunctions takes no arguments and picks its names from these two globals, so
        // they are saved here, set before each of the two calls and put back at the end for the
        // other suites of the process.
        const bool pelk = g_isPelk;
        const int version = g_FileVersion;
        g_isPelk = true;
        g_FileVersion = 800;
        // Whatever was registered earlier stays in front, so place k of the list is
        // the_functions[s_first + k]. The start must be read before the call, because the call
        // moves the_numb on.
        s_first = the_numb;
        InitResourceFunctions();
        s_count = the_numb - s_first;
        g_isPelk = false;
        g_FileVersion = 700;
        // The legacy block begins right behind the new one, so from here on many names stand in
        // the table twice. Tests that care about the generation go by block index and not by name.
        s_legacyFirst = the_numb;
        InitResourceFunctions();
        s_legacyCount = the_numb - s_legacyFirst;
        g_isPelk = pelk;
        g_FileVersion = version;
    }
    void SetUp() override
    {
        // The base prepares its state first; then the debug console is swapped for the capturing
        // one, which lets a test look for a message in console.text.
        BuiltinCall::SetUp();
        savedDbg = dbg_csol;
        dbg_csol = &console;
    }
    void TearDown() override
    {
        // Tags and rooms are held outside the fixture and would leak into the next test. They go
        // first, then the console pointer is restored while the capturing console still exists,
        // and the base ends last, in the reverse order of SetUp.
        CTagManager::Clean();
        Room_Free();
        dbg_csol = savedDbg;
        BuiltinCall::TearDown();
    }
    // Turns an array result into texts, so one comparison covers its length, order and contents. A
    // result of another kind gives a one-element marker list, which keeps it from passing as an
    // empty array.
    static std::vector<std::string> Items(const Val& v)
    {
        std::vector<std::string> out;
        if (KIND_RValue(&v.v) != VALUE_ARRAY) return {"<not an array>"};
        for (int k = 0; k < v.v.pRefArray->m_length; ++k) {
            const RValue& e = v.v.pRefArray->m_pArray[k];
            // Strings keep their text; other elements are read as reals and cut to an int, so 10.0
            // becomes "10" and a fraction would not show in a comparison.
            out.push_back(KIND_RValue(&e) == VALUE_STRING ? VXStringText(&e) : std::to_string(int(e.val)));
        }
        return out;
    }

    // googletest builds a new fixture object for each test, so the captured text starts empty and
    // holds just what the running test caused.
    CapturingConsole console;
    tagIConsole* savedDbg = nullptr;
    // Static because SetUpTestSuite fills them before a fixture object exists, and they must
    // outlast the single tests.
    static inline int s_first = 0, s_count = 0, s_legacyFirst = 0, s_legacyCount = 0;
};

using Strings = std::vector<std::string>;

TEST_F(ResourceBuiltins, TheTableHoldsEveryNameInItsPlaceInBothGenerations)
{
    // The literal guards the list above against an unnoticed change, since the count alone would
    // follow it. Both checks are ASSERTs because the loop after them indexes the table up to
    // s_first + 201 and must not run past the block.
    ASSERT_EQ(kResourceCount, 202);
    ASSERT_EQ(s_count, kResourceCount);
    for (int k = 0; k < kResourceCount; ++k) EXPECT_STREQ(the_functions[s_first + k].f_name, kResourceTable[k]) << k;
    // Without the new generation's 58 names, and with the four sprite forms of files below 800.
    EXPECT_EQ(s_legacyCount, kResourceCount - 58 - 1);
    // The names are copied into std::string so that the comparisons and the search below go by
    // text and not by pointer. The loop uses the registered count, which stays right even when the
    // expected total of 202 - 58 - 1 = 143 was missed.
    std::vector<std::string> legacy;
    for (int k = 0; k < s_legacyCount; ++k) legacy.push_back(the_functions[s_legacyFirst + k].f_name);
    EXPECT_EQ(legacy[21], "sprite_add");
    // sprite_add stands at place 21 in both blocks, so its name cannot tell the generations apart;
    // the argument count shows that the older form was registered.
    EXPECT_EQ(the_functions[s_legacyFirst + 21].f_argnumb, 8);
    // In the new table sprite_save_strip has place 25 and sprite_delete 26. Without the former,
    // sprite_delete moves up to 25; this is the one name taken off beside the 58.
    EXPECT_EQ(legacy[25], "sprite_delete") << "no sprite_save_strip below version 800";
    for (const char* only : {"texture_is_ready", "room_get_camera", "fx_create", "sprite_set_speed"})
        EXPECT_EQ(std::find(legacy.begin(), legacy.end(), only), legacy.end()) << only;
    // The last name is the same in both generations, which shows that the older registering also
    // ran to the end of the list.
    EXPECT_EQ(legacy.back(), "asset_clear_tags");
    EXPECT_EQ(the_functions[s_first + 22].f_argnumb, 9) << "sprite_create_from_surface of version 800";
    // The two spellings are separate entries with different indexes, so it is the routine that has
    // to match.
    int color = -1, colour = -1;
    Code_Function_Find("room_set_background_color", &color);
    Code_Function_Find("room_set_background_colour", &colour);
    EXPECT_EQ(the_functions[color].f_routine, the_functions[colour].f_routine);
}

// Every built-in of the table given an asset index that names nothing, its other arguments that
// index too: no crash, only the errors the families name, and a missing asset's answer.
TEST_F(ResourceBuiltins, AnAssetThatDoesNotExistGetsItsFamilysAnswer)
{
    // An index far above what these tests create. It is passed as a real, the way a script passes
    // a number.
    const double no = 9999;
    // Made, not looked up: these take no asset to be missing.
    const std::vector<std::string> makers = {"sprite_add",
                                             "sprite_replace",
                                             "sprite_create_from_surface",
                                             "font_add",
                                             "room_add",
                                             "object_add",
                                             "path_add",
                                             "timeline_add",
                                             "sprite_nineslice_create",
                                             "fx_create",
                                             "font_add_enable_aa",
                                             "sequence_create",
                                             "animcurve_create",
                                             "animcurve_channel_new",
                                             "animcurve_point_new"};
    // A permission and not a demand: the loop fails a function that raises without being listed
    // here, but accepts a listed one that does not raise. The wording of some of these errors is
    // checked at the end of the test.
    const std::vector<std::string> raises = {"sprite_assign",
                                             "sprite_merge",
                                             "font_add_sprite",
                                             "font_add_sprite_ext",
                                             "font_replace_sprite",
                                             "font_replace_sprite_ext",
                                             "font_delete",
                                             "script_execute",
                                             "script_execute_ext",
                                             "object_delete",
                                             "timeline_delete",
                                             "room_assign",
                                             "object_set_parent",
                                             "path_assign",
                                             "path_append",
                                             "fx_get_name",
                                             "fx_get_parameter_names",
                                             "fx_get_parameter",
                                             "fx_get_parameters",
                                             "fx_set_parameter",
                                             "fx_set_parameters",
                                             "layer_set_fx",
                                             "path_duplicate",
                                             "path_delete",
                                             "asset_get_tags",
                                             "asset_add_tags",
                                             "asset_remove_tags",
                                             "asset_has_tags",
                                             "asset_has_any_tag",
                                             "asset_clear_tags",
                                             "sequence_destroy",
                                             "sequence_get",
                                             "sequence_track_new",
                                             "sequence_keyframe_new",
                                             "sequence_keyframedata_new",
                                             "sequence_instance_override_object",
                                             "animcurve_get",
                                             "animcurve_get_channel_index",
                                             "animcurve_channel_evaluate",
                                             "animcurve_destroy"};
    // Walks the block of the new generation by index, so a newly registered name is covered
    // without being added here. With the 15 makers left out, 187 of the 202 built-ins are called.
    for (int k = 0; k < kResourceCount; ++k) {
        const RFunction& f = the_functions[s_first + k];
        if (std::find(makers.begin(), makers.end(), f.f_name) != makers.end()) continue;
        SCOPED_TRACE(f.f_name);
        // A negative f_argnumb cannot size the argument list, so such a function is given three
        // arguments.
        const int argc = f.f_argnumb < 0 ? 3 : f.f_argnumb;
        // Built anew for each function, so a routine that writes into its arguments cannot change
        // what the next one receives.
        std::vector<RValue> args(size_t(argc), MakeReal(no));
        Val result;
        bool raised = false;
        // Just the script exception is caught, as an allowed way to answer. Another exception type
        // would leave the test body and be reported by googletest as a failure.
        try {
            // The routine is called directly through the table, so the test itself has to point
            // g_pFunction at the entry that is running.
            g_pFunction = &the_functions[s_first + k];
            f.f_routine(result.v, nullptr, nullptr, argc, args.data());
        } catch (const VXKVLException&) {
            raised = true;
        }
        const bool mayRaise = std::find(raises.begin(), raises.end(), f.f_name) != raises.end();
        if (!mayRaise) EXPECT_FALSE(raised);
    }
    // One call with an exact numeric answer. The arguments are Val, so numbers and strings can be
    // mixed in one list.
    struct Case {
        const char* fn;
        std::vector<Val> args;
        double expected;
    };
    // The answer cannot be told from the kind of name: a missing sprite has width -1 but a missing
    // font has size 0, and sprite_prefetch gives 0 where texture_prefetch gives -1. asset_has_tags
    // and asset_clear_tags may raise in the loop above, where the type is 9999 as well; with type
    // 1 they must answer 0. asset_remove_tags takes its asset by name here, without a type.
    const std::vector<Case> cases = {
        {"sprite_exists", {no}, 0},
        {"sprite_get_width", {no}, -1},
        {"sprite_get_bbox_left", {no}, -1},
        {"sprite_delete", {no}, -1},
        {"sprite_duplicate", {no}, -1},
        {"sprite_prefetch", {no}, 0},
        {"sprite_get_speed", {no}, -1},
        {"font_exists", {no}, 0},
        {"font_get_first", {no}, -1},
        {"font_get_size", {no}, 0},
        {"script_exists", {no}, 0},
        {"object_exists", {no}, 0},
        {"object_get_sprite", {no}, -1},
        {"object_get_solid", {no}, 0},
        {"object_is_ancestor", {no, no}, 0},
        {"room_exists", {no}, 0},
        {"room_duplicate", {no}, -1},
        {"room_instance_add", {no, 1, 2, 0}, -1},
        {"room_get_camera", {no, 0}, -1},
        {"timeline_exists", {no}, 0},
        {"timeline_size", {no}, -1},
        {"texture_is_ready", {no}, 0},
        {"texture_is_ready", {"nosuchgroup"}, 0},
        {"texture_prefetch", {no}, -1},
        {"asset_get_index", {"nosuch"}, -1},
        {"asset_get_type", {"nosuch"}, -1},
        {"asset_has_tags", {no, "a", 1}, 0},
        {"asset_clear_tags", {no, 1}, 0},
        {"asset_remove_tags", {"x", "a"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fn);
        int id = -1;
        // Must stop the test when the name is not found, because id is used as an index into
        // the_functions a few lines further down.
        ASSERT_TRUE(Code_Function_Find(c.fn, &id));
        // A routine expects a plain array of RValue, so the values are taken out of their Val
        // wrappers. The size becomes the argument count: three for asset_has_tags, one for
        // font_exists.
        std::vector<RValue> raw;
        for (const Val& a : c.args) raw.push_back(a.v);
        Val result;
        the_functions[id].f_routine(result.v, nullptr, nullptr, int(raw.size()), raw.data());
        // The kind is checked beside the value because val is a number only in a real; an
        // undefined or string result must not pass on a chance match.
        EXPECT_EQ(KIND_RValue(&result.v), VALUE_REAL);
        EXPECT_EQ(result.v.val, c.expected);
    }
    EXPECT_EQ(Str("sprite_get_name", {no}), "<undefined>");
    EXPECT_EQ(Str("room_get_name", {no}), "<undefined>");
    // Scripts have their own text for a missing name, unlike sprites and rooms.
    EXPECT_EQ(Str("script_get_name", {-1}), "<unknown>");
    // A small script number is an index into the built-in table, so 5 gives the name of the sixth
    // registered function, whichever that is.
    EXPECT_EQ(Str("script_get_name", {5}), the_functions[5].f_name);
    // A missing room still gives an array of five numbers, so a script can read all the fields
    // without testing the result first.
    EXPECT_EQ(Items(Call("room_get_viewport", {no, 0})), (Strings{"0", "0", "0", "0", "0"}));
    // An unknown group gives an empty array. Were it no array at all, Items would return its
    // marker and the comparison would fail.
    EXPECT_EQ(Items(Call("texturegroup_get_sprites", {"nosuchgroup"})), Strings{});
    // This message comes from the texture_is_ready case with a group name in the loop above; the
    // console keeps its text for the whole test.
    EXPECT_NE(console.text.find("texture_is_ready(): Texture group nosuchgroup not found"), std::string::npos);
    // Comparing the position with 0 demands that the error begins with this text and leaves open
    // what follows it. A missing text gives npos and fails.
    EXPECT_EQ(ErrorOf("script_execute", {no}).find("Trying to execute non-existing script."), 0u);
    EXPECT_EQ(ErrorOf("object_delete", {no}).find("Trying to delete non-existing object."), 0u);
    EXPECT_EQ(ErrorOf("texturegroup_get_fonts", {}).find("texturegroup_get_fonts() - needs the name"), 0u);
}

TEST_F(ResourceBuiltins, ARoomMadeAtRunTimeTakesItsSettingsViewsAndInstances)
{
    // Script numbers are reals, so the room's index is kept as a double for the built-ins and cast
    // to int for the runner's own functions.
    const double r = Num("room_add", {});
    ASSERT_TRUE(Room_Exists(int(r)));
    // The settings are checked in the room's fields, since the table has no built-in that reads
    // width, caption or colour back. The ASSERT above has to come first, as the pointer is
    // dereferenced below.
    CRoom* room = Room_Data(int(r));
    Call("room_set_width", {r, 320});
    Call("room_set_caption", {r, "first"});
    // Set twice on purpose: the second caption has to replace one that the room already holds.
    Call("room_set_caption", {r, "second"});
    // The last argument switches off the drawing of the colour. The colour must be stored all the
    // same, which the two checks on m_colour and m_showColour show separately.
    Call("room_set_background_color", {r, 0x123456, 0});
    // After the room and the view number come the visible flag and the four numbers of the
    // rectangle; room_get_viewport returns these five in the same order.
    Call("room_set_viewport", {r, 2, 1, 10, 20, 30, 40});
    Call("room_set_camera", {r, 2, 7});
    EXPECT_EQ(room->m_width, 320);
    EXPECT_STREQ(room->m_pCaption, "second");
    EXPECT_EQ(room->m_colour, 0x123456u);
    EXPECT_FALSE(room->m_showColour);
    EXPECT_EQ(Items(Call("room_get_viewport", {r, 2})), (Strings{"1", "10", "20", "30", "40"}));
    // View numbers beyond either end of the range raise nothing and get the same five zeros as a
    // missing room.
    EXPECT_EQ(Items(Call("room_get_viewport", {r, 8})), (Strings{"0", "0", "0", "0", "0"}));
    EXPECT_EQ(Items(Call("room_get_viewport", {r, -1})), (Strings{"0", "0", "0", "0", "0"}));
    EXPECT_EQ(Num("room_get_camera", {r, 2}), 7);
    // A fractional position is accepted. The checks cover the ids, which follow one another, and
    // the number of records, not how 10.7 is stored.
    const double a = Num("room_instance_add", {r, 10.7, 20, 0});
    const double b = Num("room_instance_add", {r, 30, 40, 0});
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(room->m_instanceRecordCount, 2);
    Call("room_instance_clear", {r});
    EXPECT_EQ(room->m_instanceRecordCount, 0);
    // -1 is the answer for a room that does not exist, so an id of 0 or more means that the record
    // was made.
    EXPECT_GE(Num("room_instance_add", {r, 1, 1, 0}), 0) << "records may be added again after a clear";
    // The copy is taken after the edits, so its width of 320 shows that it starts from the room's
    // present settings and not from defaults.
    const double copy = Num("room_duplicate", {r});
    ASSERT_NE(Room_Data(int(copy)), nullptr);
    EXPECT_EQ(Room_Data(int(copy))->m_width, 320);
}

TEST_F(ResourceBuiltins, TagsFollowTheManagersRules)
{
    using List = std::vector<const char*>;
    // Reads an asset's tags in the order they are stored. An asset without a list gives an empty
    // result, and the copies into std::string make the comparisons go by text.
    auto tags = [](int index, int type) {
        Strings out;
        if (const STagList* l = CTagManager::GetTags(index, type))
            for (const char* t : l->tags) out.push_back(t);
        return out;
    };
    // The manager takes index, type and then the names. A name given twice is held once, and the
    // answer is true because the asset gained a tag.
    EXPECT_TRUE(CTagManager::AddTags(0, 1, List{"a", "a", ""}));
    EXPECT_EQ(tags(0, 1), Strings{"a"});
    // The tag is already held, so nothing changes and the answer is false.
    EXPECT_FALSE(CTagManager::AddTags(0, 1, List{"a"}));
    CTagManager::AddTags(0, 1, List{"b", "c"});
    // The list is a, b, c at this point. Removing a moves c into the first slot and leaves c, b,
    // so callers cannot rely on the order in which tags were added.
    EXPECT_TRUE(CTagManager::RemoveTags(0, 1, List{"a"}));
    EXPECT_EQ(tags(0, 1), (Strings{"c", "b"})) << "the last tag takes the removed one's place";
    // Only unknown names: the answer is whether all were asked for.
    EXPECT_TRUE(CTagManager::AssetHasTags(0, 1, List{"zzz"}, true));
    // With zzz left out no name remains to compare: asking for all of them succeeds because none
    // is missing, and asking for any fails because none is found.
    EXPECT_FALSE(CTagManager::AssetHasTags(0, 1, List{"zzz"}, false));
    EXPECT_TRUE(CTagManager::AssetHasTags(0, 1, List{"b", "zzz"}, true)) << "unknown names are left out";
    // Removing a from the asset did not make the name unknown, so unlike zzz it stays in the
    // comparison and the demand for all names fails.
    EXPECT_FALSE(CTagManager::AssetHasTags(0, 1, List{"b", "a"}, true)) << "a is known but no longer held";
    EXPECT_TRUE(CTagManager::AssetHasTags(0, 1, List{"a", "b"}, false));
    // Asset 0 holds both b and c and would match twice; its index is still listed a single time.
    EXPECT_EQ(CTagManager::FindAssetsIds(List{"b", "c"}, 1), std::vector<int>{0}) << "each asset once";
    // Tags belong to an index together with a type. Asset 0 was tagged under type 1, so a search
    // under type 0 finds nothing.
    EXPECT_TRUE(CTagManager::FindAssetsIds(List{"b"}, 0).empty()) << "another type";
    // The pointers themselves are compared: a known name has one stored text, and both values of
    // the flag return it.
    EXPECT_EQ(CTagManager::GetTagPtrs(List{"b"}, false)[0], CTagManager::GetTagPtrs(List{"b"}, true)[0]);

    // From scripts: an array's strings are the tags, its other elements skipped.
    Val list;
    RefDynamicArrayOfRValue* a = ARRAY_RefAlloc();
    // The slots must exist before they are written, so the array is sized first.
    a->Resize(3);
    VXCreateString(&a->m_pArray[0], "red");
    a->m_pArray[1] = MakeReal(5);
    VXCreateString(&a->m_pArray[2], "blue");
    list.v.pRefArray = a;
    // The kind is what marks the value as an array for the built-ins and for Items; the pointer
    // alone does not.
    list.v.kind = VALUE_ARRAY;
    // Scripts give the type last, after the tags, while the manager takes it second.
    EXPECT_EQ(Num("asset_add_tags", {3, list, 1}), 1);
    // The number 5 between the two names is dropped without an error, and the names keep their
    // order.
    EXPECT_EQ(Items(Call("asset_get_tags", {3, 1})), (Strings{"red", "blue"}));
    EXPECT_EQ(Items(Call("tag_get_asset_ids", {"blue", 1})), (Strings{"3"}));
    EXPECT_EQ(Num("asset_has_any_tag", {3, "red", 1}), 1);
    EXPECT_EQ(Num("asset_clear_tags", {3, 1}), 1);
    // The asset has no tags left, and the script still gets an array, now empty.
    EXPECT_EQ(Items(Call("asset_get_tags", {3, 1})), Strings{});
    // An asset given by number needs its type, since the same index can stand for assets of
    // different types.
    EXPECT_EQ(ErrorOf("asset_get_tags", {3}).find("asset_get_tags() - asset type argument is required"), 0u);
    EXPECT_EQ(ErrorOf("asset_has_tags", {3, "x"}).find("asset_has_tag() - asset type argument is required"), 0u);
    // A number in place of the tags does not raise: the script gets an empty array and the
    // complaint goes to the debug console.
    EXPECT_EQ(Items(Call("tag_get_assets", {5})), Strings{});
    EXPECT_NE(console.text.find("tag_get_assets: parameter 1 should be string or array of strings"), std::string::npos);
}

}  // namespace
