// labels: input
// The keyboard and mouse built-ins over the input state, and the input recorder: a recorded
// session played back gives the same input every step and the same random numbers.
#include <vector>

#include <zlib.h>

#include "runner/builtins/input_sink.h"
#include "runner/builtins/interaction_builtins.h"
#include "runner/core/random.h"
#include "runner/platform/input.h"
#include "runner/platform/input_view.h"
#include "tests/builtins/builtin_call.h"

namespace {

class Interaction : public BuiltinCall {
protected:
    static void SetUpTestSuite()
    {
        static bool registered = false;
        if (!registered) InitInteractionFunctions();
        registered = true;
    }
    void SetUp() override
    {
        BuiltinCall::SetUp();
        IO_Init();
        View_ClearKeys();
        g_DoMouseButton_Last = 0;
        g_pInputSink->Reset();
    }
    void TearDown() override
    {
        g_pfnInputRecorderStep = nullptr;
        IO_Quit();
        BuiltinCall::TearDown();
    }
};

TEST_F(Interaction, KeyboardChecksFollowTheStep)
{
    struct Case {
        const char* name;
        int key;
        double idle, held, pressedHeld;  // keyboard_check with nothing held, with A held; the pressed form
    } cases[] = {
        {"vk_nokey", 0, 1, 0, 0}, {"vk_anykey", 1, 0, 1, 1}, {"A", 65, 0, 1, 1},
        {"B", 66, 0, 0, 0},       {"300", 300, 0, 0, 0},     {"-5", -5, 0, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Num("keyboard_check", {c.key}), c.idle) << c.name;
    EXPECT_EQ(Num("keyboard_key_press", {300}), 0);  // harmless, and nothing is held after it
    Num("keyboard_key_press", {65});
    IO_Start_Step();
    EXPECT_STREQ(IO_String_Get(), "");  // scripted presses type nothing
    for (const Case& c : cases) {
        EXPECT_EQ(Num("keyboard_check", {c.key}), c.held) << c.name;
        EXPECT_EQ(VXKVL_keyboard_check(c.key), c.held != 0) << c.name;
        EXPECT_EQ(Num("keyboard_check_pressed", {c.key}), c.pressedHeld) << c.name;
    }
    IO_Start_Step();
    EXPECT_EQ(Num("keyboard_check_pressed", {1}), 0);
    EXPECT_EQ(Num("keyboard_check", {65}), 1);
    Num("keyboard_key_release", {65});
    IO_Start_Step();
    EXPECT_EQ(Num("keyboard_check_released", {65}), 1);
    EXPECT_EQ(Num("keyboard_check", {65}), 0);
    EXPECT_FALSE(VXKVL_keyboard_check_direct(65));
}

TEST_F(Interaction, KeyboardMapAndClear)
{
    Num("keyboard_set_map", {65, 66});
    EXPECT_EQ(Num("keyboard_get_map", {65}), 66);
    EXPECT_EQ(Num("keyboard_get_map", {400}), 400);
    Num("keyboard_key_press", {65});
    IO_Start_Step();
    EXPECT_EQ(Num("keyboard_check", {66}), 1);
    Num("keyboard_clear", {66});
    EXPECT_EQ(Num("keyboard_check", {66}), 0);
    Num("keyboard_unset_map", {});
    EXPECT_EQ(Num("keyboard_get_map", {65}), 65);
}

TEST_F(Interaction, MouseButtonChecks)
{
    View_MouseButton(5, true);
    IO_Start_Step();
    EXPECT_EQ(Num("mouse_check_button", {-1}), 1);
    EXPECT_EQ(Num("mouse_check_button", {0}), 0);
    EXPECT_EQ(Num("mouse_check_button", {5}), 1);
    EXPECT_EQ(Num("mouse_check_button", {6}), 0);
    EXPECT_EQ(Num("mouse_check_button_pressed", {5}), 1);
    IO_ButtonDown[1][0] = true;
    Num("mouse_clear", {-1});
    EXPECT_EQ(Num("mouse_check_button", {-1}), 0);
    EXPECT_EQ(Num("mouse_check_button", {0}), 1);
    EXPECT_TRUE(IO_Button_Down(1, 1));  // another device keeps its buttons
    IO_ButtonDown[1][0] = false;
    View_Wheel(-1);
    IO_Start_Step();
    EXPECT_EQ(Num("mouse_wheel_down", {}), 1);
    EXPECT_EQ(Num("mouse_wheel_up", {}), 0);
}

struct StepState {
    std::vector<int> words;
    uint32_t random;
    bool operator==(const StepState& o) const { return words == o.words && random == o.random; }
};

StepState Snapshot()
{
    StepState s;
    s.words = {g_MousePosX[0], g_MousePosY[0],  IO_CurrentButton[0], IO_LastButton[0],
               IO_WheelUp[0],  IO_WheelDown[0], IO_CurrentKey,       IO_LastKey};
    for (int b = 0; b < IO_MOUSE_BUTTONS; ++b)
        for (bool v : {IO_ButtonDown[0][b], IO_ButtonPressed[0][b], IO_ButtonReleased[0][b]}) s.words.push_back(v);
    for (int k = 0; k < IO_KEY_COUNT; ++k)
        for (bool v : {IO_KeyDown[k], IO_KeyPressed[k], IO_KeyReleased[k]}) s.words.push_back(v);
    s.random = VXRandom();
    return s;
}

// Live input of step i: a walk of keys, buttons, wheel and pointer.
void Feed(int i)
{
    if (i % 3 == 0) View_KeyDown(37 + i % 4, false);
    if (i % 3 == 2) View_KeyUp(37 + (i - 2) % 4);
    View_MouseButton(1 + i % 5, i % 2 == 0);
    View_Wheel(i % 4 == 1 ? 1 : 0);
    g_MouseX = 10 * i;
    g_MouseY = 200 - i;
}

TEST_F(Interaction, PlaybackGivesTheRecordedStateAndRandomNumbers)
{
    g_pfnInputRecorderStep = InputSink_Step;
    InitRandom(1234);
    VXRandom();
    g_pInputSink->StartRecording(kRecordMouse0 | kRecordKeyboard);
    const int steps = 12;
    std::vector<StepState> recorded;
    for (int i = 0; i < steps; ++i) {
        Feed(i);
        IO_Start_Step();
        recorded.push_back(Snapshot());
    }
    std::vector<uint8_t> file;
    ASSERT_TRUE(g_pInputSink->PackRecording(&file));
    g_pInputSink->StopRecording();

    IO_Clear();
    View_ClearKeys();
    InitRandom(99);  // loading puts the recorded generator back
    g_pInputSink->Reset();
    ASSERT_TRUE(g_pInputSink->LoadPlaybackData(file.data(), file.size()));
    EXPECT_EQ(g_pInputSink->FrameCount(), steps);
    g_pInputSink->StartPlayback();
    for (int i = 0; i < steps; ++i) {
        View_KeyDown(90, false);  // live input the recording overrides
        IO_Start_Step();
        EXPECT_EQ(Snapshot(), recorded[i]) << "step " << i;
    }
    IO_Start_Step();
    EXPECT_FALSE(g_pInputSink->Playing());
    EXPECT_TRUE(IO_Key_Down(90));  // the live input stays once the recording has run out
}

TEST_F(Interaction, KeyboardOnlyRecordingLeavesTheMouseLive)
{
    g_pfnInputRecorderStep = InputSink_Step;
    g_pInputSink->StartRecording(kRecordKeyboard);
    View_KeyDown(65, false);
    View_MouseButton(1, true);
    IO_Start_Step();
    IO_Start_Step();
    std::vector<uint8_t> file;
    ASSERT_TRUE(g_pInputSink->PackRecording(&file));
    g_pInputSink->Reset();
    View_ClearKeys();
    ASSERT_TRUE(g_pInputSink->LoadPlaybackData(file.data(), file.size()));
    g_pInputSink->StartPlayback();
    View_MouseButton(2, true);
    IO_Start_Step();
    EXPECT_TRUE(IO_Key_Down(65));
    EXPECT_TRUE(IO_Button_Down(2, 0));
    EXPECT_FALSE(IO_Button_Down(1, 0));
}

TEST_F(Interaction, ForeignVersionIsRefusedAndLeavesTheGenerator)
{
    g_pInputSink->StartRecording(kRecordKeyboard);
    g_pInputSink->RecordFrame();
    // Patch the version inside the raw recording, then pack it.
    auto* raw = const_cast<std::vector<uint8_t>*>(g_pInputSink->RecordBuffer());
    ASSERT_NE(raw, nullptr);
    (*raw)[0] = uint8_t(20816 & 0xFF);
    std::vector<uint8_t> file;
    ASSERT_TRUE(g_pInputSink->PackRecording(&file));
    g_pInputSink->Reset();
    InitRandom(55);
    uint32_t expect[16];
    for (int i = 0; i < 16; ++i) expect[i] = Random_State()[i];
    EXPECT_FALSE(g_pInputSink->LoadPlaybackData(file.data(), file.size()));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Random_State()[i], expect[i]);
    const uint8_t junk[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(g_pInputSink->LoadPlaybackData(junk, sizeof junk));
}

// A recording holds the frames its header counts and no more: one that would inflate beyond them
// (a small file of a huge zero run) is refused before its buffer grows past that.
TEST_F(Interaction, PlaybackLargerThanItsHeaderIsRefused)
{
    g_pInputSink->StartRecording(kRecordKeyboard);
    g_pInputSink->RecordFrame();
    g_pInputSink->RecordFrame();
    std::vector<uint8_t> exact;
    ASSERT_TRUE(g_pInputSink->PackRecording(&exact));
    const std::vector<uint8_t> raw = *g_pInputSink->RecordBuffer();
    g_pInputSink->StopRecording();
    const struct {
        const char* name;
        size_t extra;  // bytes after the recorded frames
        bool loads;
    } cases[] = {{"as recorded", 0, true}, {"one byte more", 1, false}, {"64 MiB of zeros more", 64u << 20, false}};
    for (const auto& c : cases) {
        std::vector<uint8_t> body = raw;
        body.resize(body.size() + c.extra, 0);
        uLongf size = compressBound(uLong(body.size()));
        std::vector<uint8_t> file(size);
        ASSERT_EQ(compress2(file.data(), &size, body.data(), uLong(body.size()), Z_BEST_COMPRESSION), Z_OK);
        file.resize(size);
        g_pInputSink->Reset();
        // The header still counts two frames: the writer fills the count in as it packs.
        EXPECT_EQ(g_pInputSink->LoadPlaybackData(file.data(), file.size()), c.loads) << c.name;
    }
    g_pInputSink->Reset();
    EXPECT_TRUE(g_pInputSink->LoadPlaybackData(exact.data(), exact.size()));
    EXPECT_EQ(g_pInputSink->FrameCount(), 2);
}

}  // namespace
