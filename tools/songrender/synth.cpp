#include "tools/songrender/synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace songrender {

struct Synth::Impl {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    int sfont = -1;
    std::set<std::pair<int, int>> pinned;  // (bank, program) whose samples stay decoded
};

void QuietSynthLog()
{
    // The library's own log would print a line for many a sample of the font; errors come back
    // through the calls' results.
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
}

Synth::Synth() : impl_(new Impl) {}

Synth::~Synth()
{
    if (impl_->synth) delete_fluid_synth(impl_->synth);
    if (impl_->settings) delete_fluid_settings(impl_->settings);
}

bool Synth::Open(const std::string& soundfont, std::string* error)
{
    impl_->settings = new_fluid_settings();
    if (!impl_->settings) {
        *error = "cannot make the synthesiser's settings";
        return false;
    }
    fluid_settings_setnum(impl_->settings, "synth.sample-rate", kSampleRate);
    fluid_settings_setint(impl_->settings, "synth.polyphony", 256);
    fluid_settings_setint(impl_->settings, "synth.chorus.active", 0);
    fluid_settings_setint(impl_->settings, "synth.reverb.active", 1);
    fluid_settings_setint(impl_->settings, "synth.cpu-cores", 1);
    fluid_settings_setint(impl_->settings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setnum(impl_->settings, "synth.gain", 0.4);
    impl_->synth = new_fluid_synth(impl_->settings);
    if (!impl_->synth) {
        *error = "cannot make the synthesiser";
        return false;
    }
    impl_->sfont = fluid_synth_sfload(impl_->synth, soundfont.c_str(), 1);
    if (impl_->sfont == FLUID_FAILED) {
        *error = "cannot load the SoundFont " + soundfont;
        return false;
    }
    fluid_synth_set_reverb_group_roomsize(impl_->synth, -1, 0.55);
    fluid_synth_set_reverb_group_damp(impl_->synth, -1, 0.4);
    fluid_synth_set_reverb_group_width(impl_->synth, -1, 0.9);
    fluid_synth_set_reverb_group_level(impl_->synth, -1, 0.7);
    return true;
}

Stereo Synth::Render(const Performance& perf, size_t samples)
{
    fluid_synth_t* s = impl_->synth;
    // Sounds off rather than a full reset: a reset would drop the presets' samples, which the
    // compressed font would then decode again for the next performance.
    fluid_synth_all_sounds_off(s, -1);
    for (int ch = 0; ch < 16; ++ch) fluid_synth_cc(s, ch, 121, 0);  // reset controllers
    for (const ChannelSetup& c : perf.channels) {
        // The font's samples are decoded when a preset is first chosen; pinned, they stay decoded
        // when a channel moves on to another preset, instead of being decoded again later.
        std::pair<int, int> preset = c.drums ? std::pair{128, 0} : std::pair{c.bank, c.program};
        if (impl_->pinned.insert(preset).second) fluid_synth_pin_preset(s, impl_->sfont, preset.first, preset.second);
        if (c.drums) {
            fluid_synth_set_channel_type(s, c.channel, CHANNEL_TYPE_DRUM);
            fluid_synth_program_select(s, c.channel, impl_->sfont, 128, 0);
        } else {
            fluid_synth_set_channel_type(s, c.channel, CHANNEL_TYPE_MELODIC);
            fluid_synth_program_select(s, c.channel, impl_->sfont, unsigned(c.bank), unsigned(c.program));
        }
        fluid_synth_cc(s, c.channel, 7, c.volume);
        fluid_synth_cc(s, c.channel, 10, c.pan);
        fluid_synth_cc(s, c.channel, 91, c.reverb);
        fluid_synth_cc(s, c.channel, 93, 0);
    }
    // The reset leaves the reverb's delay lines as they were: a second of silence empties them.
    {
        std::vector<float> scratch(4096 * 2);
        for (int i = 0; i < kSampleRate / 4096 + 1; ++i)
            fluid_synth_write_float(s, 4096, scratch.data(), 0, 2, scratch.data(), 1, 2);
    }

    struct Change {
        size_t at;
        bool on;
        int channel, key, velocity;
    };
    std::vector<Change> changes;
    for (const NoteEvent& n : perf.notes) {
        size_t on = size_t(std::llround(n.start * kSampleRate));
        size_t off = size_t(std::llround((n.start + n.length) * kSampleRate));
        if (off <= on) off = on + 1;
        changes.push_back({on, true, n.channel, n.key, n.velocity});
        changes.push_back({off, false, n.channel, n.key, 0});
    }
    // At one sample, releases before strikes, so that a note struck again sounds again.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Change& a, const Change& b) { return a.at != b.at ? a.at < b.at : (!a.on && b.on); });

    Stereo out;
    out.resize(samples);
    size_t pos = 0;
    size_t next = 0;
    while (pos < samples) {
        while (next < changes.size() && changes[next].at <= pos) {
            const Change& c = changes[next++];
            if (c.on) fluid_synth_noteon(s, c.channel, c.key, c.velocity);
            else fluid_synth_noteoff(s, c.channel, c.key);
        }
        size_t until = samples;
        if (next < changes.size()) until = std::min(until, changes[next].at);
        until = std::min(until, pos + 4096);
        int n = int(until - pos);
        fluid_synth_write_float(s, n, out.left.data() + pos, 0, 1, out.right.data() + pos, 0, 1);
        pos = until;
    }
    return out;
}

}  // namespace songrender
