// labels: files
// links: vx_data
// Path texts with either delimiter, and comma-separated files read into grids.
#include "files_fixture.h"

#include "runner/core/strings.h"
#include "runner/data/ds_handles.h"
#include "runner/data/grid.h"
#include "runner/data/path_text.h"
#include "runner/data/whole_file.h"

// Slash and backslash cut alike, and a path with neither has an empty folder part.
TEST(PathText, PartsOfNames)
{
    struct Case {
        std::string path, name, pathKept, dir, ext;
    } cases[] = {
        {"a/b/c.txt", "c.txt", "a/b/", "a/b", ".txt"},
        {"a\\b\\c.txt", "c.txt", "a\\b\\", "a\\b", ".txt"},
        {"c.txt", "c.txt", "", "", ".txt"},
        {"dir.old/file", "file", "dir.old/", "dir.old", ".old/file"},
        {"/root", "root", "/", "", ""},
        {"a/b/", "", "a/b/", "a/b", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFilePath(c.path, true), c.pathKept) << c.path;
        EXPECT_EQ(ExtractFilePath(c.path, false), c.dir) << c.path;
        // The last dot of the whole path starts the extension, even in a folder's name:
        // "dir.old/file" gives ".old/file".
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
        EXPECT_EQ(ExtractFileDrive(c.path), c.path);
    }
    // Positions count from 0, yet position 0 is refused even when it holds a slash; position 2 of
    // "a/" is past the last character.
    EXPECT_FALSE(IsPathDelimiter("/a", 0));
    EXPECT_TRUE(IsPathDelimiter("a\\b", 1));
    EXPECT_FALSE(IsPathDelimiter("a/", 2));
    EXPECT_EQ(ExcludeTrailingPathDelimiter("ab/"), "ab");
    // A lone slash stays, whereas ExtractFilePath("/root", false) drops it and gives an empty
    // text.
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
}

TEST(PathText, LinesAndFieldsOfCsvText)
{
    // Only lines with text count: the blank line between b and c adds nothing, and "\ra\n\rb"
    // gives 2 whatever the order of its breaks.
    struct Case {
        const char* text;
        int lines;
    } lines[] = {{"a\r\nb\r\n\r\nc\r\n", 3}, {"\n\n", 0}, {"", 0}, {"x", 1}, {"\ra\n\rb", 2}};
    for (const Case& c : lines) EXPECT_EQ(_CountLinesInText(c.text), c.lines) << c.text;
    EXPECT_EQ(_CountLinesInText(nullptr), 0);
    struct Fields {
        const char* line;
        int n;
    } fields[] = {{"a,\"b,c\",d", 3}, {"a", 1}, {",", 2}, {"\"x,y\"", 1}, {"", 1}};
    // The count is the commas outside quotes plus one, so an empty line still has one field.
    for (const Fields& f : fields) EXPECT_EQ(_GetNumEntriesInLine(f.line), f.n) << f.line;
}

using Csv = FilesFixture;

TEST_F(Csv, FileToGridWithQuotesShortAndLongLines)
{
    // Three filled lines of 3, 2 and 5 fields around a blank one: the grid comes out 3 by 3, as
    // wide as the first line, and the last line loses its 4 and 5.
    const std::string text = "a,\"b,c\",d\r\n\r\n\"x\"\"y\",2\r\n1,2,3,4,5\r\n";
    ASSERT_TRUE(LoadSave::WriteFile("t.csv", text.data(), static_cast<int>(text.size())));
    int h = LoadCSV("t.csv");
    ASSERT_GE(h, 0);
    auto* g = static_cast<CDS_Grid*>(DS_TableGet(Function_Data_Structures::thegrids, h));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Width(), 3);
    EXPECT_EQ(g->Height(), 3);
    auto cell = [&](int x, int y) {
        const RValue* v = g->Cell(x, y);
        return (v->kind & MASK_KIND_RVALUE) == VALUE_STRING ? std::string(VXStringText(v)) : std::string("<none>");
    };
    EXPECT_EQ(cell(0, 0), "a");
    EXPECT_EQ(cell(1, 0), "b,c");
    EXPECT_EQ(cell(2, 0), "d");
    EXPECT_EQ(cell(0, 1), "x\"y");
    EXPECT_EQ(cell(1, 1), "2");
    EXPECT_EQ(cell(2, 1), "<none>");
    EXPECT_EQ(cell(2, 2), "3");
    // Taking the grid out of the table leaves the test to delete it; g dangles from here on.
    delete static_cast<CDS_Grid*>(DS_TableTake(Function_Data_Structures::thegrids, h));
    EXPECT_EQ(LoadCSV("missing.csv"), -1);
    // This file exists but has no filled line, and answers -1 like a missing one.
    ASSERT_TRUE(LoadSave::WriteFile("empty.csv", "\r\n", 2));
    EXPECT_EQ(LoadCSV("empty.csv"), -1);
}
