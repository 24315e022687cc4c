#pragma once
// The process's current folder and removing a folder tree: what the file layers below the platform
// ask of the system.

// A copy of the process's current folder (VXFree it); "/" when the system does not say.
char* GetCurrentDir();
// Removes the file or folder with everything inside, links left unfollowed; what cannot be
// removed is left and the rest still goes. Nothing for a null or empty path.
void iDeleteDirectory(const char* path);
