#version 120
// The text shader: glyph and in-line sprite quads of the text renderer. Each vertex carries its
// offset to the quad's centre (normal x, packed), the sprite animation word (normal y, 0 for
// glyphs), the effect bits (normal z) and character index * 1000 + line (position z).
//
// u_aDataFields, read by each effect in bit order (units: pixels, frames of the animation time,
// radians; the defaults of the draw state give a gentle effect):
//   wave     0 height crest to trough (px)  1 wavelength along x (px)  2 speed (radians per frame)
//   shake    3 reach, each way half of it (px)  4 new offsets per frame
//   rainbow  5 strength over the glyph's colour (0 to 1)  6 hue turns per frame
//   wobble   7 period (frames)  8 largest turn (radians)
//   pulse    9 scale swing, peak to peak  10 speed (radians per frame)
//   wheel    11 radius (px)  12 phase step per character (radians)  13 speed (radians per frame)
//   cycle    14 hues passed per 60 frames  15 saturation (0 to 255)  16 brightness (0 to 255)
//   jitter   17 smallest scale  18 largest scale  19 new scales per frame
attribute vec3 in_Position;
attribute vec3 in_Normal;
attribute vec4 in_Colour;
attribute vec2 in_TextureCoord;
uniform mat4 kv_Matrices[5];
uniform float u_fTime;
uniform vec4 u_vColourBlend;
uniform float u_fTypewriterMethod;
uniform float u_fTypewriterWindowArray[8];
uniform float u_fTypewriterSmoothness;
uniform float u_aDataFields[20];
varying vec2 v_uv;
varying vec4 v_colour;

// The flags arrive as one float, which holds bits 0 to 23 exactly: custom effects end there.
const float MAX_EFFECTS = 23.0;
const float TAU = 6.2831853;
bool Bit(float flags, float n) { return n <= MAX_EFFECTS && mod(floor(flags / pow(2.0, n)), 2.0) > 0.5; }

float Noise(float seed) { return fract(sin(seed * 12.9898 + 78.233) * 43758.5453); }

