#pragma once
// The cameras and window views in the running game: what they need of the rooms, instances,
// scripts and the window, and the once-a-frame view update that follows targets and applies
// the views' cameras.

// Installs the camera, window-view and mouse hooks and registers the camera built-ins.
void Cameras_Install();
// Room start and room end of the cameras (new-generation mode).
void Cameras_StartRoom();
void Cameras_EndRoom();
// Once a drawn frame, before its views are drawn: views follow their targets and the view
// records are rebuilt (the room drawing applies each view's camera as it draws the view).
void Room_UpdateViews();
