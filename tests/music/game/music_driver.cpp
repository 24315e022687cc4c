// The music tests' driver, standing in for the game controller: the settings (the sound test on),
// the game mode and the frame time the music reads of it, a frame time the test may pin, the
// audio controller created as the game's start-up creates it, the sound test run each step while
// the test asks for it, as the falling-piece state runs it, and `trace` as the game writes it.
// The particle bursts are recorders: each call leaves a line in the global `burst_log`. For the
// import run on a display the driver also opens the import's dialog every 20 steps and has
// xdotool answer it (VX_PACKS_IMPORTS), saying the track lists at each start. The board, the
// end-of-game banner, the menu controller and the bloom are bare stand-ins the tests give values.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"
#include "tests/support/xdotool_shell.h"

namespace {

constexpr int kSettingSlots = 17;
constexpr int kSoundTestSlot = 12;
constexpr int kImportEvery = 20;

void Say(CInstance* self, CInstance* other, const std::string& line)
{
    kvl::Call(self, other, fn::show_debug_message, {kvl::Value(("packs: " + line).c_str())});
}

std::string Joined(CInstance* self, CInstance* other, const char* mode)
{
    const kvl::Value list = kvl::Call(self, other, fn::ds_map_find_value,
                                      {kvl::Get(kvl::Object(obj::audio_obj), var::trackmap), kvl::Value(mode)});
    std::string out;
    for (int i = 0, n = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {list})); i < n; ++i) {
        const kvl::Value v = kvl::Call(self, other, fn::ds_list_find_value, {list, kvl::Value(i)});
        out += std::string(i ? "," : "") + (kvl::Text(v) ? kvl::Text(v) : "?");
    }
    return out;
}

// VX_PACKS_IMPORTS, for the import run on a display: the answers to the open dialog, one import
// every 20 steps, a path to type or "-" to cancel, separated by "|". An import done is marked by
// a file in the save folder, so that each start after a restart goes on with the next.
std::vector<std::string> Answers()
{
    std::vector<std::string> out;
    const char* env = std::getenv("VX_PACKS_IMPORTS");
    if (!env) return out;
    std::string s = env;
    for (size_t start = 0;;) {
        const size_t bar = s.find('|', start);
        out.push_back(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) return out;
        start = bar + 1;
    }
}

// Keys for the open dialog, sent from the background once its window is shown (a window found by
// its name before it is mapped refuses the focus, and the keys were lost); xdotool is not this
// build's program, so the sanitizer runtime stays out of it. On a loaded machine keys sent just as
// the dialog takes the focus can still be lost, and the dialog would wait for ever: while it stays
// open the answer is sent again, a bounded number of times, over a field emptied first.
void Answer(const std::string& answer)
{
    // What a lost try may have typed is taken back first (far more backspaces than any answer's
    // characters).
    const std::string keys =
        answer == "-" ? "xdotool key Escape"
                      : "{ [ $try = 1 ] || xdotool key --delay 2 $(printf 'BackSpace %.0s' $(seq 200)); } && "
                        "xdotool type --delay 20 '" +
                            answer + "' && xdotool key Return";
    const std::string stillShown = "xdotool search --onlyvisible --name '^Open' 2>/dev/null | grep -qx \"$w\"";
    const std::string command =
        "(export ASAN_OPTIONS=detect_leaks=0; unset LD_PRELOAD; " + test_xdo::FindShown("^Open") +
        " && for try in 1 2 3 4 5 6 7 8; do xdotool windowfocus --sync $w; sleep 0.6; " + keys +
        "; for i in $(seq 100); do " + stillShown + " || exit 0; sleep 0.1; done; done) >/dev/null 2>&1 &";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "xdotool could not start\n");
}

