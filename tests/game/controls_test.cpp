// labels: controls game
// links: vx_game
// The game's controls in the real game headless: the fourteen verbs frame by frame from scripted
// key presses and the runner's test pads, pad adoption and the way back to the keyboard, the
// bindings with their edits and files in the temporary save folder (damaged ones too), the remap
// pages' conflicts, apply and reset, key names and icons, and rumble read from the motor speeds
// the test pads receive.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "tests/game/game_harness.h"
#include "tests/game/one_game.h"
#include "tests/game/script_outcome.h"
#include "tests/game/game_values.h"

namespace {

using game_harness::Harness;
using kvl::Value;
namespace fs = std::filesystem;

using game_harness::s_game;
// Being a namespace-scope constant, this runs its call during static initialisation, before the
// first test body. Nothing below reads the value itself.
const bool s_controlsEnvironment = vx_test::FileEnvironment<game_harness::OneGameAtView>(__FILE__);

// The order is the index into the controller's arrays (check, pressed, released, hold, key,
// gp_button) and into the default tables below, so a verb moved here must move there too. For
// example move_left is 4, and row 4 of kDefaultKeys is {37, 65}. The last two, screenshot (12) and
// esc (13), lie past the twelve rows of the default pad table.
enum Verb {
    up,
    down,
    left,
    right,
    move_left,
    move_right,
    hard_drop,
    spin_right,
    spin_left,
    pause,
    confirm,
    cancel,
    screenshot,
    esc
};
// Must equal the number of enumerators above, since the loops over all verbs run to it and the
// start-up test compares it with the lengths of check and hold.
constexpr int kVerbs = 14;
// The same codes are pressed through Down and compared with the binding tables, so kLeft (37) is
// both the key a test holds and the first code in the rows of left and move_left.
constexpr int kUp = 38, kDown = 40, kLeft = 37, kW = 87, kA = 65, kX = 88, kZ = 90, kControl = 17, kReturn = 13;
// These are the numbers the scripts store and answer. The pad actions use the same names as text,
// so Pad("gp_face1") presses the button that a binding row holds as 32769.
constexpr int gp_face1 = 32769, gp_face2 = 32770, gp_face4 = 32772, gp_shoulderl = 32773, gp_start = 32778,
              gp_padu = 32781, gp_padd = 32782, gp_padl = 32783, gp_padr = 32784;
constexpr double kFrame = 0.016667;

kvl::Target In() { return kvl::Object(obj::input_obj); }
kvl::Target GameObj() { return kvl::Object(obj::game_obj); }
double ControlsAt(int v, int verb) { return kvl::Real(kvl::Get(In(), v, verb)); }
double Mode() { return kvl::Real(kvl::Get(In(), var::mode)); }
double PadInUse() { return kvl::Real(kvl::Get(In(), var::gamepad_num)); }
double PadType() { return kvl::Real(kvl::Get(In(), var::gamepad_type)); }
// Both kinds count, so the walk over a map's keys in Members ends whichever of them marks the end.
bool IsUndefined(const Value& v) { return KIND_RValue(&v) == VALUE_UNDEFINED || KIND_RValue(&v) == VALUE_UNSET; }
using game_values::Str;

// A value that is no array gives an empty vector, just as an empty array does, so a comparison
// with {} cannot tell a verb without an array from a verb with no codes.
std::vector<double> Numbers(const Value& array)
{
    std::vector<double> out;
    if (KIND_RValue(&array) != VALUE_ARRAY) return out;
    for (int i = 0; i < kvl::Length(array); ++i) out.push_back(kvl::Real(kvl::Slot(array, i)));
    return out;
}
std::vector<double> Keys(int verb) { return Numbers(kvl::Get(In(), var::key, verb)); }
std::vector<double> Buttons(int verb) { return Numbers(kvl::Get(In(), var::gp_button, verb)); }
int Length(int v) { return kvl::Length(kvl::Get(In(), v)); }

// Looked up afresh at each call, because Recreate destroys the controller and makes another. A
// pointer kept across it would name the old instance.
CInstance* InputInstance() { return VXKVL_FindInstance(obj::input_obj); }
CInstance* MenuInstance() { return VXKVL_FindInstance(obj::menu_obj); }
// A script run as the input controller, or as the menu controller, runs it.
Value AsInput(int script, std::initializer_list<Value> args = {})
{
    CInstance* self = InputInstance();
    return kvl::Script(self, self, script, args);
}
Value AsMenu(int script, std::initializer_list<Value> args = {})
{
    CInstance* self = MenuInstance();
    return kvl::Script(self, self, script, args);
}
int Count(int object) { return kvl::Int(Harness::Call("instance_number", {Value(object)})); }

// ---- frames ---------------------------------------------------------------------------------------

void Down(int key) { s_game->KeyDownAt(s_game->Frame(), key); }
void Up(int key) { s_game->KeyUpAt(s_game->Frame(), key); }
// A bare name presses, a leading minus lets go, name=value moves an axis, and the prefix "2."
// addresses the second pad. Like the key calls above, the action is set down for the current frame
// number, so its effect can be read only after a following Frames call.
void Pad(const std::string& action) { s_game->PadAt(s_game->Frame(), action); }
void Frames(int n = 1);

// The verb's merged state after the frame that just ran.
struct State {
    double check, pressed, released, hold;
};
// Returns a copy of the four numbers as they stand, so a State kept in a variable does not follow
// later frames and has to be read again after each step.
State Of(int verb)
{
    return {ControlsAt(var::check, verb), ControlsAt(var::pressed, verb), ControlsAt(var::released, verb),
            ControlsAt(var::hold, verb)};
}

// ---- the motor speeds the test pads receive, from the runner's console --------------------------

struct Motors {
    double left = 0, right = 0;
};
// Text gathers here from Tap until ReadMotorLines parses and empties it, so a line that arrives in
// several pieces within one step is whole when it is read.
std::string s_console;
// The sink that was in place before SetUp. Tap passes everything on to it and TearDown puts it
// back.
ConsoleSinkFn s_previousSink = nullptr;
Motors s_motors[3];  // by pad number, 1 and 2
std::vector<Motors> s_history[3];  // what each pad held after each frame since the tap
// Counts reports with either motor running, by pad number. It catches a pulse that starts and
// stops within one frame, which s_motors would show as zero because it keeps just the last report.
int s_nonzeroLines[3];

void Tap(const char* text, bool debug)
{
    s_console += text;
    if (s_previousSink) s_previousSink(text, debug);
}

void ReadMotorLines()
{
    // The stream takes its own copy of the text, which is why the buffer can be emptied before the
    // lines are read.
    std::istringstream lines(s_console);
    s_console.clear();
    for (std::string line; std::getline(lines, line);) {
        int pad = 0, step = 0;
        double l = 0, r = 0;
        // All four fields must be read for a line to count, so other console output is skipped
        // without touching the motor record.
        if (std::sscanf(line.c_str(), "test pad %d rumble %lf %lf at step %d", &pad, &l, &r, &step) != 4) continue;
        // The arrays have three slots with slot 0 left unused. Another pad number would write
        // outside them or into the slot that no test reads.
        if (pad < 1 || pad > 2) continue;
        s_motors[pad] = {l, r};
        if (l != 0 || r != 0) ++s_nonzeroLines[pad];
    }
}

// Steps one frame at a time, so that the motor history gains exactly one entry per pad and frame.
// A frame without a report repeats the last speed, which lets FramesAt count how long a speed was
// held.
void Frames(int n)
{
    for (int i = 0; i < n; ++i) {
        // A failed assertion here leaves this helper but not the test that called it, so the
        // history can be shorter than the frames asked for.
        ASSERT_TRUE(s_game->Step(1));
        ReadMotorLines();
        for (int p = 1; p <= 2; ++p) s_history[p].push_back(s_motors[p]);
    }
}

// ---- files in the save folder ---------------------------------------------------------------------

// Where the game's files under working_directory are written: the save folder's game folder.
std::string SaveRoot() { return s_game->SaveFolder() + "/game/"; }
// A missing file reads as an empty string. One trailing zero byte is taken off, so text written by
// WriteText comes back as it was given.
std::string FileText(const std::string& name)
{
    std::ifstream f(SaveRoot() + name, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}
// Writes the bytes exactly as given, with no zero byte added, which the damaged-file cases need in
// order to choose how a file ends.
void WriteFile(const std::string& name, const std::string& bytes)
{
    std::ofstream(SaveRoot() + name, std::ios::binary) << bytes;
}
// As the game writes its text files: the text and one zero byte.
void WriteText(const std::string& name, const std::string& text) { WriteFile(name, text + std::string(1, '\0')); }
void RemoveBindingFiles()
{
    // The twins go too, because a backup left by an earlier test could be read in place of a
    // damaged file. Removing a file that does not exist is no error for fs::remove.
    for (const char* f : {"keyboard_config.json", "gamepad_config.json"})
        for (const char* twin : {"", ".temp", ".backup"}) fs::remove(SaveRoot() + f + twin);
}
// A new input controller, whose create event sets the defaults and reads the files.
void Recreate()
{
    Harness::Call("instance_destroy", {Value(int(obj::input_obj))});
    Harness::Call("instance_create_layer", {Value(0), Value(0), Value("Instances"), Value(int(obj::input_obj))});
}

// The members of a binding file, decoded.
std::map<std::string, std::vector<double>> Members(const std::string& name)
{
    std::map<std::string, std::vector<double>> out;
    const Value map = Harness::Call("json_decode", {Value(FileText(name).c_str())});
    for (Value k = Harness::Call("ds_map_find_first", {map}); !IsUndefined(k);
         k = Harness::Call("ds_map_find_next", {map, k})) {
        // Checked before the value is used as a list handle. A plain number such as 3 would
        // otherwise be taken for the handle of whatever list has that index.
        if (!kvl::Truthy(Harness::Call("ds_map_is_list", {map, k}))) {
            ADD_FAILURE() << name << " holds more than lists: " << FileText(name);
            break;
        }
        const Value list = Harness::Call("ds_map_find_value", {map, k});
        // Indexing makes the member even when its list is empty, so the size of the result counts
        // the file's verbs and not just the bound ones.
        std::vector<double>& codes = out[Str(k)];
        for (int i = 0, n = kvl::Int(Harness::Call("ds_list_size", {list})); i < n; ++i)
            codes.push_back(kvl::Real(Harness::Call("ds_list_find_value", {list, Value(i)})));
    }
    // The decoded map lives in the runner until it is destroyed by hand. The failure above uses
    // break and not return, so that this line is reached on that path too.
    Harness::Call("ds_map_destroy", {map});
    return out;
}

// One row per verb in enum order. Verbs share codes on purpose: 88 and 75 stand in row 7
// (spin_right) and row 10 (confirm), and the conflict tests below expect no clash from that.
const std::vector<std::vector<double>> kDefaultKeys = {{38, 87}, {40, 83}, {37, 65}, {39, 68}, {37, 65},
                                                       {39, 68}, {40, 83}, {88, 75}, {90, 74}, {27, 9},
                                                       {88, 75}, {90, 74}, {129},    {27}};
// Twelve rows, ending at cancel. Screenshot and esc have no row at all, which is different from an
// empty one: binding screenshot makes the table grow to 13.
const std::vector<std::vector<double>> kDefaultButtons = {
    {32781}, {32782}, {32783}, {32784}, {32783}, {32784}, {32782}, {32774, 32770, 32771}, {32773, 32769, 32772},
    {32778}, {32769}, {32770}};

// The row count comes from the game's own array and not from kVerbs, so a table that grew or
// shrank fails the comparison as well as one with wrong codes.
std::vector<std::vector<double>> KeyTable()
{
    std::vector<std::vector<double>> t;
    for (int v = 0; v < Length(var::key); ++v) t.push_back(Keys(v));
    return t;
}
std::vector<std::vector<double>> ButtonTable()
{
    std::vector<std::vector<double>> t;
    for (int v = 0; v < Length(var::gp_button); ++v) t.push_back(Buttons(v));
    return t;
}

// Every test starts on the keyboard with the default bindings, no binding file, an empty rumble
// queue with rumble on, and the motor record tapped from the console; its pads go at its end.
class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before Recreate, since the new controller's create event reads whatever
        // binding files are there.
        RemoveBindingFiles();
        // The menu back at the start of the warning, which takes no key but confirm held through
        // its fade-in: the title after it would end the game on the esc the tests bind and press.
        if (Count(obj::menu_obj) > 0) {
            kvl::Set(kvl::Object(obj::menu_obj), var::page, Value(0));
            kvl::Set(kvl::Object(obj::menu_obj), var::state, Value(1));
            kvl::Set(kvl::Object(obj::menu_obj), var::t, Value(0));
        }
        // A new controller: the defaults, no pad, an empty rumble queue.
        Recreate();
        // Slot 13 is the rumble switch that RumbleOffEmptiesTheQueueAndStopsThePad turns off.
        // Setting it here keeps that test from silencing the ones after it.
        kvl::Set(GameObj(), var::user_settings, Value(1), 13);
        s_console.clear();
        for (int p = 1; p <= 2; ++p) s_motors[p] = {}, s_history[p].clear(), s_nonzeroLines[p] = 0;
        // The old sink is saved before Tap is put in. The other way round, Tap would save itself
        // and call itself without end.
        s_previousSink = g_pConsoleSink;
        g_pConsoleSink = Tap;
        Frames(1);
    }
    void TearDown() override
    {
        // Both pads are detached whether or not the test attached them, and the two frames that
        // follow let the game see it while Tap is still reading the console.
        Pad("detach");
        Pad("2.detach");
        Frames(2);
        g_pConsoleSink = s_previousSink;
        // Clears the verbs' state last, so a key or button still held when the test ended does not
        // carry over as a held verb.
        AsInput(scr::zero_input);
    }
    // A pad attached and adopted by a tap of its start button, which no verb but pause has.
    void AdoptPad(const std::string& attach = "attach", const std::string& prefix = "")
    {
        // Each action gets a frame of its own. The button has to go down in a step after the pad
        // is connected to count as activity, and it is let go again so that pause is not held when
        // the test goes on.
        Pad(prefix + attach);
        Frames(1);
        Pad(prefix + "gp_start");
        Frames(1);
        Pad(prefix + "-gp_start");
        Frames(1);
    }
};

