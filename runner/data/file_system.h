#pragma once
// The script's file system built-ins: existence, delete, rename, copy, and save-area folders.

void InitFileSystemFunctions();
