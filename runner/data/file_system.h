#pragma once
// The script's file system built-ins: existence, delete, rename, copy, and save-area folders.

void InitFileSystemFunctions();
// Removes a folder and everything below it without following links; false when any is left.
bool Files_RemoveFolder(const char* path);