// ---- start-up -------------------------------------------------------------------------------------

TEST(ControlsStart, TheControllerStartsOnTheKeyboardWithTheDefaultsAndWritesNothing)
{
    // This is a plain test without the fixture, so it sees the controller as the game's own start
    // made it. It relies on running before the tests that edit bindings or write files.
    EXPECT_EQ(Count(obj::input_obj), 1);
    EXPECT_EQ(Mode(), 0);
    EXPECT_EQ(PadInUse(), -1);
    EXPECT_EQ(KeyTable(), kDefaultKeys);
    EXPECT_EQ(ButtonTable(), kDefaultButtons);
    EXPECT_EQ(Length(var::check), kVerbs);
    EXPECT_EQ(Length(var::hold), kVerbs);
    EXPECT_EQ(Length(var::xbox_icon), 16);
    EXPECT_EQ(Str(kvl::Get(In(), var::verb_str, 12)), "screenshot");
    EXPECT_FALSE(fs::exists(SaveRoot() + "keyboard_config.json"));
    EXPECT_FALSE(fs::exists(SaveRoot() + "gamepad_config.json"));
}

// ---- verbs by frame -------------------------------------------------------------------------------

TEST_F(Controls, LeftHeldHalfASecondDrivesLeftAndMoveLeftWithItsHoldInSeconds)
{
    Down(kLeft);
    Frames(1);
    // Both verbs are bound to the same two keys, so one press has to set both in the same frame.
    // The hold is still 0 then and begins to count with the next frame.
    for (int verb : {left, move_left}) {
        const State s = Of(verb);
        EXPECT_EQ(s.check, 1);
        EXPECT_EQ(s.pressed, 1);
        EXPECT_EQ(s.hold, 0);
    }
    EXPECT_EQ(Of(right).check, 0);
    Frames(29);
    const State held = Of(move_left);
    EXPECT_EQ(held.pressed, 0);
    // Of the thirty frames held, the first is the press itself, so the hold is 29 * 0.016667 =
    // 0.4833 s. That also lies within 0.02 of the half second checked next.
    EXPECT_NEAR(held.hold, 29 * kFrame, 1e-4);
    EXPECT_NEAR(held.hold, 0.5, 0.02);
    Up(kLeft);
    Frames(1);
    const State gone = Of(move_left);
    EXPECT_EQ(gone.check, 0);
    EXPECT_EQ(gone.released, 1);
    EXPECT_EQ(gone.hold, 0);
    // Input_hold and its three siblings read the same arrays.
    EXPECT_EQ(kvl::Real(AsInput(scr::input_released, {Value(int(move_left))})), 1);
    EXPECT_EQ(kvl::Real(AsInput(scr::input_check, {Value(int(left))})), 0);
    EXPECT_EQ(kvl::Real(AsInput(scr::input_hold, {Value(int(left))})), 0);
}

