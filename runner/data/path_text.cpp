/*
 * Splits path texts at their last delimiter or dot, and turns a comma-separated file into a grid
 * of strings. LoadCSV cuts the file into lines in place, and ReadFields walks each line twice over
 * in purpose: once to count the fields of the first line for the width, then to fill the cells.
 * Both uses share the same quoting rules, so the width and the cells agree.
 */
#include "runner/data/path_text.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/core/strings.h"
#include "runner/data/ds_handles.h"
#include "runner/data/grid.h"
#include "runner/data/whole_file.h"

namespace {

size_t LastDelimiter(const std::string& path) { return path.find_last_of("/\\"); }

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// Walks the fields of one line by the quoting rules; `field` receives each field's text.
template <typename OnField>
void ReadFields(const char* line, OnField onField)
{
    // A quote opens a quoted field only at the start of the line or right after a separating
    // comma, and closes it only before a comma or the line's end. Commas in between are plain
    // text.
    bool inQuotes = false, afterComma = false, pending = false;
    std::string text;
    const size_t n = std::strlen(line);
    for (size_t i = 0; i < n; ++i) {
        char c = line[i];
        if (c == '"') {
            if (inQuotes && (i + 1 == n || line[i + 1] == ',')) {
                inQuotes = false;
            } else if (i == 0 || afterComma) {
                inQuotes = true;
                afterComma = false;
            } else if (!pending) {
                // The first quote of a doubled pair is only remembered and the second writes one
                // quote, so "a""b",c gives the fields a"b and c.
                pending = true;
            } else {
                text += '"';
                pending = false;
            }
        } else if (c == ',' && !inQuotes) {
            onField(text);
            text.clear();
            afterComma = true;
        } else {
            text += c;
            afterComma = false;
        }
    }
    // The last field has no comma after it, so it is reported here. An empty line therefore has
    // one field, and "a," has two.
    onField(text);
}

}  // namespace

std::string ExtractFileName(const std::string& path)
{
    size_t at = LastDelimiter(path);
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::string ExtractFilePath(const std::string& path, bool keepDelimiter)
{
    size_t at = LastDelimiter(path);
    // A delimiter in first place has no directory text before it: "/a.txt" gives "/" when the
    // delimiter is kept and an empty text otherwise.
    if (at == std::string::npos || at == 0) return keepDelimiter && at == 0 ? path.substr(0, 1) : "";
    return path.substr(0, keepDelimiter ? at + 1 : at);
}

std::string ExtractFileExt(const std::string& path)
{
    size_t at = path.find_last_of('.');
    return at == std::string::npos ? "" : path.substr(at);
}

std::string ExtractFileDrive(const std::string& path) { return path; }

bool IsPathDelimiter(const std::string& text, int index)
{
    return index > 0 && index < static_cast<int>(text.size()) && (text[index] == '/' || text[index] == '\\');
}

std::string ExcludeTrailingPathDelimiter(const std::string& text)
{
    // Removes one delimiter at most, and leaves a text that is nothing but "/" alone.
    if (text.size() >= 2 && (text.back() == '/' || text.back() == '\\')) return text.substr(0, text.size() - 1);
    return text;
}

int _CountLinesInText(const char* text)
{
    if (!text) return 0;
    int rows = 0;
    bool inRun = false;
    // Counts runs of characters between breaks, so blank lines and the two characters of "\r\n"
    // add nothing: "a\r\n\r\nb" is 2.
    for (const char* p = text; *p; ++p) {
        if (IsBreak(*p)) inRun = false;
        else if (!inRun) {
            inRun = true;
            ++rows;
        }
    }
    return rows;
}

int _GetNumEntriesInLine(const char* line)
{
    int n = 0;
    ReadFields(line, [&](const std::string&) { ++n; });
    return n;
}

int LoadCSV(const char* name)
{
    int length = 0;
    // A file in the save area wins over a bundled one of the same name.
    uint8_t* data = LoadSave::SaveFileExists(name)     ? LoadSave::ReadSaveFile(name, &length)
                    : LoadSave::BundleFileExists(name) ? LoadSave::ReadBundleFile(name, &length)
                                                       : nullptr;
    if (!data) return -1;
    // The text ends at its first NUL, as the line reader sees it.
    char* text = reinterpret_cast<char*>(data);
    // These pointers lead into the file's block, so the block must outlive the loop that fills the
    // grid.
    std::vector<char*> lines;
    for (char* p = text; *p;) {
        if (IsBreak(*p)) {
            *p++ = '\0';
            continue;
        }
        lines.push_back(p);
        while (*p && !IsBreak(*p)) ++p;
    }
    if (lines.empty()) {
        std::free(data);
        return -1;
    }
    const int width = _GetNumEntriesInLine(lines[0]);
    const int height = static_cast<int>(lines.size());
    auto* grid = new CDS_Grid(width, height);
    for (int y = 0; y < height; ++y) {
        int x = 0;
        ReadFields(lines[static_cast<size_t>(y)], [&](const std::string& field) {
            // The first line fixes the width: further fields of a longer row are counted but not
            // stored, and a shorter row leaves its remaining cells as the grid made them.
            if (x < width) {
                RValue v = MakeUndefined();
                VXCreateString(&v, field.c_str());
                grid->Set(x, y, &v);
                FREE_RValue(&v);
            }
            ++x;
        });
    }
    std::free(data);
    return DS_TableAdd(Function_Data_Structures::thegrids, grid);
}
