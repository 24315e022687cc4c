#pragma once
// How vector sprites draw their edges: with anti-aliasing fringes or without, and how wide.
extern bool g_SWF_AA;
extern float g_AA_extrascale;  // 0..1