TEST_F(Controls, KeysDriveTheirVerbs)
{
    // Down drives down and hard drop; W is up's second key; F12 (129 here) takes the screenshot.
    const struct {
        int key;
        std::vector<int> verbs;
    } cases[] = {{kDown, {down, hard_drop}}, {kW, {up}}, {129, {screenshot}}, {27, {pause, esc}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Down(c.key);
        Frames(1);
        for (int v = 0; v < kVerbs; ++v) {
            // Verbs that are not listed must stay at 0, so the test also fails when a key drives a
            // verb too many.
            const bool want = std::find(c.verbs.begin(), c.verbs.end(), v) != c.verbs.end();
            EXPECT_EQ(Of(v).pressed, want ? 1 : 0) << "verb " << v;
        }
        Up(c.key);
        Frames(1);
        for (int v : c.verbs) EXPECT_EQ(Of(v).released, 1);
    }
}

TEST_F(Controls, TwoKeysOfOneVerbEachGiveTheirEdges)
{
    Down(kLeft);
    Frames(2);
    Down(kA);
    Frames(1);
    // The hold restarts at 0 although the verb was already held by the left arrow. A press on any
    // key of the verb starts the count again.
    EXPECT_EQ(Of(left).pressed, 1) << "the second key's own press";
    EXPECT_EQ(Of(left).hold, 0);
    Frames(3);
    Up(kA);
    Frames(1);
    const State s = Of(left);
    EXPECT_EQ(s.released, 1);
    EXPECT_EQ(s.check, 1) << "the first key still holds it";
    // A release resets the hold too, even while check stays 1. Two frames later it is 2 * 0.016667
    // = 0.0333 s and not the time since the first press.
    EXPECT_EQ(s.hold, 0);
    Frames(2);
    EXPECT_NEAR(Of(left).hold, 2 * kFrame, 1e-4);
    Up(kLeft);
    Frames(1);
    EXPECT_EQ(Of(left).check, 0);
}

TEST_F(Controls, AVerbHeldOnKeysAndPadReleasedOnOneStaysHeld)
{
    Pad("attach");
    Frames(1);
    Down(kLeft);
    Frames(1);
    Pad("gp_padl");
    Frames(1);
    // The pad takes over although the left arrow is still down. A held key does not keep the
    // keyboard in use; it takes a new key press to go back.
    EXPECT_EQ(Mode(), 1);
    EXPECT_EQ(ControlsAt(var::gp_check, left), 1);
    Frames(2);
    Pad("-gp_padl");
    Frames(1);
    State s = Of(move_left);
    EXPECT_EQ(s.released, 1);
    EXPECT_EQ(s.check, 1);
    EXPECT_EQ(s.hold, 0);
    Pad("gp_padl");
    Frames(1);
    // Letting a key go is no key press, so the pad stays in use and goes on holding the verb.
    Up(kLeft);
    Frames(1);
    s = Of(move_left);
    EXPECT_EQ(s.released, 1) << "released from the keyboard";
    EXPECT_EQ(s.check, 1) << "held on the pad";
    Pad("-gp_padl");
    Frames(1);
}

TEST_F(Controls, ControlWithReturnFlipsFullScreenOncePerPress)
{
    // The window follows the wish at the end of the frame that made it.
    auto fullscreen = [] { return kvl::Truthy(Harness::Call("window_get_fullscreen", {})); };
    const bool before = fullscreen();
    Down(kControl);
    Down(kReturn);
    int flips = 0;
    bool last = before;
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        // Adds one for each frame whose state differs from the frame before, so a window that
        // flipped on every frame of the held keys would count ten and not one.
        flips += fullscreen() != last;
        last = fullscreen();
        // The verbs are untouched: Return and Control bind none.
        for (int v = 0; v < kVerbs; ++v) EXPECT_EQ(Of(v).check, 0);
    }
    EXPECT_EQ(flips, 1);
    EXPECT_EQ(last, !before);
    Up(kReturn);
    Frames(1);
    Down(kReturn);
    Frames(2);
    EXPECT_EQ(fullscreen(), before) << "a second press flips it back";
    Up(kReturn);
    Up(kControl);
    Frames(1);
}

// ---- pads -----------------------------------------------------------------------------------------

TEST_F(Controls, APadIsAdoptedByAButtonInTheStepItGoesDown)
{
    Pad("attach");
    Frames(1);
    EXPECT_EQ(Mode(), 0) << "a connected pad alone is not adopted";
    Pad("gp_face1");
    Frames(1);
    EXPECT_EQ(Mode(), 1);
    EXPECT_EQ(PadInUse(), 0);
    EXPECT_EQ(PadType(), 1);
    // Face 1 is confirm and spin left's second button.
    EXPECT_EQ(Of(confirm).pressed, 1);
    EXPECT_EQ(Of(spin_left).pressed, 1);
    Pad("-gp_face1");
    Frames(1);
    EXPECT_EQ(Of(confirm).released, 1);
}

TEST_F(Controls, APadIsAdoptedByItsStickWhichCountsPastAStrictHalf)
{
    Pad("attach");
    Frames(1);
    Pad("gp_axislh=-1");
    Frames(1);
    EXPECT_EQ(Mode(), 1);
    EXPECT_EQ(Of(left).pressed, 1);
    EXPECT_EQ(Of(move_left).pressed, 1);
    Pad("gp_axislh=0");
    Frames(1);
    EXPECT_EQ(Of(move_left).released, 1);

    // ControlsAt the threshold (the nearest the pad's axis holds) the stick is no direction.
    Pad("gp_axislv=0.5");
    Frames(1);
    // Reads the axis back to prove that the pad really holds about 0.5. Without it, the two zero
    // checks that follow could pass just because the stick had not moved.
    EXPECT_NEAR(kvl::Real(Harness::Call("gamepad_axis_value", {Value(0), Value(32786)})), 0.5, 1e-4);
    EXPECT_EQ(Of(down).check, 0);
    EXPECT_EQ(Of(hard_drop).check, 0);
    Pad("gp_axislv=0.51");
    Frames(1);
    EXPECT_EQ(Of(down).pressed, 1);
    EXPECT_EQ(Of(hard_drop).pressed, 1);
    // Sums the press edges of both verbs over five frames, so a single repeated press on either
    // one makes the total differ from zero.
    int presses = 0;
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        presses += int(Of(down).pressed + Of(hard_drop).pressed);
        EXPECT_EQ(Of(hard_drop).check, 1);
    }
    EXPECT_EQ(presses, 0) << "held past the threshold, no further press";
    Pad("gp_axislv=0");
    Frames(1);
}

TEST_F(Controls, TwoButtonsOfOneVerbGiveOnePressAndOneRelease)
{
    AdoptPad();
    Pad("gp_shoulderl");
    Frames(1);
    EXPECT_EQ(Of(spin_left).pressed, 1);
    Pad("gp_face4");
    Frames(1);
    // Pad buttons are merged before the edges are taken: a second button adds no press and letting
    // the first go gives no release. Keys behave differently, as
    // TwoKeysOfOneVerbEachGiveTheirEdges shows.
    EXPECT_EQ(Of(spin_left).pressed, 0);
    Pad("-gp_shoulderl");
    Frames(1);
    EXPECT_EQ(Of(spin_left).released, 0);
    EXPECT_EQ(Of(spin_left).check, 1);
    Pad("-gp_face4");
    Frames(1);
    EXPECT_EQ(Of(spin_left).released, 1);
}

