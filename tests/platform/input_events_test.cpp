// labels: input shell
// links: SDL2
// Desktop events through the real SDL host and the shell into the input state: each frame's
// step sees the edges of the events that arrived before it, and the typed text.
#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runner/platform/input.h"
#include "runner/platform/input_view.h"
#include "tests/platform/shell_fixture.h"

namespace {

// Feeds synthetic SDL events through SDL's own queue and compares the input state that results
// with a table, one row per frame. The helpers build single events, and the test pushes a row's
// events during one frame and reads the state in the next, after the shell has had its chance to
// pump them. The input state is global and carries over from row to row, so each row's expected
// values depend on all the rows before it.
SDL_Event Key(Uint32 type, SDL_Scancode sc, bool repeat = false)
{
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = sc;
    return e;
}

// SDL_strlcpy cuts the text to the event's fixed buffer and always terminates it.
SDL_Event Text(const char* t)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, t, sizeof e.text.text);
    return e;
}

SDL_Event Button(Uint32 type, Uint8 b)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = b;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event Wheel(int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    return e;
}

SDL_Event Focus(Uint8 what)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Holds both the expected and the recorded state. Both are filled by position, so reordering the
// fields means changing the table and the push_back in onFrame together.
struct Seen {
    bool down, pressed, released;
    int current, last, button, lastButton;
    bool wheelUp, wheelDown;
    std::string text;
};

struct Frame {
    const char* name;
    std::vector<SDL_Event> events;  // arrive before this frame's step
    int key;  // the key whose state is checked
    Seen want;
};

}  // namespace

TEST(InputEvents, SdlEventsGiveTheEdgesAndTextOfEachStep)
{
    const int A = 65;
    // Some rows worth tracing: B tapped within one step is both pressed and released yet not down,
    // and the last key is 8 because backspace went down after it; the text goes from "a" to "ab"
    // and back. Losing focus drops shift without a released edge, and the last key stays 160. When
    // middle goes up, the current button falls back to 2, still held, and the last becomes 3.
    std::vector<Frame> frames = {
        {"A goes down and types a",
         {Key(SDL_KEYDOWN, SDL_SCANCODE_A), Text("a")},
         A,
         {true, true, false, A, A, 0, 0, false, false, "a"}},
        {"A repeats: held, no edge, no new letter",
         {Key(SDL_KEYDOWN, SDL_SCANCODE_A, true), Text("a")},
         A,
         {true, false, false, A, A, 0, 0, false, false, "a"}},
        {"A goes up", {Key(SDL_KEYUP, SDL_SCANCODE_A)}, A, {false, false, true, 0, A, 0, 0, false, false, "a"}},
        {"B tapped between two steps, backspace erases",
         {Key(SDL_KEYDOWN, SDL_SCANCODE_B), Text("b"), Key(SDL_KEYUP, SDL_SCANCODE_B),
          Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE), Key(SDL_KEYUP, SDL_SCANCODE_BACKSPACE)},
         66,
         {false, true, true, 0, 8, 0, 0, false, false, "a"}},
        {"left shift holds both shift codes",
         {Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT)},
         16,
         {true, true, false, 160, 160, 0, 0, false, false, "a"}},
        {"focus lost lets the shift go; right and middle buttons; the wheel both ways",
         {Focus(SDL_WINDOWEVENT_FOCUS_LOST), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT),
          Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), Wheel(1), Wheel(-1)},
         16,
         {false, false, false, 0, 160, 3, 0, true, false, "a"}},
        {"middle up leaves right",
         {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE), Focus(SDL_WINDOWEVENT_FOCUS_GAINED)},
         16,
         {false, false, false, 0, 160, 2, 3, false, false, "a"}},
    };

    std::unique_ptr<IShellHost> host = ShellHost_CreateSdl();
    // Pushing events needs SDL's queue running, so a failed start ends the test here.
    ASSERT_TRUE(host->Start(true));
    IO_Init();
    View_ClearKeys();
    // The fake host only serves the runner; the shell below runs on the real SDL host.
    FakeShellHost clock;
    FakeRunner runner(clock);
    runner.width = 32;
    runner.height = 32;
    // One frame more than there are rows, as the first one checks nothing: 7 rows take 8 frames.
    runner.framesToRun = int(frames.size()) + 1;
    size_t next = 0;
    std::vector<Seen> seen;
    // Each event is copied because SDL_PushEvent takes a non-const pointer; SDL copies it again
    // into the queue, so the local may go away.
    auto push = [&](size_t i) {
        for (SDL_Event e : frames[i].events) SDL_PushEvent(&e);
    };
    runner.onFrame = [&] {
        // The first frame only queues the events of the first checked step.
        if (next > 0) {
            // Must come before the reads, since it turns what arrived since the last step into
            // this step's edges.
            IO_Start_Step();
            int k = frames[next - 1].key;
            seen.push_back({IO_Key_Down(k), IO_Key_Pressed(k), IO_Key_Released(k), IO_Key_Current_Get(),
                            IO_Key_Last_Get(), IO_Button_Current_Get(0), IO_Button_Last_Get(0), IO_Wheel_Up(0),
                            IO_Wheel_Down(0), IO_String_Get()});
        }
        // Pushed after the reads, so these events belong to the next frame's check. On the final
        // frame nothing is left to push.
        if (next < frames.size()) push(next);
        ++next;
    };
    {
        // The scope ends the shell before the host it refers to is stopped.
        RunnerShell shell(*host, runner, true);
        EXPECT_EQ(shell.Run(), 0);
    }
    host->Stop();
    // Stops on a mismatch, because the loop indexes seen by the row number.
    ASSERT_EQ(seen.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        const Seen& w = frames[i].want;
        const Seen& s = seen[i];
        SCOPED_TRACE(frames[i].name);
        EXPECT_EQ(s.down, w.down);
        EXPECT_EQ(s.pressed, w.pressed);
        EXPECT_EQ(s.released, w.released);
        EXPECT_EQ(s.current, w.current);
        EXPECT_EQ(s.last, w.last);
        EXPECT_EQ(s.button, w.button);
        EXPECT_EQ(s.lastButton, w.lastButton);
        EXPECT_EQ(s.wheelUp, w.wheelUp);
        EXPECT_EQ(s.wheelDown, w.wheelDown);
        EXPECT_EQ(s.text, w.text);
    }
    IO_Quit();
}
