#pragma once
// One scene per frame: begin opens it, end draws what is batched and closes it, flip asks the
// window shell to present. Scenes nest at most one deep.

extern int g_SceneBegin;  // scenes begun so far
extern bool FrameToggle;
extern bool g_fFlip;  // the shell presents the frame when it sees this set
extern bool g_SceneOpen;

namespace Graphics {
void SceneBegin();
void SceneEnd();
void Flip();
}  // namespace Graphics

void GR_D3D_Start_Frame();
void GR_D3D_Finish_Frame(bool present);