TEST_F(Controls, AnyKeyOfThePadsFindsTheLowestActivePadAndItsButton)
{
    Pad("attach");
    Pad("2.attach");
    Frames(1);
    // With false the script answers the index of the active pad, with true the constant of the
    // button. Called without an argument it answers as for false, and -1 stands for no activity.
    auto anykey = [](bool button) { return kvl::Real(AsInput(scr::gamepad_anykey, {kvl::Bool(button)})); };
    EXPECT_EQ(anykey(false), -1);
    EXPECT_EQ(kvl::Real(AsInput(scr::gamepad_anykey)), -1);
    // A diagonal: the pad, and as a button the horizontal direction.
    Pad("gp_axislh=-0.8");
    Pad("gp_axislv=0.8");
    Frames(1);
    EXPECT_EQ(anykey(false), 0);
    EXPECT_EQ(anykey(true), gp_padl);
    Pad("gp_axislh=0");
    Frames(1);
    EXPECT_EQ(anykey(true), gp_padd);
    Pad("gp_axislv=0");
    // Two face buttons in one step: the lowest constant.
    Pad("gp_face2");
    Pad("gp_face1");
    Frames(1);
    EXPECT_EQ(anykey(true), gp_face1);
    Frames(1);
    EXPECT_EQ(anykey(false), -1) << "a held button is activity only in the step it goes down";
    Pad("-gp_face1");
    Pad("-gp_face2");
    Frames(1);
    // Both pads at once: the lower index.
    Pad("gp_face2");
    Pad("2.gp_face1");
    Frames(1);
    EXPECT_EQ(anykey(false), 0);
    EXPECT_EQ(anykey(true), gp_face2);
    Pad("-gp_face2");
    Pad("2.-gp_face1");
    Frames(1);
    Pad("2.gp_start");
    Frames(1);
    EXPECT_EQ(anykey(false), 1);
    // The actions count pads from 1 but the game counts from 0, so what is sent to "2." shows up
    // as pad 1 here.
    EXPECT_EQ(PadInUse(), 1) << "the second pad adopted in its turn";
    Pad("2.-gp_start");
    Frames(1);
}

TEST_F(Controls, ThePadsFamilyComesFromItsDescription)
{
    // The attach text carries two hexadecimal ids. The cases show that the first decides the
    // family: 054c gives 2 with either second id, while 045e and 057e give 1.
    const struct {
        const char* attach;
        double mode;
    } cases[] = {{"attach:054c:05c4", 2}, {"attach:054c:1234", 2}, {"attach:045e:028e", 1}, {"attach:057e:2009", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attach);
        AdoptPad(c.attach);
        EXPECT_EQ(Mode(), c.mode);
        EXPECT_EQ(PadType(), c.mode);
        // The key press sends the game back to the keyboard, so the next case has to adopt its pad
        // anew and cannot pass on the mode left by this one.
        Down(kZ);
        Frames(1);
        EXPECT_EQ(Mode(), 0);
        EXPECT_EQ(PadType(), c.mode) << "kept when the keyboard takes over";
        Up(kZ);
        Pad("detach");
        Frames(2);
    }
}

TEST_F(Controls, AKeyPressLetsThePadGoItsVerbsAndItsMotors)
{
    AdoptPad();
    // Ten seconds is far longer than this test runs, so motors found at zero later were stopped by
    // the pad being let go and not by the entry running out.
    AsInput(scr::set_rumble, {Value(0.4), Value(0.6), Value(10)});
    Pad("gp_padl");
    Frames(3);
    EXPECT_EQ(Of(move_left).check, 1);
    EXPECT_NEAR(s_motors[1].right, 0.6, 0.001);
    Down(kX);
    Frames(1);
    EXPECT_EQ(Mode(), 0);
    EXPECT_EQ(PadInUse(), -1);
    Up(kX);
    Frames(2);
    // The pad's left button is still down here and is let go only at the end of the test, so the
    // zero shows that the pad is no longer read.
    EXPECT_EQ(Of(move_left).check, 0) << "the pad is not read on the keyboard, and its last state is gone";
    for (int v = 0; v < kVerbs; ++v) {
        EXPECT_EQ(ControlsAt(var::gp_check, v), 0);
        EXPECT_EQ(ControlsAt(var::gp_check_prev, v), 0);
    }
    EXPECT_EQ(s_motors[1].left, 0);
    EXPECT_EQ(s_motors[1].right, 0);
    Pad("-gp_padl");
    Frames(1);
}

TEST_F(Controls, ZeroInputUnderAHeldButtonGivesNoNewPress)
{
    AdoptPad();
    Pad("gp_face1");
    Frames(2);
    AsInput(scr::zero_input);
    for (int v = 0; v < kVerbs; ++v) {
        EXPECT_EQ(Of(v).check, 0);
        EXPECT_EQ(Of(v).hold, 0);
    }
    Frames(1);
    EXPECT_EQ(Of(confirm).check, 1);
    // The button is still down, so check comes back after one frame, but a press must not.
    // Otherwise a press that closed one menu page could act again on the next.
    EXPECT_EQ(Of(confirm).pressed, 0);
    EXPECT_EQ(ControlsAt(var::gp_pressed, confirm), 0);
    Pad("-gp_face1");
    Frames(1);
}

TEST_F(Controls, ADisconnectedPadLeavesNoVerbHeldAndStaysAdopted)
{
    AdoptPad();
    Pad("gp_padl");
    Frames(2);
    EXPECT_EQ(Of(move_left).check, 1);
    Pad("detach");
    Frames(1);
    EXPECT_EQ(Of(move_left).check, 0);
    // The previous state has to be cleared as well, or a later step could compare against a button
    // that went away with the pad.
    EXPECT_EQ(ControlsAt(var::gp_check_prev, move_left), 0);
    EXPECT_EQ(Mode(), 1);
    EXPECT_EQ(PadInUse(), 0);
    Frames(3);
    EXPECT_EQ(Of(move_left).check, 0);
}

// ---- bindings ---------------------------------------------------------------------------------------

TEST_F(Controls, TheEditScriptsWriteSlotsAndGrowTheTables)
{
    // Without a slot argument the script writes slot 0, so {37, 65} becomes {65, 65}. The second
    // code stays, and the same code twice is accepted.
    AsInput(scr::input_set_key, {Value(kA), Value(int(move_left))});
    EXPECT_EQ(Keys(move_left), (std::vector<double>{65, 65}));
    AsInput(scr::input_set_gamepad_button, {Value(gp_face4), Value(int(pause)), Value(1)});
    EXPECT_EQ(Buttons(pause), (std::vector<double>{gp_start, gp_face4}));
    // A true second argument picks the pad's table and leaves the keys alone. Without it the
    // keyboard's table is cleared, as the esc call below shows.
    AsInput(scr::input_clear_verb, {Value(int(spin_right)), kvl::Bool(true)});
    EXPECT_TRUE(Buttons(spin_right).empty());
    EXPECT_EQ(Keys(spin_right), (std::vector<double>{88, 75}));
    AsInput(scr::input_clear_verb, {Value(int(esc))});
    EXPECT_TRUE(Keys(esc).empty());
    EXPECT_EQ(Length(var::key), 14);
    // Screenshot is verb 12 and the pad table ends at row 11, so this write makes the table 13
    // long.
    AsInput(scr::input_set_gamepad_button, {Value(gp_face2), Value(int(screenshot))});
    EXPECT_EQ(Length(var::gp_button), 13);
    EXPECT_EQ(Buttons(screenshot), (std::vector<double>{gp_face2}));
    // A slot past the end fills what it passes with 0, which binds nothing.
    AsInput(scr::input_set_key, {Value(kX), Value(int(esc)), Value(2)});
    EXPECT_EQ(Keys(esc), (std::vector<double>{0, 0, 88}));
    Down(kX);
    Frames(1);
    EXPECT_EQ(Of(esc).pressed, 1);
    Up(kX);
    Frames(1);
}

TEST_F(Controls, AnEditBeforeTheControllerExistsMakesOneWithItsDefaults)
{
    // With no controller there is no instance for AsInput to run as, which is why this test calls
    // RunScript until the edit has made one.
    Harness::Call("instance_destroy", {Value(int(obj::input_obj))});
    ASSERT_EQ(Count(obj::input_obj), 0);
    EXPECT_TRUE(IsUndefined(game_harness::RunScript(scr::input_check, {Value(0)}).result));
    game_harness::RunScript(scr::input_set_key, {Value(66), Value(int(up))});
    EXPECT_EQ(Count(obj::input_obj), 1);
    // The code 66 replaces slot 0 of the default {38, 87}, which shows that the new controller set
    // its defaults before the edit was applied and not after.
    EXPECT_EQ(Keys(up), (std::vector<double>{66, 87}));
    game_harness::RunScript(scr::input_clear_verb, {Value(int(down)), kvl::Bool(true)});
    EXPECT_EQ(Count(obj::input_obj), 1);
    EXPECT_TRUE(Buttons(down).empty());
    EXPECT_EQ(Keys(down), (std::vector<double>{40, 83}));
    Frames(1);
}

