#pragma once
// The script-facing INI layer: one current document at a time, opened from a file or a text,
// written back when it is closed or another one is opened.
#include "runner/data/ini_file.h"

extern IniFile* g_IniFile;

void InitIniFunctions();
// Closes the current document (written back when changed) without keeping its text.
void Ini_CloseCurrent();

void VXKVL_ini_open(const char* name);
void VXKVL_ini_open_from_string(const char* text);
// The closed document's text (free with std::free), or null when none was open.
char* VXKVL_ini_close();
double VXKVL_ini_read_real(const char* section, const char* key, double def);
void VXKVL_ini_write_real(const char* section, const char* key, double value);
