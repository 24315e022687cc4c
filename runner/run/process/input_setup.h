// The on-screen virtual keys that options.ini lists, read when the file is loaded.
#pragma once

class IniFile;

void IO_Setup(IniFile* ini);