TEST_F(Controls, SavingWritesOneMemberPerVerbOfTheTableInSlotOrder)
{
    AsInput(scr::input_set_key, {Value(75), Value(int(spin_right))});
    AsInput(scr::input_set_key, {Value(88), Value(int(spin_right)), Value(1)});
    AsInput(scr::save_control_bindings);
    AsInput(scr::save_control_bindings, {kvl::Bool(true)});
    const auto keyboard = Members("keyboard_config.json");
    const auto gamepad = Members("gamepad_config.json");
    EXPECT_EQ(keyboard.size(), 14u);
    // The pad file has a member per row of its table, so twelve here. It gets a thirteenth once
    // screenshot is bound, as the apply test for the pad page checks.
    EXPECT_EQ(gamepad.size(), 12u);
    EXPECT_EQ(gamepad.count("screenshot"), 0u);
    EXPECT_EQ(keyboard.at("spin_right"), (std::vector<double>{75, 88}));
    EXPECT_EQ(keyboard.at("screenshot"), (std::vector<double>{129}));
    EXPECT_EQ(keyboard.at("esc"), (std::vector<double>{27}));
    EXPECT_EQ(gamepad.at("spin_left"), (std::vector<double>{gp_shoulderl, gp_face1, gp_face4}));
    // Read back by a new controller: the same tables.
    const auto keys = KeyTable();
    Recreate();
    EXPECT_EQ(KeyTable(), keys);
    EXPECT_EQ(ButtonTable(), kDefaultButtons);
    Frames(1);
}

