#pragma once
// Display operations another back end needs and this desktop does not: every back end offers the
// same interface, and here they do nothing or answer 0. Multisampling is fixed when the context
// is made; the pointer of a display is the window's (see the window built-ins).
namespace Graphics {
inline void SetMultiSample(int) {}
inline void EndInit() {}
inline void UpdateWindowSize() {}
inline void Quit() {}
inline void PickResolution(int, int) {}
// Whether a frame must be begun before the first step: never here.
inline bool CheckDoFrameFirst() { return false; }
}  // namespace Graphics

inline void DisplayReset() {}
inline int DisplayGetMouseX() { return 0; }
inline int DisplayGetMouseY() { return 0; }
inline void DisplaySetMouse(int, int) {}
inline void ExitFullScreen() {}