vec3 Hsv(float h, float s, float v)
{
    vec3 k = clamp(abs(mod(h * 6.0 + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
    return v * mix(vec3(1.0), k, s);
}

vec2 Turn(vec2 d, float a) { return vec2(d.x * cos(a) - d.y * sin(a), d.x * sin(a) + d.y * cos(a)); }

// How much of a character or line at p the reveal shows: whole behind a window's tail, nothing at
// or past its head, linear between; the four windows together show what any of them shows. The
// null window (all ones) goes with no reveal.
float Reveal(float p)
{
    bool none = true;
    for (int i = 0; i < 8; ++i) none = none && u_fTypewriterWindowArray[i] == 1.0;
    if (none) return 1.0;
    float shown = 0.0;
    for (int k = 0; k < 4; ++k) {
        float head = u_fTypewriterWindowArray[2 * k];
        float tail = u_fTypewriterWindowArray[2 * k + 1];
        // Without smoothness the tails never trail: the edge is hard at the head.
        float s = u_fTypewriterSmoothness <= 0.0 ? float(p < head)
                  : p < tail ? 1.0 : (p >= head ? 0.0 : (head - p) / max(head - tail, 0.0001));
        shown = max(shown, s);
    }
    return shown;
}

// The colour of a cycling glyph: its word holds up to four hues (a byte each, 0 for none), which
// it passes through in turn.
vec3 Cycle(vec4 word, float t, float character)
{
    float hues[4];
    hues[0] = word.r;
    hues[1] = word.g;
    hues[2] = word.b;
    hues[3] = word.a;
    float n = 0.0;
    for (int i = 0; i < 4; ++i)
        if (hues[i] > 0.0 && n == float(i)) n += 1.0;
    n = max(n, 1.0);
    float at = mod(t * u_aDataFields[14] / 60.0 + character * 0.1, n);
    float from = floor(at);
    float a = 0.0, b = 0.0;
    for (int i = 0; i < 4; ++i) {
        if (float(i) == from) a = hues[i];
        if (float(i) == mod(from + 1.0, n)) b = hues[i];
    }
    // Round the hue circle the short way, so that the colour stays as bright between two hues.
    float h = a + (fract(b - a + 0.5) - 0.5) * (at - from);
    return Hsv(fract(h), u_aDataFields[15] / 255.0, u_aDataFields[16] / 255.0);
}

void main()
{
    vec2 pos = in_Position.xy;
    float character = floor(in_Position.z / 1000.0);
    float line = in_Position.z - character * 1000.0;
    float word = in_Normal.y;
    bool sprite = word >= 64.0;
    // The corner's offset to the quad's centre in tenths: glyphs store both with 1000 added.
    float corner = in_Normal.x;
    vec2 tenths;
    if (sprite) {
        float dy = floor((corner + 1000.0) / 2000.0);
        tenths = vec2(corner - dy * 2000.0, dy);
    } else {
        float dy = floor(corner / 2000.0);
        tenths = vec2(corner - dy * 2000.0 - 1000.0, dy - 1000.0);
    }
    vec2 centre = pos + tenths / 10.0;
    float flags = in_Normal.z;
    float t = u_fTime;
    vec4 colour = in_Colour;
    float alpha = 1.0;

    if (sprite) {  // only the quad of the current frame of an in-line sprite shows
        float speed = floor(word / 4096.0) / 1024.0;
        float frames = max(floor(mod(word, 4096.0) / 64.0), 1.0);
        float slot = mod(word, 64.0);
        if (abs(mod(floor(t * speed), frames) - slot) > 0.5) alpha = 0.0;
    }

    // Turns and scales about the glyph's centre first, then the moves.
    vec2 d = pos - centre;
    if (Bit(flags, 4.0))  // wobble
        d = Turn(d, u_aDataFields[8] * sin(TAU * t / max(abs(u_aDataFields[7]), 0.001) + character));
    if (Bit(flags, 5.0))  // pulse
        d *= 1.0 + 0.5 * u_aDataFields[9] * sin(t * u_aDataFields[10] + character);
    if (Bit(flags, 8.0))  // jitter
        d *= mix(u_aDataFields[17], u_aDataFields[18], Noise(character * 3.0 + floor(t * u_aDataFields[19])));
    pos = centre + d;
    if (Bit(flags, 1.0))  // wave
        pos.y += 0.5 * u_aDataFields[0] * sin(TAU * centre.x / max(abs(u_aDataFields[1]), 0.001) - t * u_aDataFields[2]);
    if (Bit(flags, 2.0)) {  // shake
        float tick = floor(t * u_aDataFields[4]);
        pos += u_aDataFields[3] * (vec2(Noise(character + tick), Noise(character * 7.0 + tick + 0.5)) - 0.5);
    }
    if (Bit(flags, 6.0)) {  // wheel
        float a = t * u_aDataFields[13] + character * u_aDataFields[12];
        pos += u_aDataFields[11] * vec2(cos(a), sin(a));
    }
    if (Bit(flags, 3.0))  // rainbow
        colour.rgb = mix(colour.rgb, Hsv(fract(character * 0.1 + t * u_aDataFields[6]), 1.0, 1.0), u_aDataFields[5]);
    if (Bit(flags, 7.0))  // colour cycle: the word is hues, not a colour, and its top byte no alpha
        colour = vec4(Cycle(in_Colour, t, character), 1.0);

    // The reveal: per character or per line by the method's size, hiding instead while fading out.
    float method = abs(u_fTypewriterMethod);
    if (method > 0.5) {
        float shown = Reveal(method < 1.5 ? character : line);
        alpha *= u_fTypewriterMethod > 0.0 ? shown : 1.0 - shown;
    }
    gl_Position = kv_Matrices[4] * vec4(pos, 0.0, 1.0);
    v_colour = vec4(colour.rgb, colour.a * alpha) * u_vColourBlend;
    v_uv = in_TextureCoord;
}
