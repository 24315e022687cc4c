// glint_draw: the one way text reaches the screen. Each call takes the cached element, moves its
// named typewriter one step (events, delays, pauses, typing sounds, the per-character script),
// places it by the draw state's box alignment, scale and angle under the current world matrix,
// and submits the page's prebuilt vertex buffers to the text shader, one per texture; then the
// cache gets one step of its expiry walk. Per-glyph work is the shader's, so a cached text costs a
// lookup, a few state slots and the submits.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/text/glint_layout.h"

using namespace glint;

namespace {

constexpr int kMatrixWorld = 2;
constexpr int kTriangleList = 4;
constexpr int kGameSpeedMicroseconds = 1;
constexpr double kExpiryMilliseconds = 15000;
constexpr double kLcgModulus = 2147483647, kLcgMultiplier = 48271;

double Num(const RValue& v) { return kvl::Real(v); }
double NumAt(const RValue& record, int i) { return kvl::Real(At(record, i)); }

bool Named(const Value& name, const char* what)
{
    const char* t = kvl::Text(name);
    return t && std::strcmp(t, what) == 0;
}

// A new window where the current head stands: the older windows go on closing their tails.
void OpenWindow(const Value& state, const Value& window)
{
    const int at = kvl::Int(At(state, typewriter_window_position));
    const double head = NumAt(window, at);
    const int next = (at + 2) % 8;
    Put(state, typewriter_window_position, Value(next));
    Put(window, next, Value(head));
    Put(window, next + 1, Value(head - NumAt(state, typewriter_smoothness)));
}

// The typing-sound generator: one step of the minimal standard generator, in [0, 1).
double NextRandom()
{
    const double lcg = std::fmod(kLcgMultiplier * Num(G(var::__glint_lcg)), kLcgModulus);
    SetG(var::__glint_lcg, Value(lcg));
    return lcg / 2147483648.0;
}

struct Step {
    Value element, state, page, name;
    double now = 0;
    double last = 0;  // the last character examined, as the call found it
    double target = 0;  // how far this call examines events
    double speed = 0;  // how far the head moves in this call
};

// The in-line events between the last position examined and the target: "pause" and "delay" are
// the typewriter's own, any other runs its registered script; each fires once per state. A pause
// or a delay stops the head where it stands.
void WalkEvents(Step& s)
{
    const Value characters = At(s.element, element_event_characters);
    const Value names = At(s.element, element_event_names);
    const Value arguments = At(s.element, element_event_arguments);
    const Value done = At(s.state, typewriter_events_done);
    const int count = kvl::Length(characters);
    int i = kvl::Int(At(s.state, typewriter_last_event)) + 1;
    if (i >= count) {
        Put(s.state, typewriter_last_character, Value(s.target));
        return;
    }
    const bool skip = kvl::Truthy(At(s.state, typewriter_skip));
    double next = NumAt(characters, i);
    double p = s.last;
    bool stop = false;
    for (double n = s.target - s.last; n > 0 && !stop; n -= 1) {
        while (i < count && next == p) {
            if (!kvl::Truthy(At(done, i))) {
                Put(done, i, kvl::Bool(true));
                Put(s.state, typewriter_last_event, Value(i));
                const Value name = At(names, i);
                const Value args = At(arguments, i);
                if (Named(name, "pause")) {
                    if (!skip) Put(s.state, typewriter_paused, kvl::Bool(true));
                } else if (Named(name, "delay")) {
                    if (!skip) {
                        const double d = kvl::Length(args) == 0 ? 450 : Num(Fn(fn::real, {At(args, 0)}));
                        Put(s.state, typewriter_delay_active, kvl::Bool(true));
                        Put(s.state, typewriter_delay_end, Value(s.now + d));
                    }
                } else {
                    Value script = MapGet(G(var::__glint_autotype_events), name);
                    if (!IsUndefined(script)) Fn(fn::script_execute, {script, s.element, args, Value(p)});
                }
                if (kvl::Truthy(At(s.state, typewriter_paused)) || kvl::Truthy(At(s.state, typewriter_delay_active))) {
                    s.speed = p - s.last;
                    stop = true;
                    break;
                }
            }
            if (++i < count) next = NumAt(characters, i);
        }
        if (!stop) p += 1;
    }
    Put(s.state, typewriter_last_character, Value(p));
}

// A typing sound, chosen and pitched by the generator; the next may start once it has played
// less the overlap. Without audio the length reads as nothing, which holds no sound back.
void TypingSound(const Step& s, const Value& sounds)
{
    const double r = NextRandom();
    const Value sound = At(sounds, int(std::floor(r * kvl::Length(sounds))));
    const Value voice = Fn(fn::audio_play_sound, {sound, Value(0), kvl::Bool(false)});
    const double r2 = NextRandom();
    const double low = NumAt(s.state, typewriter_pitch_min), high = NumAt(s.state, typewriter_pitch_max);
    Fn(fn::audio_sound_pitch, {voice, Value(low + (high - low) * r2)});
    const Value length = Fn(fn::audio_sound_length, {sound});
    const double seconds = IsNumber(length) ? Num(length) : 0;
    Put(s.state, typewriter_next_sound_time, Value(s.now + 1000 * seconds - NumAt(s.state, typewriter_sound_overlap)));
}

// The element's offset from the drawing point by the box alignment and its own vertical
// alignment, which add up.
void BoxOffset(const Step& s, double* ox, double* oy)
{
    double w, h;
    if (kvl::Truthy(G(var::glint_state_box_align_page))) {
        w = NumAt(s.page, page_width);
        h = NumAt(s.page, page_height);
    } else {
        w = NumAt(s.element, element_width);
        h = NumAt(s.element, element_height);
    }
    const double halign = Num(G(var::glint_state_box_halign)), valign = Num(G(var::glint_state_box_valign));
    if (halign == 1) *ox -= Half(w);
    else if (halign == 2) *ox -= w;
    if (valign == 1) *oy -= Half(h);
    else if (valign == 2) *oy -= h;
    const Value own = At(s.element, element_valign);
    if (IsNumber(own)) {
        if (Num(own) == 1) *oy -= Half(h);
        else if (Num(own) == 2) *oy -= h;
    }
}

Value Matrix(double x, double y, double angle, double xscale, double yscale)
{
    return Fn(fn::matrix_build,
              {Value(x), Value(y), Value(0), Value(0), Value(0), Value(angle), Value(xscale), Value(yscale), Value(1)});
}

// Whether a matrix as matrix_get gives it is the identity. The text's own transform is then the
// world matrix to draw under: the runner's product with the identity is the same matrix (zeros
// may come back with the other sign, which places nothing elsewhere), and asking for it made a
// built-in call and an array at every draw of a page drawn with no transform of its own.
bool IsIdentity(const Value& m)
{
    if (!IsArray(m) || kvl::Length(m) != 16) return false;
    Value& a = const_cast<Value&>(m);
    for (int i = 0; i < 16; ++i) {
        const RValue* e = a[i];
        if (!e || KIND_RValue(e) != VALUE_REAL || e->val != (i % 5 == 0 ? 1.0 : 0.0)) return false;
    }
    return true;
}

// Elements undrawn for the expiry time are flushed, walking the list backwards one place per
// examination; the first that may stay ends the walk.
void ExpiryStep(double now)
{
    Value list = G(var::__glint_global_cache_list);
    for (;;) {
        const int n = kvl::Int(Fn(fn::ds_list_size, {list}));
        if (n <= 0) return;
        const int at = ((kvl::Int(G(var::__glint_cache_test_index)) - 1) + n) % n;
        SetG(var::__glint_cache_test_index, Value(at));
        const Value candidate = Fn(fn::ds_list_find_value, {list, Value(at)});
        if (!kvl::Truthy(At(candidate, element_expires))) return;
        if (NumAt(candidate, element_last_drawn) + kExpiryMilliseconds >= now) return;
        kvl::Script(nullptr, nullptr, scr::glint_flush, {candidate});
    }
}

}  // namespace

