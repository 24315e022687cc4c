#pragma once
// The least form of the surface table: what the buffers ask of surfaces before the graphics
// layer makes any. No surface exists yet.
bool GR_Surface_Exists(int surface);
int GR_Surface_Get_Width(int surface);
int GR_Surface_Get_Height(int surface);
