#version 120
// The text shader: glyph and in-line sprite quads of the text renderer. Each vertex carries its
// offset from the quad's centre (normal x), the sprite animation word (normal y) and the effect
// bits (normal z); position z is character index * 1000 + line index.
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
bool Bit(float flags, float n) { return n <= MAX_EFFECTS && mod(floor(flags / pow(2.0, n)), 2.0) > 0.5; }

float Noise(float seed) { return fract(sin(seed * 12.9898) * 43758.5453); }

vec3 Hue(float h)
{
    vec3 k = clamp(abs(mod(h * 6.0 + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
    return k;
}

// How far the reveal has come over this character or line: 1 shown, 0 not yet.
float Reveal(float at)
{
    float shown = 0.0;
    float soft = max(u_fTypewriterSmoothness, 0.001);
    for (int k = 0; k < 4; ++k) {
        float head = u_fTypewriterWindowArray[2 * k];
        float tail = u_fTypewriterWindowArray[2 * k + 1];
        float edge = clamp((head - at) / soft, 0.0, 1.0);
        shown = max(shown, at < tail ? 1.0 : edge);
    }
    return shown;
}

void main()
{
    vec2 pos = in_Position.xy;
    float character = floor(in_Position.z / 1000.0);
    float line = in_Position.z - character * 1000.0;
    // The corner's offset from the quad's centre: glyphs store it with 1000 added to both
    // tenths, sprites without.
    float corner = in_Normal.x;
    vec2 toCentre;
    if (corner > 1000000.0) {
        float dy = floor(corner / 2000.0);
        toCentre = vec2(corner - dy * 2000.0 - 1000.0, dy - 1000.0) / 10.0;
    } else {
        float dy = floor((corner + 1000.0) / 2000.0);
        toCentre = vec2(corner - dy * 2000.0, dy) / 10.0;
    }
    vec2 centre = pos + toCentre;
    float flags = in_Normal.z;
    float t = u_fTime;
    vec4 colour = in_Colour;
    float alpha = 1.0;

    if (Bit(flags, 0.0)) {  // an animated in-line sprite: only the quad of the current frame shows
        float word = in_Normal.y;
        float speed = floor(word / 4096.0) / 1024.0;
        float frames = max(floor(mod(word, 4096.0) / 64.0), 1.0);
        float slot = mod(word, 64.0);
        if (mod(floor(t * speed * 0.06), frames) != slot) alpha = 0.0;
    }
    if (Bit(flags, 1.0))  // wave
        pos.y += u_aDataFields[0] * sin(character * u_aDataFields[1] * 0.01 + t * u_aDataFields[2] * 0.06);
    if (Bit(flags, 2.0)) {  // shake
        float tick = floor(t * u_aDataFields[4] * 0.06);
        pos += u_aDataFields[3] * (vec2(Noise(character + tick), Noise(character * 7.0 + tick)) - 0.5);
    }
    if (Bit(flags, 4.0)) {  // wobble
        float a = radians(u_aDataFields[7]) * sin(t * u_aDataFields[8] * 0.06 + character);
        vec2 d = pos - centre;
        pos = centre + vec2(d.x * cos(a) - d.y * sin(a), d.x * sin(a) + d.y * cos(a));
    }
    if (Bit(flags, 5.0))  // pulse
        pos = centre + (pos - centre) * (1.0 + u_aDataFields[9] * max(sin(t * u_aDataFields[10] * 0.06 + character), 0.0));
    if (Bit(flags, 6.0)) {  // wheel
        float a = t * u_aDataFields[13] * 0.06 + character * u_aDataFields[12];
        pos += u_aDataFields[11] * vec2(cos(a), sin(a));
    }
    if (Bit(flags, 8.0)) {  // jitter
        float tick = floor(t * u_aDataFields[19] * 0.06);
        pos = centre + (pos - centre) * mix(u_aDataFields[17], u_aDataFields[18], Noise(character * 3.0 + tick));
    }
    if (Bit(flags, 3.0))  // rainbow
        colour.rgb = mix(colour.rgb, Hue(fract(character * 0.1 + t * u_aDataFields[6] * 0.06)), u_aDataFields[5]);
    if (Bit(flags, 7.0))  // colour cycle: the hue runs at the cycle speed, its strength and brightness from the fields
        colour.rgb = mix(vec3(1.0), Hue(fract(character * 0.05 + t * u_aDataFields[14] * 0.001)),
                         u_aDataFields[15] / 255.0) * (u_aDataFields[16] / 255.0);

    float method = abs(u_fTypewriterMethod);
    if (method > 0.5) {
        float shown = Reveal(method < 1.5 ? character : line);
        alpha *= u_fTypewriterMethod > 0.0 ? shown : 1.0 - shown;
    }
    gl_Position = kv_Matrices[4] * vec4(pos, 0.0, 1.0);
    v_colour = vec4(colour.rgb * u_vColourBlend.rgb, colour.a * u_vColourBlend.a * alpha);
    v_uv = in_TextureCoord;
}