void ImportStep(CInstance* self, CInstance* other)
{
    const std::vector<std::string> answers = Answers();
    if (answers.empty()) return;
    const kvl::Target me = kvl::Self(self);
    const int step = kvl::Int(kvl::Get(me, var::driver_steps)) + 1;
    kvl::Set(me, var::driver_steps, kvl::Value(step));
    if (step == 1)
        Say(self, other, "lists " + Joined(self, other, "standard") + " rush " + Joined(self, other, "rush"));
    if (step % kImportEvery != 0) return;
    for (size_t k = 0; k < answers.size(); ++k) {
        kvl::Value marker = kvl::Get(kvl::Global(), var::working_directory);
        marker += ("import_" + std::to_string(k) + ".done").c_str();
        if (kvl::Truthy(kvl::Call(self, other, fn::file_exists, {marker}))) continue;
        kvl::Script(self, other, scr::save_file_buffer, {marker, kvl::Value("")});
        Say(self, other, "import " + std::to_string(k));
        Answer(answers[k]);
        kvl::Script(self, other, scr::import_soundpack);
        Say(self, other, "import " + std::to_string(k) + " returned");
        return;
    }
    Say(self, other, "done");
    kvl::Call(self, other, fn::game_end);
}

}  // namespace

KVL_EVENT(game_obj, Create, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    kvl::Value settings = kvl::Call(self, other, fn::NewKVLArray);
    for (int i = 0; i < kSettingSlots; ++i) kvl::SetSlot(settings, i, kvl::Value(i == kSoundTestSlot ? 1 : 0), self);
    kvl::Set(me, var::user_settings, settings);
    kvl::Set(me, var::game_mode, kvl::Value(0));
    kvl::Set(me, var::delta_t, kvl::Value(1.0 / 60));
    kvl::Set(me, var::fixed_delta_t, kvl::Value(-1));
    kvl::Set(me, var::driver_soundtest, kvl::Bool(false));
    kvl::Set(me, var::driver_steps, kvl::Value(0));
    kvl::Set(kvl::Global(), var::burst_log, kvl::Call(self, other, fn::ds_list_create));
    kvl::Call(self, other, fn::instance_create_layer,
              {kvl::Value(0), kvl::Value(0), kvl::Value("Instances"), kvl::Value(int(obj::audio_obj))});
}

// The frame time in seconds, or the one the test pinned for the next frames.
KVL_EVENT(game_obj, Step, 1)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    kvl::Value dt = kvl::Get(me, var::delta_time);
    dt /= kvl::Value(1000000.0);
    if (kvl::Real(kvl::Get(me, var::fixed_delta_t)) >= 0) dt = kvl::Get(me, var::fixed_delta_t);
    kvl::Set(me, var::delta_t, dt);
}

KVL_EVENT(game_obj, Step, 0)
{
    KVL_FRAME();
    if (kvl::Truthy(kvl::Get(kvl::Self(self), var::driver_soundtest))) kvl::Script(self, other, scr::perform_soundtest);
    ImportStep(self, other);
}

namespace {

void RecordBurst(CInstance* self, CInstance* other, const char* kind, int argc, RValue** args)
{
    kvl::Value line(kind);
    for (int i = 0; i < argc; ++i) {
        line += " ";
        line += kvl::Call(self, other, fn::string, {*args[i]});
    }
    kvl::Call(self, other, fn::ds_list_add, {kvl::Get(kvl::Global(), var::burst_log), line});
}

}  // namespace

KVL_SCRIPT(clear_particle_burst)
{
    KVL_FRAME();
    RecordBurst(self, other, "clear", argc, args);
    return result;
}

KVL_SCRIPT(combo_particle_burst)
{
    KVL_FRAME();
    RecordBurst(self, other, "combo", argc, args);
    return result;
}

KVL_SCRIPT(trace)
{
    KVL_FRAME();
    kvl::Value line("");
    for (int i = 0; i < argc; ++i) {
        if (i > 0) line += ", ";
        line += kvl::Call(self, other, fn::string, {*args[i]});
    }
    kvl::Call(self, other, fn::show_debug_message, {line});
    return result;
}

KVL_GLOBAL_SCRIPT(music_driver)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::trace, kvl::Method(&kvl_Script_trace, self));
    kvl::Set(kvl::Global(), var::clear_particle_burst, kvl::Method(&kvl_Script_clear_particle_burst, self));
    kvl::Set(kvl::Global(), var::combo_particle_burst, kvl::Method(&kvl_Script_combo_particle_burst, self));
    return result;
}
