#pragma once
// GLSL bodies of the four built-in shader sets.
extern const char* const SVS_VertexShader;
extern const char* const SVS_PixelShader;
extern const char* const SV_VertexShader;
extern const char* const SV_PixelShader;
extern const char* const SVN_VertexShader;
extern const char* const SVN_PixelShader;
extern const char* const SVN_Lit_VertexShader;
extern const char* const SVN_Lit_PixelShader;
