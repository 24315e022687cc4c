#pragma once
// The JSON built-ins, registered in their place among the file built-ins.
void InitJsonFunctions();
// json_decode's reading of a text into a new map: the index, or -1 when it does not parse.
int JSON_Decode(const char* text);
