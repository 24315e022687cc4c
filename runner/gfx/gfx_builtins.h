#pragma once
// Registration of the drawing core's built-ins, called in their places in the built-in table,
// and the entry points compiled games call directly.
struct RValue;

void InitShaderFunctions();
void InitVertexFormats();
// Drops a format left open by a game that ended while building it.
void VertexFormat_AbandonOpen();

void VXKVL_shader_set(int handle);
void VXKVL_shader_reset();
// values[0] is the uniform handle, then up to four values.
void VXKVL_shader_set_uniform_i(int count, RValue** values);
void VXKVL_shader_set_uniform_f(int count, RValue** values);
