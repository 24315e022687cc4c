// Scripted fingers for tests of the whole runner: "step:finger:action:x:y" entries (action d
// down, m move, u up; x and y in drawable pixels) become SDL's own finger events at their step,
// so a test game reads touches that come through the same window events as a real screen's.
#include <cstdio>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/platform/main_window.h"
#include "runner/platform/sdl_library.h"
#include "runner/platform/shell_host.h"
#include "runner/platform/touch_test_script.h"

namespace {

struct STouchStep {
    int step;
    int finger;
    char action;
    int x, y;
};

std::vector<STouchStep> s_script;
int s_step = 0;

void Push(const STouchStep& t)
{
    int w = 1, h = 1;
    if (IShellHost* host = MainWindow_Host()) host->GetDrawableSize(&w, &h);
    if (w <= 0 || h <= 0) w = h = 1;
    SDL_Event e{};
    e.type = t.action == 'd' ? SDL_FINGERDOWN : t.action == 'u' ? SDL_FINGERUP : SDL_FINGERMOTION;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = t.finger;
    // The middle of the pixel, so the window's size times the fraction lands on it again.
    e.tfinger.x = (float(t.x) + 0.5f) / float(w);
    e.tfinger.y = (float(t.y) + 0.5f) / float(h);
    e.tfinger.pressure = t.action == 'u' ? 0.0f : 1.0f;
    if (Sdl().PushEvent(&e) < 0) rel_csol->Output("The test touch could not be queued: %s\n", Sdl().GetError());
}

}  // namespace

void TouchTestScript_Start(const char* script)
{
    s_script.clear();
    s_step = 0;
    if (!script) return;
    std::string text(script);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        STouchStep t{};
        if (std::sscanf(text.substr(at, end - at).c_str(), "%d:%d:%c:%d:%d", &t.step, &t.finger, &t.action, &t.x,
                        &t.y) == 5 &&
            (t.action == 'd' || t.action == 'm' || t.action == 'u'))
            s_script.push_back(t);
        else rel_csol->Output("The test touch script has no entry %s\n", text.substr(at, end - at).c_str());
        at = end + 1;
    }
}

void TouchTestScript_Step()
{
    if (s_script.empty()) return;
    ++s_step;
    for (const STouchStep& t : s_script)
        if (t.step == s_step) Push(t);
}