KVL_SCRIPT(glint_draw)
{
    KVL_FRAME();
    // 1. Arguments.
    const double x = Num(kvl::Arg(argc, args, 0)), y = Num(kvl::Arg(argc, args, 1));
    Step s;
    s.name = argc > 3 && !IsUndefined(kvl::Arg(argc, args, 3)) ? kvl::Arg(argc, args, 3) : Value("default");
    // 2. The element, and 3. its state: a text drawn before is found here, any other goes to
    // glint_cache.
    s.element = CachedElement(kvl::Arg(argc, args, 2), s.name, &s.state);
    if (IsUndefined(s.element)) {
        s.element = kvl::Script(self, other, scr::glint_cache, {kvl::Arg(argc, args, 2), s.name});
        if (IsUndefined(s.element)) return Return(result, kvl::Undefined());
        s.state = MapGet(At(s.element, element_typewriters), s.name);
    }
    // 3. The page.
    s.page = At(At(s.element, element_pages), kvl::Int(At(s.state, typewriter_page)));
    // 4. The frame clock: the animation time moves once a frame, however often the text is drawn.
    s.now = Num(kvl::Get(kvl::Global(), var::current_time));
    const double frameMs = Num(Fn(fn::game_get_speed, {Value(kGameSpeedMicroseconds)})) / 1000;
    double time = NumAt(s.state, typewriter_time);
    if (s.now - NumAt(s.state, typewriter_last_drawn) > 0.95 * frameMs) {
        time += 1;
        Put(s.state, typewriter_time, Value(time));
    }
    Put(s.element, element_last_drawn, Value(s.now));
    Put(s.state, typewriter_last_drawn, Value(s.now));

    // 5. A page without quads draws nothing and leaves the typewriter where it is.
    const Value batches = At(s.page, page_batches);
    const int batchCount = kvl::Length(batches);
    double method = 0, smoothness = 0, speed = 0;
    Value window, direction = Value(0);
    if (batchCount > 0) {
        // 6. The typewriter advance.
        method = NumAt(s.state, typewriter_method);
        s.last = NumAt(s.state, typewriter_last_character);
        s.target = s.last;
        double head = 0;
        if (method == 0) {
            window = G(var::__glint_window_array_null);
        } else {
            smoothness = NumAt(s.state, typewriter_smoothness);
            window = At(s.state, typewriter_window);
            direction = At(s.state, typewriter_fade_direction);
            speed = NumAt(s.state, typewriter_speed);
            if (kvl::Truthy(At(s.state, typewriter_paused))) {
                s.speed = 0;
            } else if (kvl::Truthy(At(s.state, typewriter_delay_active))) {
                if (s.now > NumAt(s.state, typewriter_delay_end)) {
                    Put(s.state, typewriter_delay_active, kvl::Bool(false));
                    s.speed = speed;
                    OpenWindow(s.state, window);
                }
            } else {
                s.speed = speed;
            }
            const int at = kvl::Int(At(s.state, typewriter_window_position));
            head = NumAt(window, at);
            if (Num(direction) >= 0 && s.speed > 0) {
                if (method == 1) {
                    s.target = std::min(std::ceil(head + s.speed), NumAt(s.page, page_last) + 2);
                } else {
                    const double line = std::min(std::ceil(head + s.speed), NumAt(s.page, page_lines_count) - 1);
                    s.target = NumAt(At(At(s.page, page_lines), int(line)), line_last);
                }
                if (s.target > s.last) WalkEvents(s);
                const double limit = method == 1 ? NumAt(s.page, page_last) + 2 : NumAt(s.page, page_lines_count);
                head = std::clamp(head + s.speed, 0.0, limit);
                Put(window, at, Value(head));
            }
            // 7. The tails close on their heads at the full speed, also while paused or delayed.
            for (int k = 0; k < 4; ++k) {
                const double tail = std::min(NumAt(window, 2 * k + 1) + speed, NumAt(window, 2 * k));
                Put(window, 2 * k + 1, Value(tail));
            }
        }

        // 8. Typing sounds and the per-character script, when new characters were reached.
        if (s.speed > 0 && std::floor(s.target) > std::floor(s.last)) {
            const Value sounds = At(s.state, typewriter_sounds);
            if (IsArray(sounds) && kvl::Length(sounds) > 0 &&
                (kvl::Truthy(At(s.state, typewriter_sound_per_char)) ||
                 s.now >= NumAt(s.state, typewriter_next_sound_time)))
                TypingSound(s, sounds);
            const Value function = At(s.state, typewriter_function);
            if (!IsUndefined(function) && kvl::Truthy(Fn(fn::script_exists, {function})))
                Fn(fn::script_execute, {function, s.element, Value(head - 1)});
        }
    }
    // An event or callback script may have flushed the element: its buffers are gone.
    if (batchCount > 0 && !kvl::Truthy(At(s.element, element_freed))) {
        // 9. Placement, composed with whatever world transform is current.
        double ox = 0, oy = 0;
        BoxOffset(s, &ox, &oy);
        const Value xscale = G(var::glint_state_xscale), yscale = G(var::glint_state_yscale);
        const Value angle = G(var::glint_state_angle);
        Value transform;
        if (kvl::Equal(xscale, Value(1)) && kvl::Equal(yscale, Value(1)) && kvl::Equal(angle, Value(0)))
            transform = Matrix(x + ox, y + oy, 0, 1, 1);
        else
            transform =
                Fn(fn::matrix_multiply, {Matrix(ox, oy, 0, 1, 1), Matrix(x, y, Num(angle), Num(xscale), Num(yscale))});
        const Value previous = Fn(fn::matrix_get, {Value(kMatrixWorld)});
        Fn(fn::matrix_set,
           {Value(kMatrixWorld), IsIdentity(previous) ? transform : Fn(fn::matrix_multiply, {transform, previous})});

        // 10. The text shader, its uniforms in their order, one submit per texture.
        Fn(fn::shader_set, {Value(int(shader::shd_glint))});
        Fn(fn::shader_set_uniform_f, {G(var::__glint_uniform_time), Value(time)});
        const double signedMethod = method == 0 ? 0 : kvl::Truthy(direction) ? method : -method;
        Fn(fn::shader_set_uniform_f, {G(var::__glint_uniform_tw_method), Value(signedMethod)});
        Fn(fn::shader_set_uniform_f, {G(var::__glint_uniform_tw_smoothness), Value(smoothness)});
        Fn(fn::shader_set_uniform_f_array, {G(var::__glint_uniform_tw_window_array), window});
        const long long colour = static_cast<long long>(Num(G(var::glint_state_colour)));
        Fn(fn::shader_set_uniform_f, {G(var::__glint_uniform_colour_blend), Value(double(colour & 255) / 255),
                                      Value(double((colour >> 8) & 255) / 255),
                                      Value(double((colour >> 16) & 255) / 255), G(var::glint_state_alpha)});
        Fn(fn::shader_set_uniform_f_array, {G(var::__glint_uniform_data_fields), G(var::glint_state_anim_array)});
        for (int t = 0; t < batchCount; ++t) {
            const Value batch = At(batches, t);
            Fn(fn::vertex_submit, {At(batch, batch_vertex_buffer), Value(kTriangleList), At(batch, batch_texture)});
        }
        Fn(fn::shader_reset);
        Fn(fn::matrix_set, {Value(kMatrixWorld), previous});
    }

    // 11. One step of the cache's expiry walk.
    ExpiryStep(s.now);
    // 12.
    return Return(result, s.element);
}

GLINT_BIND(glint_draw)