TEST_F(Controls, BindingFilesAreReadByVerbName)
{
    // A readable file replaces its device's whole table: verbs it does not name end up with no
    // code and not with their defaults. A device without a file keeps its defaults. In the last
    // case screenshot is ignored, since the pad table has no row for it.
    const struct {
        const char* what;
        const char* keyboard;  // null: no file
        const char* gamepad;
        std::vector<std::vector<double>> keys, buttons;
    } cases[] = {
        {"only up with [38]",
         R"({"up":[38]})",
         nullptr,
         {{38}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
         kDefaultButtons},
        {"an empty array, four codes, a name that is no verb",
         R"({"up":[],"down":[40,83,38,87],"jump":[32]})",
         nullptr,
         {{}, {40, 83, 38, 87}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
         kDefaultButtons},
        {"a pad file with screenshot",
         nullptr,
         R"({"confirm":[32771],"screenshot":[32770]})",
         kDefaultKeys,
         {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {32771}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveBindingFiles();
        if (c.keyboard) WriteText("keyboard_config.json", c.keyboard);
        if (c.gamepad) WriteText("gamepad_config.json", c.gamepad);
        // The create event is what reads the files, so each case writes them first and then makes
        // a new controller.
        Recreate();
        EXPECT_EQ(KeyTable(), c.keys);
        EXPECT_EQ(ButtonTable(), c.buttons);
    }
    RemoveBindingFiles();
    Recreate();
    Frames(1);
}

TEST_F(Controls, ADamagedBindingFileLeavesTheDeviceBound)
{
    std::vector<std::vector<double>> upKept = kDefaultKeys;
    // Expected result for the file that gives up as 3 and down as [40]: up keeps its default {38,
    // 87}, down becomes {40}, and the loop in the case empties the verbs the file leaves out.
    upKept[down] = {40};
    const struct {
        const char* what;
        // The main file is written byte for byte, so each case spells out its own zero byte or
        // leaves it off. The backup goes through WriteText, which adds one.
        std::string keyboard, backup;  // the file's bytes; the backup's text, "" for none
        std::vector<std::vector<double>> keys;
    } cases[] = {
        {"empty", "", "", kDefaultKeys},
        {"only its zero byte", std::string(1, '\0'), "", kDefaultKeys},
        {"truncated, with a good backup",
         R"({"up":[38],"down":[4)",
         R"({"up":[65],"esc":[27]})",
         {{65}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {27}}},
        {"truncated, no backup", R"({"up":[38],"do)", "", kDefaultKeys},
        {"a JSON array", std::string("[38,40]") + '\0', "", kDefaultKeys},
        {"a single value", std::string("3") + '\0', "", kDefaultKeys},
        // A member that is no array is no list handle: the verb keeps what it had.
        {"up is 3", std::string(R"({"up":3,"down":[40]})") + '\0', "",
         [&] {
             auto t = upKept;
             for (int v = 2; v < kVerbs; ++v) t[v] = {};
             return t;
         }()},
        {"entries that are no key",
         std::string(R"({"up":["x",1.5,1,0,256,40000,[38],{"a":1},38]})") + '\0',
         "",
         {{38}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveBindingFiles();
        WriteFile("keyboard_config.json", c.keyboard);
        if (!c.backup.empty()) WriteText("keyboard_config.json.backup", c.backup);
        Recreate();
        // In the list of bad entries only the last 38 survives: texts, fractions, nested values
        // and numbers outside the key range are dropped one by one without giving up the rest of
        // the list.
        EXPECT_EQ(KeyTable(), c.keys);
        EXPECT_EQ(ButtonTable(), kDefaultButtons);
    }
    // Pad entries must be button constants.
    RemoveBindingFiles();
    WriteText("gamepad_config.json", R"({"confirm":[1,32768,32769.5,32785,40000,32770],"cancel":"x"})");
    Recreate();
    // Of the six entries only 32770 stays. 32768 and 32785 are the neighbours just outside the
    // button range, and 32769.5 lies inside it but is no whole number.
    EXPECT_EQ(Buttons(confirm), (std::vector<double>{gp_face2}));
    EXPECT_EQ(Buttons(cancel), (std::vector<double>{gp_face2})) << "kept";
    EXPECT_TRUE(Buttons(up).empty());
    // A hand-edited member naming the rumble queue's handle never copies the queue's entries.
    AsInput(scr::set_rumble, {Value(0.5), Value(0.5), Value(1)});
    // The handle is an ordinary small number, so a file can name it by chance or by hand. The
    // entry queued above makes sure that a wrong copy would show up in up's keys.
    const int queue = kvl::Int(kvl::Get(In(), var::rumble));
    WriteText("keyboard_config.json", "{\"up\":" + std::to_string(queue) + ",\"left\":[37]}");
    Recreate();
    EXPECT_EQ(Keys(up), (std::vector<double>{38, 87}));
    EXPECT_EQ(Keys(left), (std::vector<double>{37}));
    RemoveBindingFiles();
    Recreate();
    Frames(1);
}

// ---- remapping ------------------------------------------------------------------------------------

// The remap pages' buttons: back, apply, reset, then one per verb in page order.
enum RemapButton {
    // Starts at 3 because back, apply and reset take 0 to 2. The order is the page's and not that
    // of Verb: b_cancel is 7 and b_spin_left is 12, while the verbs are 11 and 8. With
    // b_screenshot at 15 the keyboard page has 16 buttons; the pad page stops at b_pause.
    b_up = 3,
    b_down,
    b_left,
    b_right,
    b_cancel,
    b_confirm,
    b_move_left,
    b_move_right,
    b_drop,
    b_spin_left,
    b_spin_right,
    b_pause,
    b_screenshot
};
Value PageButtons(int page) { return kvl::Slot(kvl::Get(kvl::Object(obj::menu_obj), var::pages, page), 2); }
// A button's entries are its codes in slot order followed by text marks such as "[plus_spr]", so
// an entry index equals the binding slot as long as it stands before the first mark.
Value Entries(int page, int button) { return kvl::Slot(kvl::Slot(PageButtons(page), button), 3); }
void SetEntry(int page, int button, int entry, const Value& v)
{
    Harness::Call("array_set", {Entries(page, button), Value(entry), v});
}
// Runs the game's check for one device's page and copies out the list it leaves, as pairs of
// button and entry. Some tests call it for that list alone, because apply_remapping goes by it and
// not by a check of its own.
std::vector<std::pair<int, int>> Conflicts(bool gamepad)
{
    AsMenu(scr::check_remapping_conflicts, {kvl::Bool(gamepad)});
    std::vector<std::pair<int, int>> out;
    const Value list = kvl::Get(kvl::Object(obj::menu_obj), var::remap_conflicts);
    for (int i = 0, n = kvl::Int(Harness::Call("ds_list_size", {list})); i < n; ++i) {
        const Value pair = Harness::Call("ds_list_find_value", {list, Value(i)});
        out.push_back({kvl::Int(kvl::Slot(pair, 0)), kvl::Int(kvl::Slot(pair, 1))});
    }
    return out;
}
using Pairs = std::vector<std::pair<int, int>>;

class Remapping : public Controls {
protected:
    void SetUp() override
    {
        // The base part comes first, since the two pages are filled from the bindings and must be
        // built from the defaults of the new controller.
        Controls::SetUp();
        AsMenu(scr::create_remap_kb_menu);
        AsMenu(scr::create_remap_gp_menu);
        kvl::Set(kvl::Object(obj::menu_obj), var::page, Value(19));
    }
    void TearDown() override
    {
        // An old conflict left in the list would make the next test's apply be refused, so the
        // list is emptied before the base part tears down.
        Harness::Call("ds_list_clear", {kvl::Get(kvl::Object(obj::menu_obj), var::remap_conflicts)});
        kvl::Set(kvl::Object(obj::menu_obj), var::page, Value(0));
        Controls::TearDown();
    }
};

TEST_F(Remapping, ThePagesHoldTheBindingsAndTheirMarks)
{
    EXPECT_EQ(kvl::Length(PageButtons(19)), 16);
    EXPECT_EQ(kvl::Length(PageButtons(20)), 15);
    // On the keyboard up has two codes in entries 0 and 1, so a plus mark follows in entry 2. Spin
    // left on the pad already has three codes, and a trash mark follows those.
    EXPECT_EQ(Str(kvl::Slot(Entries(19, b_up), 2)), "[plus_spr]");
    EXPECT_EQ(Str(kvl::Slot(Entries(20, b_spin_left), 3)), "[trash_spr]");
    // The apply and reset buttons run their scripts for their device.
    for (int page : {19, 20})
        for (int b : {1, 2}) {
            const Value button = kvl::Slot(PageButtons(page), b);
            // A script stored as a value is its id plus kFunctionIdScriptBase, so the base is
            // taken off before comparing with the scr:: constants.
            EXPECT_EQ(kvl::Real(kvl::Slot(button, 2)) - kFunctionIdScriptBase,
                      b == 1 ? scr::apply_remapping : scr::reset_remapping);
            EXPECT_EQ(kvl::Truthy(kvl::Slot(button, 3)), page == 20);
        }
}

TEST_F(Remapping, ConflictsAreEntriesSharedWithinOneGroup)
{
    EXPECT_EQ(Conflicts(false), Pairs{}) << "the keyboard defaults";
    EXPECT_EQ(Conflicts(true), Pairs{}) << "the pad defaults";
    // Z on spin left and spin right, both play verbs: both entries. Z stays on cancel (navigation).
    SetEntry(19, b_spin_right, 0, Value(kZ));
    EXPECT_EQ(Conflicts(false), (Pairs{{b_spin_left, 0}, {b_spin_right, 0}}));
    SetEntry(19, b_spin_right, 0, Value(kX));
    EXPECT_EQ(Conflicts(false), Pairs{});
    // Escape on up: pause is in both groups.
    SetEntry(19, b_up, 1, Value(27));
    EXPECT_EQ(Conflicts(false), (Pairs{{b_up, 1}, {b_pause, 0}}));
    // One verb holding a key twice.
    SetEntry(19, b_up, 1, Value(kUp));
    EXPECT_EQ(Conflicts(false), (Pairs{{b_up, 0}, {b_up, 1}}));
    SetEntry(19, b_up, 1, Value(kW));
    EXPECT_EQ(Conflicts(false), Pairs{});
    // On the pad page: start on confirm clashes with pause.
    SetEntry(20, b_confirm, 0, Value(gp_start));
    EXPECT_EQ(Conflicts(true), (Pairs{{b_confirm, 0}, {b_pause, 0}}));
    // The script takes a page button and an entry, not a verb. Pause has a pair for entry 0 only,
    // so the same button answers false for entry 1.
    EXPECT_TRUE(kvl::Truthy(AsMenu(scr::get_key_conflict_status, {Value(int(b_pause)), Value(0)})));
    EXPECT_FALSE(kvl::Truthy(AsMenu(scr::get_key_conflict_status, {Value(int(b_pause)), Value(1)})));
    EXPECT_EQ(Conflicts(false), Pairs{}) << "the list is the page checked last";

    // These are verb numbers, not page buttons. Up (0) and move_left (4) do not overlap, nor do
    // cancel (11) and spin_left (8), which is why the defaults can share keys. Screenshot (12)
    // overlaps with both groups, and esc (13) does not even overlap with itself.
    const struct {
        int a, b;
        bool overlap;
    } groups[] = {{9, 13},      {13, 13},      {0, 4},        {11, 8},      {4, 5, true},
                  {9, 9, true}, {12, 0, true}, {12, 6, true}, {0, 11, true}};
    for (const auto& g : groups)
        EXPECT_EQ(kvl::Truthy(AsMenu(scr::check_remap_group_overlap, {Value(g.a), Value(g.b)})), g.overlap)
            << g.a << " against " << g.b;
}

TEST_F(Remapping, ApplyIsRefusedWhileConflictsStandThenCopiesThePage)
{
    SetEntry(19, b_spin_right, 0, Value(kZ));
    // Called for the list it fills. The result is not needed here, but without the call the apply
    // below would find no conflict standing.
    Conflicts(false);
    const int toasts = Count(obj::notification_obj);
    AsMenu(scr::apply_remapping, {kvl::Bool(false)});
    // A refused apply must leave no trace: the bindings are the old ones, no file is written and
    // no notification appears.
    EXPECT_EQ(Keys(spin_right), (std::vector<double>{88, 75}));
    EXPECT_FALSE(fs::exists(SaveRoot() + "keyboard_config.json"));
    EXPECT_EQ(Count(obj::notification_obj), toasts);

    SetEntry(19, b_spin_right, 0, Value(67));
    ASSERT_EQ(Conflicts(false), Pairs{});
    // The press that chooses Apply on the page, its key still held through that step.
    kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(1), 1);
    // X is bound to confirm, so this press chooses the selected button in the same frame.
    Down(kX);
    Frames(1);
    EXPECT_EQ(Keys(spin_right), (std::vector<double>{67, 75}));
    EXPECT_EQ(Members("keyboard_config.json").at("spin_right"), (std::vector<double>{67, 75}));
    EXPECT_EQ(Count(obj::notification_obj), toasts + 1);
    // X is still down, yet every verb reads zero after the apply, so the press that chose the
    // button cannot also act under the new bindings.
    for (int v = 0; v < kVerbs; ++v) {
        EXPECT_EQ(Of(v).check, 0);
        EXPECT_EQ(Of(v).pressed, 0);
    }
    Up(kX);
    Frames(1);
}

TEST_F(Remapping, ApplyCopiesOnlyTheVerbsOfThePageUpToTheirMarks)
{
    // Bindings that no page shows: the pad's screenshot and the keyboard's esc.
    AsInput(scr::input_set_gamepad_button, {Value(gp_face2), Value(int(screenshot))});
    AsInput(scr::input_clear_verb, {Value(int(esc))});
    AsInput(scr::input_set_key, {Value(8), Value(int(esc))});
    // The pages hold the codes as they were when built, so they are built again after the direct
    // edits above to match the tables.
    AsMenu(scr::create_remap_kb_menu);
    AsMenu(scr::create_remap_gp_menu);
    SetEntry(20, b_cancel, 0, Value(gp_face4));
    kvl::Set(kvl::Object(obj::menu_obj), var::page, Value(20));
    ASSERT_EQ(Conflicts(true), Pairs{});
    AsMenu(scr::apply_remapping, {kvl::Bool(true)});
    EXPECT_EQ(Buttons(cancel), (std::vector<double>{gp_face4}));
    EXPECT_EQ(Buttons(screenshot), (std::vector<double>{gp_face2}));
    // The screenshot row added above is still there. The apply wrote just the verbs that the page
    // shows and did not cut the table back to twelve.
    EXPECT_EQ(ButtonTable().size(), 13u);
    EXPECT_EQ(Members("gamepad_config.json").size(), 13u);
    kvl::Set(kvl::Object(obj::menu_obj), var::page, Value(19));
    // Up's second code taken off: the codes end at the first mark.
    SetEntry(19, b_up, 1, Value("[plus_spr]"));
    ASSERT_EQ(Conflicts(false), Pairs{});
    AsMenu(scr::apply_remapping, {kvl::Bool(false)});
    EXPECT_EQ(Keys(up), (std::vector<double>{38}));
    EXPECT_EQ(Keys(esc), (std::vector<double>{8}));
}

TEST_F(Remapping, AResetRestoresOneDeviceAndItsPage)
{
    AsInput(scr::input_clear_verb, {Value(int(up))});
    AsInput(scr::input_set_key, {Value(kW), Value(int(up))});
    AsInput(scr::input_clear_verb, {Value(int(up)), kvl::Bool(true)});
    AsInput(scr::save_control_bindings);
    // The keyboard's file is kept byte for byte, so that the pad's reset can be shown to leave it
    // alone even though the keyboard's bindings are not the defaults here.
    const std::string keyboardFile = FileText("keyboard_config.json");
    AsMenu(scr::reset_remapping, {kvl::Bool(true)});
    EXPECT_EQ(ButtonTable(), kDefaultButtons);
    EXPECT_EQ(Members("gamepad_config.json").at("up"), (std::vector<double>{gp_padu}));
    EXPECT_EQ(kvl::Real(kvl::Slot(Entries(20, b_up), 0)), gp_padu) << "its page rebuilt";
    EXPECT_EQ(Keys(up), (std::vector<double>{kW})) << "the other device untouched";
    EXPECT_EQ(FileText("keyboard_config.json"), keyboardFile);
    AsMenu(scr::reset_remapping, {kvl::Bool(false)});
    EXPECT_EQ(KeyTable(), kDefaultKeys);
    EXPECT_EQ(Members("keyboard_config.json").size(), 14u);
}

// ---- key names and icons --------------------------------------------------------------------------

std::string Localized(const char* member)
{
    return Str(Harness::Call("variable_struct_get", {kvl::Get(GameObj(), var::localized), Value(member)}));
}
std::string KeyName(double code) { return Str(AsInput(scr::get_key_string, {Value(code)})); }

TEST_F(Controls, KeysHaveTheirNames)
{
    // The codes sit at the edges of the named ranges: 48 and 57 are the first and last digit,
    // while 47 and 91 just outside come back as plain numbers. 128 and 129 are second codes for
    // F11 and F12, next to 123 for F12.
    const struct {
        double code;
        std::string name;
    } cases[] = {
        {65, "a"},
        {90, "z"},
        {48, "0"},
        {57, "9"},
        {47, "47"},
        {91, "91"},
        {112, "F1"},
        {123, "F12"},
        {124, "124"},
        {128, "F11"},
        {129, "F12"},
        {160, "160"},
        {255, "255"},
        {96, "Num0"},
        {105, "Num9"},
        {219, "[["},
        {221, "]"},
        {192, "`"},
        {220, "\\"},
        {188, ","},
        {-1, "_"},
        {32785, "32785"},
        {37, Localized("keyboard_left")},
        {13, Localized("keyboard_enter")},
        {106, Localized("keyboard_mult")},
        {17, Localized("keyboard_ctrl")},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyName(c.code), c.name) << c.code;
    // The table above takes its words from the game's own text, so a lookup that failed on both
    // sides would still match. This fixed text rules that out.
    EXPECT_EQ(Localized("keyboard_mult"), "Num *");
}

TEST_F(Controls, PadButtonsShowTheIconsOfThePadFamily)
{
    const char* faceOne[] = {"[bspr_a]", "[bspr_a]", "[bspr_x]", "[bspr_b]"};
    for (int mode = 0; mode < 4; ++mode) {
        // The mode is set by hand with no pad attached, because the icon scripts pick the family
        // from it alone. Modes 0 and 1 give the same icon.
        kvl::Set(In(), var::mode, Value(double(mode)));
        EXPECT_EQ(KeyName(gp_face1), faceOne[mode]) << mode;
        EXPECT_EQ(Str(AsInput(scr::get_verb_gamepad_icon_string, {Value(int(confirm))})), faceOne[mode]);
        EXPECT_EQ(Str(AsInput(scr::get_gamepad_icon_from_num, {Value(15)})), "[bspr_padr]");
        EXPECT_EQ(Str(AsInput(scr::get_gamepad_icon_from_num, {Value(16)})), "16");
    }
    kvl::Set(In(), var::mode, Value(0LL));
    EXPECT_TRUE(IsUndefined(AsInput(scr::get_gamepad_icon_string, {Value(32785)})));
    EXPECT_EQ(Str(AsInput(scr::get_verb_key_string, {Value(int(confirm))})), "x");
    // Verbs without a first binding.
    EXPECT_EQ(Str(AsInput(scr::get_verb_gamepad_icon_string, {Value(int(screenshot))})), "_");
    // Esc and screenshot have no row in the default pad table, so the script has to answer "_" for
    // a verb past its end and not just for an empty row.
    EXPECT_EQ(Str(AsInput(scr::get_verb_gamepad_icon_string, {Value(int(esc))})), "_");
    AsInput(scr::input_clear_verb, {Value(int(esc))});
    EXPECT_EQ(Str(AsInput(scr::get_verb_key_string, {Value(int(esc))})), "_");
}

// Each default key as the desktop sends it, through the runner's layer, fires its verb, and the
// verb's key is named.
TEST_F(Controls, EachDefaultKeyFromItsScancodeFiresItsVerbAndIsNamed)
{
    const struct {
        // The slot is the position of the key within the verb's row, used below to name exactly
        // the key that was pressed.
        int scancode, verb, slot;
        std::string name;
    } cases[] = {
        {SDL_SCANCODE_UP, up, 0, Localized("keyboard_up")},
        {SDL_SCANCODE_W, up, 1, "w"},
        {SDL_SCANCODE_DOWN, down, 0, Localized("keyboard_down")},
        {SDL_SCANCODE_S, hard_drop, 1, "s"},
        {SDL_SCANCODE_LEFT, move_left, 0, Localized("keyboard_left")},
        {SDL_SCANCODE_A, left, 1, "a"},
        {SDL_SCANCODE_RIGHT, right, 0, Localized("keyboard_right")},
        {SDL_SCANCODE_D, move_right, 1, "d"},
        {SDL_SCANCODE_X, spin_right, 0, "x"},
        {SDL_SCANCODE_K, confirm, 1, "k"},
        {SDL_SCANCODE_Z, cancel, 0, "z"},
        {SDL_SCANCODE_J, spin_left, 1, "j"},
        {SDL_SCANCODE_ESCAPE, esc, 0, Localized("keyboard_esc")},
        {SDL_SCANCODE_TAB, pause, 1, Localized("keyboard_tab")},
        {SDL_SCANCODE_F12, screenshot, 0, "F12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sends a scancode and not a key code, so the runner's own translation is part of what is
        // tested. Down skips that step.
        s_game->ScancodeDownAt(s_game->Frame(), c.scancode);
        Frames(1);
        EXPECT_EQ(Of(c.verb).pressed, 1);
        EXPECT_EQ(KeyName(Keys(c.verb).at(c.slot)), c.name);
        s_game->ScancodeUpAt(s_game->Frame(), c.scancode);
        Frames(1);
        EXPECT_EQ(Of(c.verb).released, 1);
    }
    EXPECT_EQ(Localized("keyboard_up"), "Up");
}

// ---- rumble ---------------------------------------------------------------------------------------

void Rumble(double left, double right, double time, double fade = 0)
{
    // The fade is the strength lost per second: an entry of 1 with a fade of 0.5 stands at 0.5
    // after one second and at 0 after two, even if its time runs on.
    AsInput(scr::set_rumble, {Value(left), Value(right), Value(time), Value(fade)});
}
int QueueSize() { return kvl::Int(Harness::Call("ds_list_size", {kvl::Get(In(), var::rumble)})); }
// Frames in which pad p held the right (or left) motor at `speed`, since the history was cleared.
int FramesAt(int p, double speed, bool rightMotor = true)
{
    int n = 0;
    for (const Motors& m : s_history[p]) n += std::fabs((rightMotor ? m.right : m.left) - speed) < 0.001;
    return n;
}

TEST_F(Controls, AHitRumblesTheRightMotorForATenthOfASecond)
{
    AdoptPad();
    s_history[1].clear();
    Rumble(0, 0.5, 0.1);
    Frames(12);
    // A tenth of a second is six frames at sixty a second. The left motor, asked for 0, reads 0 in
    // all twelve.
    EXPECT_EQ(FramesAt(1, 0.5), 6);
    EXPECT_EQ(FramesAt(1, 0, false), 12);
    EXPECT_EQ(s_motors[1].right, 0);
    EXPECT_EQ(QueueSize(), 0);
}

TEST_F(Controls, TheStrongestEntryOfEachMotorIsSentClamped)
{
    AdoptPad();
    Rumble(0.3, 0.3, 2);
    Rumble(0.8, 0.1, 2);
    Frames(3);
    // Each motor takes its own maximum over the queue: the left 0.8 comes from the second entry
    // and the right 0.3 from the first.
    EXPECT_NEAR(s_motors[1].left, 0.8, 0.001);
    EXPECT_NEAR(s_motors[1].right, 0.3, 0.001);
    Harness::Call("ds_list_clear", {kvl::Get(In(), var::rumble)});
    Rumble(1.5, 0, 1);
    Frames(3);
    // The limit of 1 is applied when the speed is sent. The queued entry still holds 1.5, as the
    // next check reads.
    EXPECT_NEAR(s_motors[1].left, 1, 0.001);
    EXPECT_EQ(kvl::Real(kvl::Slot(Harness::Call("ds_list_find_value", {kvl::Get(In(), var::rumble), Value(0)}), 0)),
              1.5);
    // An entry shorter than a frame counts once, whole, and is gone.
    Harness::Call("ds_list_clear", {kvl::Get(In(), var::rumble)});
    // Lets the motors fall back to zero before the history is cleared, so that the count below
    // starts from rest.
    Frames(2);
    s_history[1].clear();
    Rumble(0.7, 0.7, 0.01);
    Frames(4);
    EXPECT_EQ(FramesAt(1, 0.7), 1);
    EXPECT_EQ(QueueSize(), 0);
}

TEST_F(Controls, AFadingEntryReachesZeroBeforeItExpires)
{
    AdoptPad();
    s_history[1].clear();
    Rumble(1, 1, 4, 0.5);
    Frames(250);
    // Frames returns early when a step fails, so the size has to be proved before the fixed
    // indices below are used.
    ASSERT_GE(s_history[1].size(), 250u);
    EXPECT_NEAR(s_history[1][1].left, 1, 0.001) << "at full strength in its first step";
    for (size_t i = 2; i < s_history[1].size(); ++i)
        EXPECT_LE(s_history[1][i].left, s_history[1][i - 1].left) << "frame " << i;
    // Index 1 is the first step at full strength, so index 61 is sixty steps later: 1 - 0.5 * 1 s
    // = 0.5. Index 125 is 124 steps later, about 2.07 s, where the fade has passed zero.
    EXPECT_NEAR(s_history[1][61].right, 0.5, 0.01) << "half after a second";
    EXPECT_EQ(s_history[1][125].right, 0) << "nothing after two seconds";
    EXPECT_EQ(QueueSize(), 0) << "expired after four";
}

TEST_F(Controls, RumbleOffEmptiesTheQueueAndStopsThePad)
{
    AdoptPad();
    Rumble(0.9, 0.9, 5);
    Frames(3);
    EXPECT_NEAR(s_motors[1].left, 0.9, 0.001);
    // The entry had five seconds to run, so an empty queue after two frames comes from the setting
    // and not from the time.
    kvl::Set(GameObj(), var::user_settings, kvl::Bool(false), 13);
    Frames(2);
    EXPECT_EQ(QueueSize(), 0);
    EXPECT_EQ(s_motors[1].left, 0);
    EXPECT_EQ(s_motors[1].right, 0);
}

TEST_F(Controls, OnlyThePadInUseRumbles)
{
    Pad("attach");
    Frames(1);
    // The prefix goes before each action, so this sends "2.attach" and "2.gp_start" and leaves the
    // first pad connected but not in use.
    AdoptPad("attach", "2.");
    ASSERT_EQ(PadInUse(), 1);
    Rumble(0.6, 0.2, 1);
    Frames(5);
    EXPECT_NEAR(s_motors[2].left, 0.6, 0.001);
    EXPECT_NEAR(s_motors[2].right, 0.2, 0.001);
    EXPECT_EQ(s_nonzeroLines[1], 0);
    EXPECT_EQ(s_motors[1].left, 0);
}

TEST_F(Controls, AMinuteOnTheKeyboardLeavesNoRumbleWaiting)
{
    Pad("attach");
    Frames(1);
    int most = 0;
    for (int second = 0; second < 60; ++second) {
        if (second < 50) Rumble(0, 0.5, 0.1);
        // A six-second entry every ten seconds, the last at second 50, so it ends at 56 and the
        // queue has time to run empty. The short hits stop after second 49.
        if (second % 10 == 0) Rumble(0.3, 0.3, 6, 0.3);
        Frames(60);
        most = std::max(most, QueueSize());
    }
    // Entries have to age even while no pad is in use. If they waited for one, the queue would
    // hold dozens by the end of the minute.
    EXPECT_LE(most, 2);
    EXPECT_EQ(QueueSize(), 0);
    EXPECT_EQ(s_nonzeroLines[1], 0) << "no pad in use, nothing sent";
    // A pad taken up now does not play what is past.
    AdoptPad("attach");
    Frames(3);
    EXPECT_EQ(s_nonzeroLines[1], 0);
}

// ---- pictures -----------------------------------------------------------------------------------

constexpr int kTolerance = 8;

// The bottom band of the frame, where the prompts stand.
game_harness::Picture PromptLine(const game_harness::Picture& frame)
{
    game_harness::Picture band;
    // Integer division rounds down, so the band is never thinner than a sixth of the frame. For a
    // height of 480 it begins at row 400 and has 80 rows.
    const int top = frame.height * 5 / 6;
    band.width = frame.width;
    band.height = frame.height - top;
    // Four bytes per pixel, rows from the top. The widening to ptrdiff_t comes first, so the
    // product is not worked out in int.
    band.rgba.assign(frame.rgba.begin() + ptrdiff_t(top) * frame.width * 4, frame.rgba.end());
    return band;
}

// The player-select page's prompt line names keys on the keyboard and shows the icons of the pad
// in use, by its family.
TEST_F(Controls, ThePromptLineShowsTheControlsInUse)
{
    const Value profiles =
        Harness::Call("ds_map_find_value", {kvl::Get(GameObj(), var::profile_map), Value("player_list")});
    // The list is emptied and given one fixed name, so the page looks the same whatever profiles
    // were there. The menus are refreshed because they are built from this list.
    Harness::Call("ds_list_clear", {profiles});
    Harness::Call("ds_list_add", {profiles, Value("Ann")});
    AsMenu(scr::refresh_profile_menus);
    kvl::Set(kvl::Object(obj::menu_obj), var::page, Value(3));
    const struct {
        const char* name;
        const char* attach;  // null: the keyboard
        double mode;
    } cases[] = {{"controls_prompt_keyboard", nullptr, 0},
                 {"controls_prompt_family1", "attach:045e:028e", 1},
                 {"controls_prompt_family2", "attach:054c:05c4", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.attach) AdoptPad(c.attach);
        ASSERT_EQ(Mode(), c.mode);
        Frames(2);
        std::string report;
        EXPECT_TRUE(game_harness::MatchesScreen(PromptLine(Harness::Screenshot()), c.name, kTolerance,
                                                ::testing::TempDir(), &report))
            << report;
        Pad("detach");
        Frames(1);
        // Detaching alone leaves the pad adopted, as
        // ADisconnectedPadLeavesNoVerbHeldAndStaysAdopted shows, so the mode and the pad number
        // are set back by hand for the next case.
        kvl::Set(In(), var::mode, Value(0LL));
        kvl::Set(In(), var::gamepad_num, Value(-1));
    }
    Harness::Call("ds_list_clear", {profiles});
    AsMenu(scr::refresh_profile_menus);
    kvl::Set(kvl::Object(obj::menu_obj), var::page, Value(0));
}

}  // namespace
