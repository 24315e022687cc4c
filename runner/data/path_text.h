#pragma once
// Path texts with both "/" and "\" as delimiters, and the comma-separated text reader that
// fills a script grid.
#include <string>

std::string ExtractFileName(const std::string& path);
std::string ExtractFilePath(const std::string& path, bool keepDelimiter);
std::string ExtractFileExt(const std::string& path);
std::string ExtractFileDrive(const std::string& path);
bool IsPathDelimiter(const std::string& text, int index);
std::string ExcludeTrailingPathDelimiter(const std::string& text);

int _CountLinesInText(const char* text);
// The number of fields of one line: 1 + the separating commas outside quotes.
int _GetNumEntriesInLine(const char* line);
// The grid handle of a new grid filled from the file's lines, or -1 when the file is missing
// or empty.
int LoadCSV(const char* name);
