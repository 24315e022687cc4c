#pragma once
// The HTTP built-ins, registered in their place among the file built-ins.
void InitHttpFunctions();
// Only "http://" and "https://" addresses, in lower case, are fetched.
bool Http_IsFetchableUrl(const char* url);
