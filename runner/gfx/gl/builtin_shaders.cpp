// Bodies of the built-in programs; each is compiled behind the engine header with the defines of
// its variant (fog, alpha test, light count).
#include "runner/gfx/gl/builtin_shaders.h"

// Body for vertices that carry only position and colour. CalcFogFactor gets the position before
// the matrix is applied, and its result is interpolated across the primitive. The varyings must
// keep the same names and types as in SVS_PixelShader, or the program will not link. gl_PointSize
// is written because GLES leaves the size of a point undefined otherwise.
const char* const SVS_VertexShader =
    "attribute vec3 in_Position;\n"
    "attribute vec4 in_Colour;\n"
    "varying vec4 v_vColour;\n"
    "varying float v_fFog;\n"
    "void main()\n"
    "{\n"
    "    vec4 pos = vec4(in_Position, 1.0);\n"
    "    gl_Position = kv_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * pos;\n"
    "    gl_PointSize = 1.0;\n"
    "    v_vColour = in_Colour;\n"
    "    v_fFog = CalcFogFactor(pos);\n"
    "}\n";

// The alpha test runs before fog, so it judges the colour as drawn and not the fogged one.
const char* const SVS_PixelShader =
    "varying vec4 v_vColour;\n"
    "varying float v_fFog;\n"
    "void main()\n"
    "{\n"
    "    vec4 col = v_vColour;\n"
    "    DoAlphaTest(col);\n"
    "    gl_FragColor = DoFog(col, v_fFog);\n"
    "}\n";

const char* const SV_VertexShader =
    "attribute vec3 in_Position;\n"
    "attribute vec4 in_Colour;\n"
    "attribute vec2 in_TextureCoord;\n"
    "varying vec4 v_vColour;\n"
    "varying vec2 v_vTexcoord;\n"
    "varying float v_fFog;\n"
    "void main()\n"
    "{\n"
    "    vec4 pos = vec4(in_Position, 1.0);\n"
    "    gl_Position = kv_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * pos;\n"
    "    gl_PointSize = 1.0;\n"
    "    v_vColour = in_Colour;\n"
    "    v_vTexcoord = in_TextureCoord;\n"
    "    v_fFog = CalcFogFactor(pos);\n"
    "#ifdef USE_UNDER\n"
    "    v_vUnder = gl_Position.xy * kv_UnderMap.xy + kv_UnderMap.zw;\n"
    "#endif\n"
    "}\n";

// USE_WHITE skips the vertex colour, which gives the same result only when that colour is all
// ones. USE_CUT drops alpha below one half: 0.49 goes, 0.5 stays. USE_UNDER takes the place of
// fog, leaving v_fFog unread.
const char* const SV_PixelShader =
    "varying vec4 v_vColour;\n"
    "varying vec2 v_vTexcoord;\n"
    "varying float v_fFog;\n"
    "void main()\n"
    "{\n"
    "#ifdef USE_WHITE\n"
    "    vec4 col = texture2D(kv_BaseTexture, v_vTexcoord);\n"
    "#else\n"
    "    vec4 col = v_vColour * texture2D(kv_BaseTexture, v_vTexcoord);\n"
    "#endif\n"
    "    DoAlphaTest(col);\n"
    "#ifdef USE_CUT\n"
    "    if (col.a < 0.5) discard;\n"
    "#endif\n"
    "#ifdef USE_UNDER\n"
    "    gl_FragColor = DoUnder(col);\n"
    "#else\n"
    "    gl_FragColor = DoFog(col, v_fFog);\n"
    "#endif\n"
    "}\n";

// in_Normal is declared but not read: no lighting is done here.
const char* const SVN_VertexShader =
    "attribute vec3 in_Position;\n"
    "attribute vec3 in_Normal;\n"
    "attribute vec4 in_Colour;\n"
    "attribute vec2 in_TextureCoord;\n"
    "varying vec4 v_vColour;\n"
    "varying vec2 v_vTexcoord;\n"
    "varying float v_fFog;\n"
    "void main()\n"
    "{\n"
    "    vec4 pos = vec4(in_Position, 1.0);\n"
    "    gl_Position = kv_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * pos;\n"
    "    gl_PointSize = 1.0;\n"
    "    v_vColour = in_Colour;\n"
    "    v_vTexcoord = in_TextureCoord;\n"
    "    v_fFog = CalcFogFactor(pos);\n"
    "}\n";

// Copies the pointer, so it has to stay below the definition of SV_PixelShader.
const char* const SVN_PixelShader = SV_PixelShader;

// Light is worked out per vertex and travels in v_vColour, so a pixel body built with USE_WHITE
// would lose it.
const char* const SVN_Lit_VertexShader =
    "attribute vec3 in_Position;\n"
    "attribute vec3 in_Normal;\n"
    "attribute vec4 in_Colour;\n"
    "attribute vec2 in_TextureCoord;\n"
    "varying vec4 v_vColour;\n"
    "varying vec2 v_vTexcoord;\n"
    "varying float v_fFog;\n"
    "void main()\n"
    "{\n"
    "    vec4 pos = vec4(in_Position, 1.0);\n"
    "    gl_Position = kv_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * pos;\n"
    "    gl_PointSize = 1.0;\n"
    "    v_vColour = DoLighting(in_Colour, pos, in_Normal);\n"
    "    v_vTexcoord = in_TextureCoord;\n"
    "    v_fFog = CalcFogFactor(pos);\n"
    "}\n";

const char* const SVN_Lit_PixelShader = SV_PixelShader;
