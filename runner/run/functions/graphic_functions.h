#pragma once
// The graphics built-ins' registration (InitGraphicFunctions), in the fixed blocks whose order is
// part of the contract with compiled games, and the blocks this module owns.

void InitGraphicFunctions();
void InitDisplayFunctions();  // display_get_width ... display_get_sleep_margin
void InitWindowFunctions();  // window_set_visible ... window_views_mouse_set
void InitVectorAAFunctions();  // draw_enable_swf_aa ... draw_get_swf_aa_level
void InitCornerIdFunction();  // shader_enable_corner_id
void InitSurfaceFunctions();  // surface_create ... surface_copy_part

// Draws the source rectangle of one surface at (x, y) in another, replacing what was there.
void Surface_Copy(int dest, float x, float y, int source, float xs, float ys, float ws, float hs);
bool VXKVL_surface_set_target(int id);
void VXKVL_window_set_caption(const char* text);

// Between frames: a pending display reset and a pending resize of the application surface.
void Graphics_ApplyPendingChanges();
