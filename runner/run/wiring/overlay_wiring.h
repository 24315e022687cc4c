#pragma once
// The performance overlay's view of the runner: the pointer, the room and region sizes, the
// game's name and version, its font from the ROM disk and the audio pages it shows.
void Overlay_Install();
