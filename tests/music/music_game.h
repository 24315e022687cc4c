#pragma once
// The music test game (game/music_game.json) run in this process by the game harness on the pull
// device: packs written into its folder by the test, scripts run with the audio controller as
// self as the game's code runs them, the controller's variables by id, its error log, and what
// the device mixed, searched for tones.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runner/audio/audio_device_pull.h"
#include "tests/game/game_harness.h"
#include "tests/music/music_tones.h"
#include "tests/support/tree_path.h"

namespace music_test {

using kvl::Value;

constexpr double kFrame = 1.0 / 60;
constexpr int kRate = 48000;
constexpr int kFramesPerStep = kRate / 60;

inline bool IsUndefined(const Value& v) { return KIND_RValue(&v) == VALUE_UNDEFINED; }

inline std::string GameDir() { return VX_MUSIC_GAME_DIR; }

// Packs: a name, its data.json text, and the tones (built beside the game) it holds under which
// file names.
struct Pack {
    std::string name;
    std::string json;
    std::vector<std::pair<std::string, std::string>> files;  // file name in the pack, tone
};

// A loop record of a pack's data.json.
inline std::string LoopJson(const std::string& name, const std::string& audio, double bpm, double length,
                            const std::string& next)
{
    return "\"" + name + "\": {\"audio\": \"" + audio + "\", \"bpm\": " + std::to_string(bpm) +
           ", \"length\": " + std::to_string(length) + ", \"next\": \"" + next + "\"}";
}

// A song of these loops, with the group families a pack must have (empty), after `extra`.
inline std::string SongJson(const std::vector<std::string>& loops, const std::string& extra = "")
{
    std::string s = "{" + extra + "\"loops\": {";
    for (size_t i = 0; i < loops.size(); ++i) s += (i ? ", " : "") + loops[i];
    return s +
           "}, \"progressions\": {}, \"drop_groups\": {}, \"move_groups\": {}, \"clear_groups\": {}, "
           "\"combo_groups\": {}}";
}

class MusicGame {
public:
    // Starts the game on the pull device; what the device mixes each step is kept.
    bool Start()
    {
        m_game.PlayAudio();
        if (!m_game.Start()) return false;
        m_mixStart = FramesMixed();
        m_audio = kvl::Int(kvl::Get(kvl::Object(obj::audio_obj), var::id));
        return true;
    }
    ~MusicGame()
    {
        for (const std::string& dir : m_packDirs) std::filesystem::remove_all(dir);
    }

    game_harness::Harness& Harness() { return m_game; }
    int64_t FramesMixed() const { return Audio_PullDevice() ? Audio_PullDevice()->m_framesMixed : -1; }

    // Where AddPack writes packs: the game's music folder unless a test names another (its save
    // folder's, say), ending in "/".
    void SetPackFolder(const std::string& folder) { m_packFolder = folder; }

    // A pack written into the game's music folder and put at the end of a track list; the name is
    // made this process's own, so tests running side by side never share a folder.
    std::string AddPack(const Pack& p, const char* list = "standard")
    {
        const std::string name = p.name + "_" + std::to_string(getpid());
        const std::string dir = (m_packFolder.empty() ? GameDir() + "/data/music/" : m_packFolder) + name;
        std::filesystem::create_directories(dir);
        m_packDirs.push_back(dir);
        std::ofstream(dir + "/data.json") << p.json;
        for (const auto& [file, tone] : p.files)
            std::filesystem::copy_file(GameDir() + "/tones/" + tone + ".ogg", dir + "/" + file,
                                       std::filesystem::copy_options::overwrite_existing);
        const Value lists = Audio(var::trackmap);
        const Value tracks = Call("ds_map_find_value", {lists, Value(list)});
        m_track[name] = kvl::Int(Call("ds_list_size", {tracks}));
        Call("ds_list_add", {tracks, Value(name.c_str())});
        return name;
    }

    // Loads a pack as a game start does: the log emptied, then load_song in the controller.
    std::string Load(const std::string& name, int mode = 0)
    {
        SetGame(var::game_mode, Value(mode));
        SetAudio(var::track, Value(m_track.at(name)));
        Call("ds_list_clear", {Audio(var::error_log)});
        return Run(scr::load_song);
    }

    // A script run with the audio controller as self; its error's message, or "".
    std::string Run(int script, std::initializer_list<Value> args = {})
    {
        CInstance* self = nullptr;
        CInstance* other = nullptr;
        try {
            for (kvl::With w(self, other, obj::audio_obj); w.Next();) m_last = kvl::Script(self, other, script, args);
        } catch (const VXKVLException& e) {
            return std::string("error: ") + e.what();
        }
        return "";
    }
    const Value& Last() const { return m_last; }

    Value Audio(int v) const { return kvl::Get(kvl::Instance(m_audio), v); }
    void SetAudio(int v, const Value& value) { kvl::Set(kvl::Instance(m_audio), v, value); }
    double AudioReal(int v) const { return kvl::Real(Audio(v)); }
    std::string AudioText(int v) const
    {
        const Value x = Audio(v);
        return kvl::Text(x) ? kvl::Text(x) : "<" + std::to_string(KIND_RValue(&x)) + ">";
    }
    static void SetGame(int v, const Value& value) { kvl::Set(kvl::Object(obj::game_obj), v, value); }
    static Value Call(const char* name, std::initializer_list<Value> args)
    {
        return game_harness::Harness::Call(name, args);
    }

    // Frames run, each one's mix kept (its left channel); false once the game has stopped (a
    // script error ends it).
    bool Step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            if (!m_game.Step()) return false;
            if (ALCdevice_pull* pull = Audio_PullDevice())
                for (size_t k = 0; k < pull->m_last.size(); k += 2) m_mix.push_back(pull->m_last[k]);
        }
        return true;
    }

    std::vector<std::string> Log() const
    {
        std::vector<std::string> out;
        const Value log = Audio(var::error_log);
        const int n = kvl::Int(Call("ds_list_size", {log}));
        for (int i = 0; i < n; ++i) out.push_back(kvl::Text(Call("ds_list_find_value", {log, Value(i)})));
        return out;
    }

    // The song's streams by file name (and "end").
    std::map<std::string, int> Streams() const
    {
        std::map<std::string, int> out;
        const Value map = Audio(var::audio_stream);
        const int n = kvl::Int(Call("ds_map_size", {map}));
        Value key = Call("ds_map_find_first", {map});
        for (int i = 0; i < n; ++i) {
            out[kvl::Text(key)] = kvl::Int(Call("ds_map_find_value", {map, key}));
            key = Call("ds_map_find_next", {map, key});
        }
        return out;
    }

    // The song started as the intro pause's end starts it.
    std::string Play() { return Run(scr::audio_gameplay_start); }
    void SetState(int s) { SetAudio(var::state, Value(s)); }

    // The left channel of every frame mixed since the start, from its first step on.
    const std::vector<float>& Mix() const { return m_mix; }
    // Samples mixed before the first kept one (the frames of the start-up).
    int64_t MixStart() const { return m_mixStart; }

private:
    game_harness::Harness m_game;
    int m_audio = -1;
    std::vector<float> m_mix;
    int64_t m_mixStart = 0;
    std::vector<std::string> m_packDirs;
    std::string m_packFolder;
    std::map<std::string, int> m_track;
    Value m_last;
};

using music_tones::Rms;
using music_tones::ToneAmplitude;
using music_tones::ToneOnset;

}  // namespace music_test
