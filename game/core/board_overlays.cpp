// The board's last drawing stages: the combo captions that rise and fade beside the score, four
// seconds each, and the sound test's overlay (version and mode, the song's error log, the loops,
// the progression and the chord's sound groups, with the loop's progress along the top edge).
// The overlay's values come from song packs players write, so each is joined by its text form
// and a loop or progression that is not as a song should have it leaves its lines out.
#include <algorithm>
#include <cmath>

#include "game/core/board_drawing.h"

namespace {

using board_draw::Look;
using kvl::Value;

constexpr int kSoundTestSetting = 12;
constexpr int kMapType = 1;
constexpr double kCaptionSeconds = 4;
// Captions pushed in one frame share a life; each after the first waits this much longer.
constexpr double kQueuedLife = 0.3;
constexpr double kRise = 48;
constexpr int kCaptionEaseOut = 2, kEaseInOut = 3;
constexpr double kLogWidth = 92;

Value Call(const Look& look, int fn, std::initializer_list<Value> args)
{
    return kvl::Call(look.self, look.other, fn, args);
}
double CaptionEase(const Look& look, double t, int type)
{
    return kvl::Real(kvl::Script(look.self, look.other, scr::ease, {Value(t), Value(type)}));
}
bool Defined(const RValue& v) { return KIND_RValue(&v) != VALUE_UNDEFINED && KIND_RValue(&v) != VALUE_UNSET; }
bool Truthy(const Value& v) { return kvl::Truthy(v); }

// Comparisons of reals within the maths epsilon, as the game's code compares.
bool AtMost(double a, double b) { return !(a - b > g_KVLMathEpsilon); }
bool AtLeast(double a, double b) { return !(b - a > g_KVLMathEpsilon); }

// A caption fades in over its first tenth, holds, then fades out over its last four fifths; a life
// above 1 is a caption still waiting its turn, unseen.
double CaptionAlpha(const Look& look, double life)
{
    if (AtMost(life, 0.8)) return CaptionEase(look, life / 0.8, kEaseInOut);
    if (AtLeast(life, 0.9)) return 1 - CaptionEase(look, (life - 0.9) / 0.1, kEaseInOut);
    return 1;
}

void DrawCaptions(const Look& look, const board_draw::Panel& panel)
{
    const Value list = kvl::Get(look.game, var::combo_list);
    int n = kvl::Int(Call(look, fn::ds_list_size, {list}));
    if (n <= 0) return;
    const double ax = look.cx + 40 + std::max({4 + panel.scoreWidth, 4 + panel.labelWidth, 32.0});
    const double ay = kvl::Real(kvl::Get(kvl::Self(look.self), var::y)) - 89 + 35 + 8;
    const double dt = kvl::Real(kvl::Get(look.game, var::delta_t));
    Call(look, fn::draw_set_halign, {Value(0)});
    Call(look, fn::draw_set_colour, {look.color[4]});
    Value last(-999);
    for (int i = 0; i < n; ++i) {
        Value e = Call(look, fn::ds_list_find_value, {list, Value(i)});
        if (kvl::Equal(kvl::Slot(e, 2), last)) {
            Value queued = kvl::Slot(e, 2);
            queued += Value(kQueuedLife);
            kvl::SetSlot(e, 2, queued, look.self);
            Call(look, fn::ds_list_set, {list, Value(i), e});
        }
        last = kvl::Slot(e, 2);
        double life = kvl::Real(last);
        Call(look, fn::draw_set_alpha, {Value(CaptionAlpha(look, life))});
        board_draw::SetFont(look, board_draw::kLabelFont);
        const double rise = CaptionEase(look, 1 - life, kCaptionEaseOut) * kRise;
        Call(look, fn::draw_text, {Value(ax), Value(ay - rise), kvl::Slot(e, 0)});
        Call(look, fn::draw_text, {Value(ax), Value(ay + 8 - rise), kvl::Slot(e, 1)});
        life -= dt / kCaptionSeconds;
        kvl::SetSlot(e, 2, Value(life), look.self);
        Call(look, fn::ds_list_set, {list, Value(i), e});
        if (AtMost(life, 0)) {
            // The next caption moves into this index: it is the one handled next.
            Call(look, fn::ds_list_delete, {list, Value(i)});
            --i, --n;
        }
    }
    Call(look, fn::draw_set_alpha, {Value(1)});
    Call(look, fn::draw_set_colour, {Value(board_draw::kWhite)});
}

Value TextOf(const Look& look, const RValue& v) { return Call(look, fn::string, {*static_cast<const Value*>(&v)}); }

void AddLine(const Look& look, Value& info, const char* label, const Value& v)
{
    info += Value("\n");
    info += Value(label);
    info += TextOf(look, v);
}

// The chord now playing and the share of the loop already played, when the loop has a length
// and its progression is a list of chord lists; false to leave the progress and group lines out.
bool PlayingChord(const Look& look, const kvl::Target& audio, const Value& chords, Value* chord, double* f)
{
    const double len = kvl::Real(kvl::Get(audio, var::loop_len));
    if (len == 0 || !std::isfinite(len)) return false;
    *f = 1 - kvl::Real(kvl::Get(audio, var::loop_t)) / len;
    if (!std::isfinite(*f)) return false;
    const double k = kvl::Real(Call(look, fn::ds_list_size, {chords}));
    const double index = std::min(std::floor(k * *f), k - 1);
    if (!Truthy(Call(look, fn::ds_list_is_list, {chords, Value(index)}))) return false;
    *chord = Call(look, fn::ds_list_find_value, {chords, Value(index)});
    return true;
}

void DrawOverlay(const Look& look)
{
    Call(look, fn::draw_set_halign, {Value(0)});
    board_draw::SetFont(look, board_draw::kLabelFont);
    Value info = TextOf(look, kvl::Get(look.game, var::game_version));
    info += Value(" ");
    info += TextOf(look, kvl::Get(look.game, var::game_mode_names, kvl::Int(kvl::Get(look.game, var::game_mode))));
    Call(look, fn::draw_set_colour, {look.color[2]});

    const kvl::Target audio = kvl::Object(obj::audio_obj);
    const Value log = kvl::Get(audio, var::error_log);
    Value errors("");
    for (int i = kvl::Int(Call(look, fn::ds_list_size, {log})) - 1; i >= 0; --i)
        errors += TextOf(look, Call(look, fn::ds_list_find_value, {log, Value(i)}));
    const double width = kvl::Real(kvl::Get(look.game, var::width));
    Call(look, fn::draw_text_ext, {Value(width - kLogWidth), Value(0), errors, Value(10), Value(kLogWidth)});

    if (const Value name = kvl::Get(audio, var::current_loop_name); Defined(name))
        AddLine(look, info, "CURRENT: ", name);
    if (const Value name = kvl::Get(audio, var::next_loop_name); Defined(name)) AddLine(look, info, "NEXT: ", name);

    const Value loop = kvl::Get(audio, var::current_loop);
    if (Defined(loop) && Truthy(Call(look, fn::ds_exists, {loop, Value(kMapType)}))) {
        const Value name = Call(look, fn::ds_map_find_value, {loop, Value("progression")});
        const Value progression = kvl::Get(audio, var::progression);
        if (Defined(name) && Defined(progression) &&
            Truthy(Call(look, fn::ds_exists, {progression, Value(kMapType)})) &&
            Truthy(Call(look, fn::ds_map_is_list, {progression, name}))) {
            const Value chords = Call(look, fn::ds_map_find_value, {progression, name});
            AddLine(look, info, "PROG: ", name);
            Value chord;
            double f = 0;
            if (PlayingChord(look, audio, chords, &chord, &f)) {
                const char* groups[] = {"DROP GROUP: ", "MOVE GROUP: ", "CLEAR GROUP: ", "COMBO GROUP: "};
                for (int g = 0; g < 4; ++g)
                    AddLine(look, info, groups[g], Call(look, fn::ds_list_find_value, {chord, Value(g)}));
                Call(look, fn::draw_set_colour, {look.color[4]});
                Call(look, fn::draw_rectangle, {Value(0), Value(0), Value(f * width), Value(1), kvl::Bool(false)});
            }
        }
    }
    Call(look, fn::draw_set_colour, {look.color[1]});
    Call(look, fn::draw_text, {Value(4), Value(0), info});
}

}  // namespace

namespace board_draw {

void DrawCaptionsAndOverlay(const Look& look, const Panel& panel)
{
    if (!panel.relaxed) DrawCaptions(look, panel);
    if (Truthy(Setting(look, kSoundTestSetting))) DrawOverlay(look);
    kvl::Call(look.self, look.other, fn::draw_set_colour, {Value(kWhite)});
    kvl::Call(look.self, look.other, fn::draw_set_alpha, {Value(1)});
}

}  // namespace board_draw
