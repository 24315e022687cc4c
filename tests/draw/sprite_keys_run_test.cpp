// labels: sprites e2e runner
// The sprite keys game run by the runner process as a player starts it (real start-up,
// collector on, sanitizers of the build): the keys and values of sprite_get_info for a bitmap
// sprite, a skeleton sprite and a sprite whose frames a sequence plays; and an instance of the
// last moved through its sequence by the image index a script gave it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

// Starts the game executable as a separate process, waits for its exit code and output, and
// compares the trace lines found in that output with a fixed list. The exit code is checked first,
// so the list is compared only for a run that ended normally. The list is ordered: the three
// sprites one after another, the keys of each in alphabetical order with array elements by index,
// then one line for the moved instance. A new key therefore belongs at its sorted place within its
// sprite's block, and a change in how the game prints a value shows up here as well as a change in
// the value.
TEST(SpriteKeysGame, EachKindOfSpriteIsDescribedByItsKeys)
{
    // The executable macro is wrapped in std::string because two plain C strings cannot be joined
    // with +; every later piece is then appended to that string. The escaped quotes keep a game
    // path containing spaces as one argument. The closing 2>&1 sends the error stream into the
    // same text as normal output, so messages the runtime writes there also reach r.out and the
    // failure reports below.
    const std::string cmd = std::string(VX_SPRITE_KEYS_GAME_EXE) + " -game \"" + VX_SPRITE_KEYS_GAME_FILE + "\" 2>&1";
    // One run supplies every line compared below, so the sprites and the moved instance are all
    // described by the same process, and r keeps both its exit code and its text.
    test_process::Result r = test_process::RunProcess(cmd);
    // ASSERT rather than EXPECT: after a failed start or a crash the trace would be cut short, and
    // comparing it would bury the cause under a long list difference. Leaving here prints the
    // whole output instead, including what went to the error stream.
    ASSERT_EQ(r.code, 0) << r.out;
    // A skeleton sprite's frames are as many as any image index asks for; the runtime keeps no shear
    // and only the normal transform mode.
    const std::vector<std::string> expected = {
        "spr_bitmap bbox_bottom = 7",
        "spr_bitmap bbox_left = 0",
        "spr_bitmap bbox_right = 7",
        "spr_bitmap bbox_top = 0",
        "spr_bitmap frame_speed = -1",
        "spr_bitmap frame_type = -1",
        "spr_bitmap frames[0] = {crop_height: 8, crop_width: 8, h: 8, original_height: 8, original_width: 8, texture: 0, w: 8, x: 0, x_offset: 0, y: 0, y_offset: 0}",
        "spr_bitmap height = 8",
        "spr_bitmap name = \"spr_bitmap\"",
        "spr_bitmap nineslice = undefined",
        "spr_bitmap num_masks = 0",
        "spr_bitmap num_subimages = 1",
        "spr_bitmap preload = true",
        "spr_bitmap smooth = false",
        "spr_bitmap transparent = true",
        "spr_bitmap type = 0",
        "spr_bitmap use_mask = false",
        "spr_bitmap width = 8",
        "spr_bitmap xoffset = 2",
        "spr_bitmap yoffset = 3",
        "spr_walker animation_names = [\"walk\", \"stand\"]",
        "spr_walker atlas_textures = [2]",
        "spr_walker bbox_bottom = 47",
        "spr_walker bbox_left = 0",
        "spr_walker bbox_right = 31",
        "spr_walker bbox_top = 0",
        "spr_walker bones[0] = {index: 0, length: 0, name: \"root\", parent: undefined, rotation: 0, scale_x: 1, scale_y: 1, shear_x: 0, shear_y: 0, transform_mode: 0, x: 0, y: 0}",
        "spr_walker bones[1] = {index: 1, length: 0, name: \"hip\", parent: \"root\", rotation: 0, scale_x: 1, scale_y: 1, shear_x: 0, shear_y: 0, transform_mode: 0, x: 0, y: 20}",
        "spr_walker bones[2] = {index: 2, length: 16, name: \"torso\", parent: \"hip\", rotation: 90, scale_x: 1, scale_y: 1, shear_x: 0, shear_y: 0, transform_mode: 0, x: 0, y: 0}",
        "spr_walker bones[3] = {index: 3, length: 0, name: \"head\", parent: \"torso\", rotation: -90, scale_x: 1, scale_y: 1, shear_x: 0, shear_y: 0, transform_mode: 0, x: 16, y: 0}",
        "spr_walker bones[4] = {index: 4, length: 20, name: \"legF\", parent: \"hip\", rotation: -90, scale_x: 1, scale_y: 1, shear_x: 0, shear_y: 0, transform_mode: 0, x: 0, y: 0}",
        "spr_walker bones[5] = {index: 5, length: 20, name: \"legB\", parent: \"hip\", rotation: -90, scale_x: 1, scale_y: 1, shear_x: 0, shear_y: 0, transform_mode: 0, x: 0, y: 0}",
        "spr_walker bones[6] = {index: 6, length: 14, name: \"armF\", parent: \"torso\", rotation: 180, scale_x: 1, scale_y: 1, shear_x: 0, shear_y: 0, transform_mode: 0, x: 14, y: 0}",
        "spr_walker bones[7] = {index: 7, length: 14, name: \"armB\", parent: \"torso\", rotation: 180, scale_x: 1, scale_y: 1, shear_x: 0, shear_y: 0, transform_mode: 0, x: 14, y: 0}",
        "spr_walker frame_speed = -1",
        "spr_walker frame_type = -1",
        "spr_walker height = 48",
        "spr_walker name = \"spr_walker\"",
        "spr_walker nineslice = undefined",
        "spr_walker num_atlas = 1",
        "spr_walker num_masks = 0",
        "spr_walker num_subimages = 2.14748e+09",
        "spr_walker preload = true",
        "spr_walker premultiplied = false",
        "spr_walker skin_names = [\"default\"]",
        "spr_walker slots[0] = {alpha: 1, attachment: \"arm\", blend_mode: 0, blue: 0.7, bone: \"armB\", green: 0.7, index: 0, name: \"armB\", red: 0.7}",
        "spr_walker slots[1] = {alpha: 1, attachment: \"leg\", blend_mode: 0, blue: 0.7, bone: \"legB\", green: 0.7, index: 1, name: \"legB\", red: 0.7}",
        "spr_walker slots[2] = {alpha: 1, attachment: \"torso\", blend_mode: 0, blue: 1, bone: \"torso\", green: 1, index: 2, name: \"torso\", red: 1}",
        "spr_walker slots[3] = {alpha: 1, attachment: \"leg\", blend_mode: 0, blue: 1, bone: \"legF\", green: 1, index: 3, name: \"legF\", red: 1}",
        "spr_walker slots[4] = {alpha: 1, attachment: \"head\", blend_mode: 0, blue: 1, bone: \"head\", green: 1, index: 4, name: \"head\", red: 1}",
        "spr_walker slots[5] = {alpha: 1, attachment: \"arm\", blend_mode: 0, blue: 1, bone: \"armF\", green: 1, index: 5, name: \"armF\", red: 1}",
        "spr_walker slots[6] = {alpha: 1, attachment: \"hitbox\", blend_mode: 0, blue: 1, bone: \"root\", green: 1, index: 6, name: \"hit\", red: 1}",
        "spr_walker smooth = false",
        "spr_walker transparent = true",
        "spr_walker type = 2",
        "spr_walker use_mask = true",
        "spr_walker width = 32",
        "spr_walker xoffset = 16",
        "spr_walker yoffset = 48",
        "spr_frames bbox_bottom = 7",
        "spr_frames bbox_left = 0",
        "spr_frames bbox_right = 7",
        "spr_frames bbox_top = 0",
        "spr_frames frame_info[0] = {frame: 0, image_index: 1}",
        "spr_frames frame_info[1] = {frame: 3, image_index: 0}",
        // The sequence's speed, not the sprite's own (1 a game frame).
        "spr_frames frame_speed = 1.5",
        "spr_frames frame_type = 0",
        "spr_frames frames[0] = {crop_height: 8, crop_width: 8, h: 8, original_height: 8, original_width: 8, texture: 0, w: 8, x: 0, x_offset: 0, y: 0, y_offset: 0}",
        "spr_frames frames[1] = {crop_height: 8, crop_width: 8, h: 8, original_height: 8, original_width: 8, texture: 1, w: 8, x: 0, x_offset: 0, y: 0, y_offset: 0}",
        "spr_frames height = 8",
        "spr_frames messages[0] = {frame: 4, message: \"flip\"}",
        "spr_frames messages[1] = {frame: 4, message: \"flop\"}",
        "spr_frames messages[2] = {frame: 5, message: \"end\"}",
        "spr_frames name = \"spr_frames\"",
        "spr_frames nineslice = undefined",
        "spr_frames num_masks = 0",
        "spr_frames num_subimages = 2",
        "spr_frames preload = true",
        "spr_frames smooth = false",
        "spr_frames transparent = true",
        "spr_frames type = 0",
        "spr_frames use_mask = false",
        "spr_frames width = 8",
        "spr_frames xoffset = 0",
        "spr_frames yoffset = 0",
        // Image index 1.5 of two frames is three quarters through the frame keys: halfway into
        // the second key (3 to 6), which shows frame 0.
        "actor at place 4.5, image index 0",
    };
    // The vectors are compared whole, so a missing, extra or reordered line fails as surely as a
    // wrong value. Values are compared as text: 2.14748e+09 has six significant digits, so a
    // slightly different count would print the same. Box edges are inclusive, which is why a width
    // of 8 goes with bbox_right 7 and a width of 32 with 31. For the last line, 1.5 / 2 = 0.75 and
    // 0.75 * 6 = 4.5; the key starting at 3 covers that place, so the index reads back as 0, not
    // the 1.5 that was set.
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}

}  // namespace
