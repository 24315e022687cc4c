// labels: layerapi layers
// The layer built-ins as scripts reach them: their place in the built-in table, layers made,
// found and changed by name and id, background and sprite elements with their defaults, legacy
// tiles, the target room and forced depth, and what every one of them answers for ids that name
// nothing.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/core/array_object.h"
#include "runner/instance/instance.h"
#include "tests/layer/layer_api_fixture.h"

namespace {

using LayerBuiltins = LayerApiTest;

// The layer table in its order of registration, the last names start-up registers.
const char* const kLayerTable[] = {
    "layer_get_id",
    "layer_get_id_at_depth",
    "layer_get_depth",
    "layer_create",
    "layer_destroy",
    "layer_destroy_instances",
    "layer_add_instance",
    "layer_has_instance",
    "layer_set_visible",
    "layer_get_visible",
    "layer_exists",
    "layer_x",
    "layer_y",
    "layer_get_x",
    "layer_get_y",
    "layer_hspeed",
    "layer_vspeed",
    "layer_get_hspeed",
    "layer_get_vspeed",
    "layer_script_begin",
    "layer_script_end",
    "layer_shader",
    "layer_get_script_begin",
    "layer_get_script_end",
    "layer_get_shader",
    "layer_set_target_room",
    "layer_get_target_room",
    "layer_reset_target_room",
    "layer_get_all",
    "layer_get_all_elements",
    "layer_get_name",
    "layer_depth",
    "layer_get_element_layer",
    "layer_get_element_type",
    "layer_element_move",
    "layer_force_draw_depth",
    "layer_is_draw_depth_forced",
    "layer_get_forced_depth",
    "layer_background_get_id",
    "layer_background_exists",
    "layer_background_create",
    "layer_background_destroy",
    "layer_background_visible",
    "layer_background_htiled",
    "layer_background_vtiled",
    "layer_background_xscale",
    "layer_background_yscale",
    "layer_background_stretch",
    "layer_background_blend",
    "layer_background_alpha",
    "layer_background_index",
    "layer_background_speed",
    "layer_background_sprite",
    "layer_background_change",
    "layer_background_get_visible",
    "layer_background_get_sprite",
    "layer_background_get_htiled",
    "layer_background_get_vtiled",
    "layer_background_get_xscale",
    "layer_background_get_yscale",
    "layer_background_get_stretch",
    "layer_background_get_blend",
    "layer_background_get_alpha",
    "layer_background_get_index",
    "layer_background_get_speed",
    "layer_sprite_get_id",
    "layer_sprite_exists",
    "layer_sprite_create",
    "layer_sprite_destroy",
    "layer_sprite_change",
    "layer_sprite_index",
    "layer_sprite_speed",
    "layer_sprite_xscale",
    "layer_sprite_yscale",
    "layer_sprite_angle",
    "layer_sprite_blend",
    "layer_sprite_alpha",
    "layer_sprite_x",
    "layer_sprite_y",
    "layer_sprite_get_sprite",
    "layer_sprite_get_index",
    "layer_sprite_get_speed",
    "layer_sprite_get_xscale",
    "layer_sprite_get_yscale",
    "layer_sprite_get_angle",
    "layer_sprite_get_blend",
    "layer_sprite_get_alpha",
    "layer_sprite_get_x",
    "layer_sprite_get_y",
    "instance_activate_layer",
    "instance_deactivate_layer",
    "layer_tilemap_get_id",
    "layer_tilemap_exists",
    "layer_tilemap_create",
    "layer_tilemap_destroy",
    "tilemap_tileset",
    "tilemap_x",
    "tilemap_y",
    "tilemap_set",
    "tilemap_set_at_pixel",
    "tileset_get_texture",
    "tileset_get_uvs",
    "tileset_get_name",
    "tilemap_get_tileset",
    "tilemap_get_tile_width",
    "tilemap_get_tile_height",
    "tilemap_get_width",
    "tilemap_get_height",
    "tilemap_set_width",
    "tilemap_set_height",
    "tilemap_get_x",
    "tilemap_get_y",
    "tilemap_get",
    "tilemap_get_at_pixel",
    "tilemap_get_cell_x_at_pixel",
    "tilemap_get_cell_y_at_pixel",
    "tilemap_clear",
    "draw_tilemap",
    "draw_tile",
    "tilemap_set_global_mask",
    "tilemap_get_global_mask",
    "tilemap_set_mask",
    "tilemap_get_mask",
    "tilemap_get_frame",
    "tile_set_empty",
    "tile_set_index",
    "tile_set_flip",
    "tile_set_mirror",
    "tile_set_rotate",
    "tile_get_empty",
    "tile_get_index",
    "tile_get_flip",
    "tile_get_mirror",
    "tile_get_rotate",
    "layer_tile_exists",
    "layer_tile_create",
    "layer_tile_destroy",
    "layer_tile_change",
    "layer_tile_xscale",
    "layer_tile_yscale",
    "layer_tile_blend",
    "layer_tile_alpha",
    "layer_tile_x",
    "layer_tile_y",
    "layer_tile_region",
    "layer_tile_visible",
    "layer_tile_get_sprite",
    "layer_tile_get_xscale",
    "layer_tile_get_yscale",
    "layer_tile_get_blend",
    "layer_tile_get_alpha",
    "layer_tile_get_x",
    "layer_tile_get_y",
    "layer_tile_get_region",
    "layer_tile_get_visible",
    "layer_instance_get_instance",
    "layer_sequence_create",
    "layer_sequence_destroy",
    "layer_sequence_exists",
    "layer_sequence_x",
    "layer_sequence_y",
    "layer_sequence_angle",
    "layer_sequence_xscale",
    "layer_sequence_yscale",
    "layer_sequence_headpos",
    "layer_sequence_headdir",
    "layer_sequence_pause",
    "layer_sequence_play",
    "layer_sequence_speedscale",
    "layer_sequence_get_x",
    "layer_sequence_get_y",
    "layer_sequence_get_angle",
    "layer_sequence_get_xscale",
    "layer_sequence_get_yscale",
    "layer_sequence_get_headpos",
    "layer_sequence_get_headdir",
    "layer_sequence_get_sequence",
    "layer_sequence_get_instance",
    "layer_sequence_is_paused",
    "layer_sequence_is_finished",
    "layer_sequence_get_speedscale",
    "layer_sequence_get_length",
    "sequence_instance_exists",
};

// Flattens an array result for comparison with a plain vector. A result that is not an array gives
// the single value -12345, so it can't be mistaken for an empty array or for the one-element {-1}
// that some built-ins answer.
std::vector<double> Reals(const Val& v)
{
    std::vector<double> out;
    if (KIND_RValue(&v.v) != VALUE_ARRAY) return {-12345};
    // Reads val without looking at each entry's kind, so use this for arrays of numbers.
    for (int k = 0; k < v.v.pRefArray->m_length; ++k) out.push_back(v.v.pRefArray->m_pArray[k].val);
    return out;
}

// Pins the table's order, size and declared argument counts. A layer built-in added, removed or
// moved needs the same change in kLayerTable, and the total below must follow it.
TEST_F(LayerBuiltins, TheTableHoldsEveryNameInItsPlaceWithItsDeclaredCount)
{
    const int count = int(sizeof kLayerTable / sizeof kLayerTable[0]);
    // The literal catches a name dropped from the list and the registration together, which the
    // next comparison alone would let through.
    ASSERT_EQ(count, 183);
    // s_first was taken in SetUpTestSuite just before registration, so the difference is the
    // number of names registered since. It is an ASSERT because the loop below indexes
    // the_functions by this count.
    ASSERT_EQ(the_numb - s_first, count);
    // Entry k of the list has to sit at s_first + k, so "layer_get_id" is at s_first itself. The
    // streamed k tells which position differs.
    for (int k = 0; k < count; ++k) EXPECT_STREQ(the_functions[s_first + k].f_name, kLayerTable[k]) << k;
    // A sample of declared counts. The declared count isn't always the least a routine accepts:
    // layer_create declares 2, yet the tests below also call it with a depth alone.
    struct {
        const char* name;
        int declared;
    } counts[] = {{"layer_create", 2},
                  {"layer_get_all", 0},
                  {"layer_is_draw_depth_forced", 0},
                  {"layer_tile_exists", 2},
                  {"layer_tile_create", 8},
                  {"layer_tile_region", 5},
                  {"tilemap_set_width", 1},
                  {"layer_sprite_create", 4},
                  {"layer_get_target_room", 0},
                  {"draw_tile", 5},
                  {"layer_tilemap_create", 6},
                  {"layer_background_change", 2},
                  {"layer_sequence_create", 4},
                  {"layer_sequence_exists", 2},
                  {"layer_sequence_headpos", 2},
                  {"layer_sequence_play", 1},
                  {"sequence_instance_exists", 1}};
    for (const auto& c : counts) {
        int id = -1;
        // Stops the test if the name is missing, since id would still be -1 and the next line
        // would index the table with it.
        ASSERT_TRUE(Code_Function_Find(c.name, &id)) << c.name;
        EXPECT_EQ(the_functions[id].f_argnumb, c.declared) << c.name;
    }
    // Both names lead to one routine. That is why a wrong count passed to layer_background_change
    // is reported under the name layer_background_sprite in the last test.
    int sprite = -1, change = -1;
    Code_Function_Find("layer_background_sprite", &sprite);
    Code_Function_Find("layer_background_change", &change);
    EXPECT_EQ(the_functions[sprite].f_routine, the_functions[change].f_routine);
}

// Covers lookup by name and by id, order by depth, and the difference between layers made by
// script and dynamic ones.
TEST_F(LayerBuiltins, LayersAreMadeNamedAndFoundByNameOrId)
{
    // Two unnamed layers of equal depth, so that both the generated name and the order among
    // equals can be checked.
    const double a = Num("layer_create", {100});
    const double b = Num("layer_create", {100});
    char name[32];
    // An unnamed layer is called "_layer_" followed by its id in lower-case hexadecimal: id 26
    // would give "_layer_1a". The prefix, eight hex digits and the terminator take 16 bytes, well
    // within the buffer.
    std::snprintf(name, sizeof name, "_layer_%x", unsigned(a));
    EXPECT_EQ(Str("layer_get_name", {a}), name);
    // The generated name works as a key like a given one and leads back to the same layer.
    EXPECT_EQ(Num("layer_get_id", {name}), a);
    // The second of equal depth comes after the first in the list, so it is drawn beneath.
    EXPECT_EQ(Reals(Call("layer_get_id_at_depth", {100})), (std::vector<double>{a, b}));
    // No match is still an array, holding the single value -1, not an empty array.
    EXPECT_EQ(Reals(Call("layer_get_id_at_depth", {5})), (std::vector<double>{-1}));

    const double bg = Num("layer_create", {200, "Background"});
    // Names are matched without regard to case: the layer made as "Background" is found here in
    // capitals and on the next line in lower case.
    EXPECT_EQ(Num("layer_get_id", {"BACKGROUND"}), bg);
    EXPECT_EQ(Num("layer_get_depth", {"background"}), 200);
    // Added through the manager, as this is how the engine makes a layer for a depth; its absence
    // from layer_get_all is what the next line checks.
    CLayerManager::AddDynamicLayer(&Room(), 300);
    EXPECT_EQ(Reals(Call("layer_get_all", {})), (std::vector<double>{a, b, bg})) << "dynamic layers are left out";

    // One value is set by name and read by id, the other set by id and read by name, so both forms
    // must reach the same layer.
    Call("layer_x", {"Background", 12.5});
    Call("layer_vspeed", {bg, -2});
    EXPECT_EQ(Num("layer_get_x", {bg}), 12.5);
    EXPECT_EQ(Num("layer_get_vspeed", {"Background"}), -2);
    Call("layer_set_visible", {bg, 0});
    EXPECT_EQ(Num("layer_get_visible", {bg}), 0);

    // A new depth also moves the layer within the list. At -10 it comes before the two at 100, so
    // it goes from last to first.
    Call("layer_depth", {bg, -10});
    EXPECT_EQ(Reals(Call("layer_get_all", {})), (std::vector<double>{bg, a, b}));
    // Destroying one layer must leave the rest reachable, which the lookup of the background layer
    // by name confirms.
    Call("layer_destroy", {a});
    EXPECT_EQ(Num("layer_exists", {a}), 0);
    EXPECT_EQ(Num("layer_exists", {"background"}), 1);
}

// Takes one element of each scripted kind through creation, defaults, setters, lookup and removal
// on a single layer, then moves the tile to another.
TEST_F(LayerBuiltins, ElementsStartWithTheirDefaultsAndTakeEachField)
{
    const double layer = Num("layer_create", {0, "Back"});
    const double bg = Num("layer_background_create", {layer, 3});
    // Stops here if creation failed. Some getters answer the same for an unknown id as for a fresh
    // element, such as visible 1 and xscale 1, so going on would give a confusing mix of passes
    // and failures.
    ASSERT_GE(bg, 0);
    // What a fresh background answers before any setter has run. The sprite value of 3 is the one
    // passed to the create call above; the others are the element's own defaults.
    const struct {
        const char* fn;
        double expected;
    } defaults[] = {
        {"layer_background_get_visible", 1}, {"layer_background_get_sprite", 3}, {"layer_background_get_htiled", 0},
        {"layer_background_get_stretch", 0}, {"layer_background_get_xscale", 1}, {"layer_background_get_blend", -1},
        {"layer_background_get_alpha", 1},   {"layer_background_get_index", 0},  {"layer_background_get_speed", 1},
    };
    for (const auto& d : defaults) EXPECT_EQ(Num(d.fn, {bg}), d.expected) << d.fn;
    Call("layer_background_blend", {bg, 0x00FF00});
    Call("layer_background_htiled", {bg, 1});
    // layer_background_change replaces the sprite given at creation, so the getter below goes from
    // 3 to 7.
    Call("layer_background_change", {bg, 7});
    EXPECT_EQ(Num("layer_background_get_blend", {bg}), 0x00FF00);
    EXPECT_EQ(Num("layer_background_get_htiled", {bg}), 1);
    EXPECT_EQ(Num("layer_background_get_sprite", {bg}), 7);
    // The layer was named "Back"; here it is given in lower case, so the layer argument of the
    // exists call ignores case as well.
    EXPECT_EQ(Num("layer_background_exists", {"back", bg}), 1);
    EXPECT_EQ(Num("layer_background_get_id", {layer}), -1) << "a background made by script has no name";

    const double sp = Num("layer_sprite_create", {layer, 10, 20, 4});
    // The untouched sprite blend reads as an unsigned 32-bit number, while the background's
    // default above reads as -1. Both are the same 32 bits, all set, so don't make the two
    // expectations alike.
    EXPECT_EQ(Num("layer_sprite_get_blend", {sp}), 4294967295.0);
    EXPECT_EQ(Num("layer_sprite_get_x", {sp}), 10);
    EXPECT_EQ(Num("layer_sprite_get_sprite", {sp}), 4);
    // This setter answers 0 on success, and the table in the last test expects 0 from it for an
    // unknown id too, so its result doesn't tell whether the index was set. The getter on the next
    // line does.
    EXPECT_EQ(Num("layer_sprite_index", {sp, 7.5}), 0);
    // The fraction survives: the index is kept as 7.5, not cut to a whole frame.
    EXPECT_EQ(Num("layer_sprite_get_index", {sp}), 7.5);
    // The id is a live element on that very layer, but a background, so the sprite test has to
    // check the kind as well as the id.
    EXPECT_EQ(Num("layer_sprite_exists", {layer, bg}), 0);
    // Type 4 is a sprite element.
    EXPECT_EQ(Num("layer_get_element_type", {sp}), 4);
    EXPECT_EQ(Num("layer_get_element_layer", {sp}), layer);
    // The background and the sprite. The count is enough here, since their order on the layer
    // isn't under test.
    EXPECT_EQ(Reals(Call("layer_get_all_elements", {layer})).size(), 2u);

    // Either destroy function removes an element of any kind.
    Call("layer_sprite_destroy", {bg});
    EXPECT_EQ(Num("layer_background_exists", {layer, bg}), 0);

    // The last four arguments are the region, which the getter hands back as an array in the same
    // order.
    const double tile = Num("layer_tile_create", {layer, 5, 6, 2, 1, 2, 3, 4});
    EXPECT_EQ(Reals(Call("layer_tile_get_region", {tile})), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(Num("layer_tile_get_visible", {tile}), 1);
    // The tile is visible already, so this checks that a NaN doesn't switch it off. NaN compares
    // unequal to zero, which is how it comes to count as true.
    Call("layer_tile_visible", {tile, std::nan("")});
    EXPECT_EQ(Num("layer_tile_get_visible", {tile}), 1) << "a NaN counts as true";
    // The element passed is the sprite, not the tile, so the two calls differ in their answer
    // purely by the number of arguments.
    EXPECT_EQ(Num("layer_tile_exists", {sp}), 1) << "one argument: any element";
    EXPECT_EQ(Num("layer_tile_exists", {layer, sp}), 0) << "two arguments: tiles only";
    // A tile has no instance behind it, so the answer is -4, the value scripts know as noone, and
    // not the -1 that most of these built-ins use.
    EXPECT_EQ(Num("layer_instance_get_instance", {tile}), -4);

    const double other = Num("layer_create", {50, "Other"});
    Call("layer_element_move", {tile, other});
    EXPECT_EQ(Num("layer_get_element_layer", {tile}), other);
    // Run last, after an element has been destroyed and another moved, as those are the steps that
    // relink the layers' lists.
    world.ExpectConsistent();
}

// Follows instances through being put on a layer, queued for deactivation and depth changes, taken
// off a dynamic layer and destroyed with their layer's contents.
TEST_F(LayerBuiltins, InstancesArePutOnLayersFoundThereAndDeactivatedOnce)
{
    // Gives object 1 the parent 0, which the lookup by object below relies on. Instance a is of
    // object 1 and b of object 0.
    world.MakeObject(1, 0);
    const double front = Num("layer_create", {-50, "Front"});
    CInstance* a = world.Spawn(1);
    CInstance* b = world.Spawn(0);
    // The layer is given once by name and once by id; both instances have to end up on the same
    // one.
    Call("layer_add_instance", {"Front", a->i_id});
    Call("layer_add_instance", {front, b->i_id});
    // Joining a layer changes two fields of the instance: its layer id and its depth, which
    // becomes the layer's -50.
    EXPECT_EQ(a->i_layerid, front);
    EXPECT_FLOAT_EQ(a->i_depth, -50);
    // The second argument may be an instance id or an object index. Here it is an instance id, on
    // the next line an object.
    EXPECT_EQ(Num("layer_has_instance", {front, a->i_id}), 1);
    EXPECT_EQ(Num("layer_has_instance", {front, 0}), 1) << "object 1 descends from object 0";
    // Neither an instance nor an object on the layer: the answer is -1, not 0, so a script can't
    // treat it as a plain Boolean.
    EXPECT_EQ(Num("layer_has_instance", {front, 5}), -1);

    // Emptied first so that the count below comes from the two calls that follow and nothing
    // earlier.
    g_InstanceActivateDeactive.Clear();
    Call("instance_deactivate_layer", {front});
    Call("instance_deactivate_layer", {front});
    EXPECT_TRUE(a->i_flags & INSTF_DEACTIVATED);
    // Two instances, two calls, two entries. Queueing an instance again on the second call would
    // give 4.
    EXPECT_EQ(g_InstanceActivateDeactive.count, 2);
    g_InstanceActivateDeactive.Clear();

    // A depth change moves the layer and queues each instance on it once.
    g_InstanceChangeDepth.Clear();
    // Called twice with the same depth for the same reason as the deactivation above: the queue
    // must hold a and b once each, 2 and not 4.
    Call("layer_depth", {front, 40});
    Call("layer_depth", {front, 40});
    // The instances take the new depth at once, without waiting for the queue to be worked off.
    EXPECT_FLOAT_EQ(b->i_depth, 40);
    EXPECT_EQ(g_InstanceChangeDepth.count, 2);
    g_InstanceChangeDepth.Clear();

    // Onto the dynamic layer it is alone on: that layer goes, and the instance gets the dynamic
    // layer of its depth instead of staying on a removed one.
    CInstance* c = world.Spawn(0);
    // Set before AddInstance, which puts the instance on a dynamic layer chosen by this depth.
    c->i_depth = 700;
    CLayerManager::AddInstance(&Room(), c);
    // Kept in a local because the call below may change i_layerid, and the test needs the id of
    // the layer c was on before it.
    const int lone = c->i_layerid;
    Call("layer_add_instance", {lone, c->i_id});
    EXPECT_TRUE(c->i_flags & INSTF_ON_LAYER);
    // The id may differ from the one before; what matters is that it names a layer the room still
    // has.
    EXPECT_NE(CLayerManager::GetLayerFromID(&Room(), c->i_layerid), nullptr);
    world.ExpectConsistent();

    // The reverse of the deactivation above, checked through the same flag.
    Call("instance_activate_layer", {front});
    EXPECT_FALSE(a->i_flags & INSTF_DEACTIVATED);
    Call("layer_destroy_instances", {front});
    // Instances a and b were on the layer; c sits on its own dynamic layer and must not be
    // counted.
    EXPECT_EQ(world.s_destroyed.size(), 2u);
    // The layer itself stays and answers an empty array. Had it gone, Reals would return its
    // one-value marker and the size would be 1.
    EXPECT_EQ(Reals(Call("layer_get_all_elements", {front})).size(), 0u);
}

// Checks two settings that outlive a single call: the room the layer built-ins work on, and the
// depth that overrides drawing depths.
TEST_F(LayerBuiltins, TheTargetRoomFallsBackAndTheForcedDepthIsClamped)
{
    // The number is stored as given, with no check that such a room exists; the fallback happens
    // later, when a layer call looks the room up.
    Call("layer_set_target_room", {999});
    EXPECT_EQ(Num("layer_get_target_room", {}), 999);
    EXPECT_GE(Num("layer_create", {0, "Still here"}), 0);
    EXPECT_EQ(Num("layer_exists", {"still here"}), 1) << "a room that does not exist means the running room";
    Call("layer_reset_target_room", {});
    // With no target set the answer is -1, not the running room's index.
    EXPECT_EQ(Num("layer_get_target_room", {}), -1);

    // The first argument switches forcing on or off, the second is the depth. 20000 is past the
    // limit and is kept as 16000.
    Call("layer_force_draw_depth", {1, 20000});
    EXPECT_EQ(Num("layer_is_draw_depth_forced", {}), 1);
    EXPECT_EQ(Num("layer_get_forced_depth", {}), 16000);
    // Switching forcing off still stores the clamped depth, so the getter gives -16000 while the
    // flag reads 0. The two have to be read separately.
    Call("layer_force_draw_depth", {0, -1e9});
    EXPECT_EQ(Num("layer_get_forced_depth", {}), -16000);
    EXPECT_EQ(Num("layer_is_draw_depth_forced", {}), 0);
    // The forced depth is static and would carry over into later tests in the same process. The
    // flag needs no reset, since the call above already turned it off.
    CLayerManager::m_ForcedDepth = 0;
}

// Every layer, element and tile built-in given ids that name nothing, with the right number of
// arguments: its default result, or its own error where a missing layer must stop the script.
TEST_F(LayerBuiltins, IdsThatNameNothingGetEachBuiltinsDefault)
{
    // One layer that does exist, so that cases naming "Real" get past the layer lookup and fail on
    // their second argument alone.
    Layer(0, "Real");
    const double no = 987654;  // no layer, element or instance has this id
    // One call and what it must give. A null error means nothing may be raised; where an error is
    // named, the expected result is checked as well.
    struct Case {
        const char* fn;
        std::vector<Val> args;
        double expected;
        const char* error;
    };
    // Built-ins whose answers don't follow a family rule or that need particular arguments.
    // Defaults vary: -1 for most, 0 for the exists calls and several layer getters, -4 where an
    // instance is asked for. The error texts are matched as written, down to the newline at the
    // end of the sprite one.
    const std::vector<Case> cases = {
        {"layer_get_id", {"nosuch"}, -1, nullptr},
        {"layer_get_depth", {no}, -1, nullptr},
        {"layer_destroy", {no}, -1, nullptr},
        {"layer_destroy_instances", {"nosuch"}, -1, nullptr},
        {"layer_add_instance",
         {no, 100000},
         -1,
         "layer_add_instance() - could not find specified layer in current room"},
        {"layer_add_instance", {"Real", no}, -1, "layer_add_instance() - could not find specified instance"},
        {"layer_add_instance", {"Real", -7}, -1, "layer_add_instance() - could not find specified instance"},
        {"layer_has_instance", {no, 100000}, -1, nullptr},
        {"layer_has_instance", {"Real", no}, -1, nullptr},
        {"layer_set_visible", {no, 1}, -1, nullptr},
        {"layer_get_visible", {no}, 0, nullptr},
        {"layer_exists", {no}, 0, nullptr},
        {"layer_x", {no, 1}, -1, nullptr},
        {"layer_y", {no, 1}, -1, nullptr},
        {"layer_get_x", {no}, 0, nullptr},
        {"layer_get_y", {no}, 0, nullptr},
        {"layer_hspeed", {no, 1}, -1, nullptr},
        {"layer_vspeed", {no, 1}, -1, nullptr},
        {"layer_get_hspeed", {no}, 0, nullptr},
        {"layer_get_vspeed", {no}, 0, nullptr},
        {"layer_script_begin", {no, 1}, -1, nullptr},
        {"layer_script_end", {no, 1}, -1, nullptr},
        {"layer_shader", {no, 1}, -1, nullptr},
        {"layer_get_script_begin", {"Real"}, -1, nullptr},
        {"layer_get_script_end", {no}, -1, nullptr},
        {"layer_get_shader", {no}, -1, nullptr},
        {"layer_get_all_elements", {no}, -1, nullptr},
        {"layer_get_name", {no}, -1, nullptr},
        {"layer_depth", {no, 5}, -1, nullptr},
        {"layer_get_element_layer", {no}, -1, nullptr},
        {"layer_get_element_type", {no}, -1, nullptr},
        {"layer_element_move", {no, no}, -1, nullptr},
        {"layer_background_get_id", {no}, -1, nullptr},
        {"layer_background_exists", {no, no}, 0, nullptr},
        {"layer_background_create",
         {no, 0},
         -1,
         "layer_background_create() - could not find specified layer in current room"},
        {"layer_background_destroy", {no}, -1, nullptr},
        {"layer_sprite_get_id", {no, "x"}, -1, nullptr},
        {"layer_sprite_exists", {"Real", no}, 0, nullptr},
        {"layer_sprite_create",
         {no, 0, 0, 0},
         -1,
         "layer_sprite_create() - could not find specified layer in current room\n"},
        {"layer_sprite_destroy", {no}, -1, nullptr},
        {"layer_sprite_index", {no, 2}, 0, nullptr},
        {"instance_activate_layer", {no}, 0, nullptr},
        {"instance_deactivate_layer", {no}, 0, nullptr},
        {"layer_tile_exists", {no}, 0, nullptr},
        {"layer_tile_exists", {no, no}, 0, nullptr},
        {"layer_tile_create", {no, 0, 0, 0, 0, 0, 1, 1}, -1, nullptr},
        {"layer_tile_destroy", {no}, -1, nullptr},
        {"layer_tile_region", {no, 1, 2, 3, 4}, -1, nullptr},
        {"layer_tile_get_region", {no}, -1, nullptr},
        {"layer_instance_get_instance", {no}, -4, nullptr},
        {"layer_sequence_create",
         {no, 0, 0, 0},
         -1,
         "layer_sequence_create() - could not find specified layer in current room"},
        {"layer_sequence_destroy", {no}, -1, nullptr},
        {"layer_sequence_exists", {no, no}, 0, nullptr},
        {"tileset_get_name", {no}, -1, nullptr},
    };
    // Runs one built-in straight from the table and checks the error and the result together. The
    // ASSERT inside ends just this call of the lambda, so the remaining cases still run.
    auto check = [&](const char* fn, const std::vector<Val>& args, double expected, const char* error) {
        SCOPED_TRACE(fn);
        int id = -1;
        ASSERT_TRUE(Code_Function_Find(fn, &id));
        // A routine takes its arguments as a flat run of RValues with a count, so the inner values
        // are collected from the Val wrappers first.
        std::vector<RValue> raw;
        for (const Val& a : args) raw.push_back(a.v);
        // Declared outside the try block so that it can still be read after the routine has
        // thrown.
        Val result;
        std::string raised;
        try {
            // Set by hand because the call below goes directly through the table entry.
            g_pFunction = &the_functions[id];
            // Both instance arguments are null: with ids that name nothing, these built-ins must
            // answer without a calling instance.
            the_functions[id].f_routine(result.v, nullptr, nullptr, int(raw.size()), raw.data());
        } catch (const VXKVLException& e) {
            raised = e.what();
        }
        // find returns 0 when the message begins with the given text, so whatever follows it is
        // free to change. A missing text gives npos and fails too.
        if (error) EXPECT_EQ(raised.find(error), 0u) << raised;
        else EXPECT_EQ(raised, "");
        // The default is a real number even for built-ins that normally answer an array or a
        // string, such as layer_tile_get_region and layer_get_name.
        EXPECT_EQ(KIND_RValue(&result.v), VALUE_REAL);
        EXPECT_EQ(result.v.val, expected);
    };
    for (const Case& c : cases) check(c.fn, c.args, c.expected, c.error);

    // The element setters and getters, by their families' defaults.
    const char* setters[] = {"layer_background_visible",
                             "layer_background_htiled",
                             "layer_background_vtiled",
                             "layer_background_xscale",
                             "layer_background_yscale",
                             "layer_background_stretch",
                             "layer_background_blend",
                             "layer_background_alpha",
                             "layer_background_index",
                             "layer_background_speed",
                             "layer_background_sprite",
                             "layer_background_change",
                             "layer_sprite_change",
                             "layer_sprite_speed",
                             "layer_sprite_xscale",
                             "layer_sprite_yscale",
                             "layer_sprite_angle",
                             "layer_sprite_blend",
                             "layer_sprite_alpha",
                             "layer_sprite_x",
                             "layer_sprite_y",
                             "layer_tile_change",
                             "layer_tile_xscale",
                             "layer_tile_yscale",
                             "layer_tile_blend",
                             "layer_tile_alpha",
                             "layer_tile_x",
                             "layer_tile_y",
                             "layer_tile_visible",
                             "layer_sequence_x",
                             "layer_sequence_y",
                             "layer_sequence_angle",
                             "layer_sequence_xscale",
                             "layer_sequence_yscale",
                             "layer_sequence_headpos",
                             "layer_sequence_headdir",
                             "layer_sequence_speedscale"};
    // Two arguments, the id and a value of 1, and -1 back from each. layer_sprite_index is left
    // out of this list because it answers 0; it has its own entry in the cases above.
    for (const char* fn : setters) check(fn, {no, 1}, -1, nullptr);
    // These two take the element alone, so they can't share the two-argument loop.
    for (const char* fn : {"layer_sequence_pause", "layer_sequence_play"}) check(fn, {no}, -1, nullptr);
    // Backgrounds and sprites answer with a mix of neutral values, such as 1 for a scale and 0 for
    // a position, while the tile and sequence getters answer -1 throughout. A script can therefore
    // spot a lost tile by its scale, but not a lost sprite.
    const struct {
        const char* fn;
        double expected;
    } getters[] = {{"layer_background_get_visible", 1},
                   {"layer_background_get_sprite", -1},
                   {"layer_background_get_htiled", 0},
                   {"layer_background_get_vtiled", 0},
                   {"layer_background_get_xscale", 1},
                   {"layer_background_get_yscale", 1},
                   {"layer_background_get_stretch", 0},
                   {"layer_background_get_blend", 0},
                   {"layer_background_get_alpha", 0},
                   {"layer_background_get_index", -1},
                   {"layer_background_get_speed", 0},
                   {"layer_sprite_get_sprite", -1},
                   {"layer_sprite_get_index", -1},
                   {"layer_sprite_get_speed", 0},
                   {"layer_sprite_get_xscale", 1},
                   {"layer_sprite_get_yscale", 1},
                   {"layer_sprite_get_angle", 0},
                   {"layer_sprite_get_blend", 0},
                   {"layer_sprite_get_alpha", 0},
                   {"layer_sprite_get_x", 0},
                   {"layer_sprite_get_y", 0},
                   {"layer_tile_get_sprite", -1},
                   {"layer_tile_get_xscale", -1},
                   {"layer_tile_get_yscale", -1},
                   {"layer_tile_get_blend", -1},
                   {"layer_tile_get_alpha", -1},
                   {"layer_tile_get_x", -1},
                   {"layer_tile_get_y", -1},
                   {"layer_tile_get_visible", -1},
                   {"layer_sequence_get_x", -1},
                   {"layer_sequence_get_y", -1},
                   {"layer_sequence_get_angle", -1},
                   {"layer_sequence_get_xscale", -1},
                   {"layer_sequence_get_yscale", -1},
                   {"layer_sequence_get_headpos", -1},
                   {"layer_sequence_get_headdir", -1},
                   {"layer_sequence_get_sequence", -1},
                   {"layer_sequence_get_instance", -1},
                   {"layer_sequence_is_paused", -1},
                   {"layer_sequence_is_finished", -1},
                   {"layer_sequence_get_speedscale", -1},
                   {"layer_sequence_get_length", -1}};
    // The null error means that no getter may raise: an unknown id gets its default quietly.
    for (const auto& g : getters) check(g.fn, {no}, g.expected, nullptr);

    // A wrong count is reported in each family's words.
    EXPECT_EQ(ErrorOf("layer_tile_x", {1}).find("\"layer_tile_x\"() - wrong number of arguments"), 0u);
    EXPECT_EQ(ErrorOf("layer_get_all", {1}).find("layer_get_all() - doesn't take any arguments"), 0u);
    // The message names layer_background_sprite although the call was to layer_background_change,
    // because the two share one routine.
    EXPECT_EQ(ErrorOf("layer_background_change", {1}).find("layer_background_sprite() - wrong number"), 0u);
    // This one takes exactly one argument, so too few is tried here and too many on the next line.
    EXPECT_EQ(ErrorOf("layer_background_get_id", {}).find("layer_background_get_id() - wrong number of arguments"), 0u);
    EXPECT_EQ(ErrorOf("layer_background_get_id", {1, 2}).find("layer_background_get_id() - wrong number"), 0u);
    EXPECT_EQ(ErrorOf("layer_background_blend", {1}).find("layer_background_blend() - wrong number of arguments"), 0u);
    // Worded as a minimum because the name is optional: a depth alone is a valid call.
    EXPECT_EQ(ErrorOf("layer_create", {}).find("layer_create() - must have at least 1 argument"), 0u);
    // This family words its message differently, so a search for "wrong number" across the
    // built-ins would miss it.
    EXPECT_EQ(ErrorOf("layer_element_move", {1}).find("layer_element_move() - takes two parameters"), 0u);
    EXPECT_EQ(ErrorOf("layer_sequence_headpos", {1}).find("layer_sequence_headpos() - wrong number of arguments"), 0u);
    EXPECT_EQ(ErrorOf("sequence_instance_exists", {}).find("sequence_instance_exists() - wrong number"), 0u);
}

}  // namespace
