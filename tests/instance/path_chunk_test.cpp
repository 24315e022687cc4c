// labels: motion
// links: vx_gamedata_writer
#include <gtest/gtest.h>

#include <cstring>

#include "runner/instance/instance_chunks.h"
#include "runner/instance/path.h"
#include "runner/instance/path_table.h"
#include "tools/gamedata/path_writer.h"

namespace {

// The body of the chunk with that tag, or null.
uint8_t* FindChunk(std::vector<uint8_t>& f, const char* tag, uint32_t* size)
{
    // The first 8 bytes are the file's own header. Each step of 8 + n passes one chunk's tag, size
    // and body, and the loop ends when no whole chunk header is left.
    for (size_t at = 8; at + 8 <= f.size();) {
        uint32_t n;
        std::memcpy(&n, f.data() + at + 4, 4);
        if (std::memcmp(f.data() + at, tag, 4) == 0) {
            *size = n;
            return f.data() + at + 8;
        }
        at += 8 + n;
    }
    return nullptr;
}

TEST(PathChunk, WrittenPathsReadBack)
{
    gamedata::GameDataWriter w;
    std::vector<gamedata::PathRecord> paths(3);
    paths[0].name = "pth_walk";
    paths[0].closed = false;
    paths[0].points = {{0, 0, 100}, {30, 40, 50}};
    // An absent path still takes its slot, so pth_loop reads back at index 2.
    paths[1].present = false;
    paths[2].name = "pth_loop";
    paths[2].kind = 1;
    paths[2].precision = 2;
    paths[2].points = {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}};
    gamedata::WritePaths(w, paths);
    std::vector<uint8_t> f = w.Finish();
    uint32_t size = 0;
    uint8_t* body = FindChunk(f, "PATH", &size);
    ASSERT_NE(body, nullptr);

    Path_Init();
    // The file's start is passed along with the body because the chunk locates its records by
    // offsets into the file.
    ASSERT_TRUE(Path_Load(body, size, f.data()));
    EXPECT_EQ(Path_Number(), 3);
    EXPECT_FALSE(Path_Exists(1));
    EXPECT_EQ(Path_Find("pth_loop"), 2);
    CPath* walk = Path_Data(Path_Find("pth_walk"));
    ASSERT_NE(walk, nullptr);
    EXPECT_FALSE(walk->GetClosed());
    // The single leg is 30 by 40, so its length is 50.
    EXPECT_FLOAT_EQ(walk->GetPathLength(), 50.0f);
    EXPECT_FLOAT_EQ(walk->Speed(1.0f), 50.0f);
    CPath* loop = Path_Data(2);
    EXPECT_EQ(loop->GetKind(), 1);
    EXPECT_EQ(loop->GetPrecision(), 2);
    EXPECT_EQ(loop->GetCount(), 3);
    // closed was never set on this record, so a record is closed by default.
    EXPECT_TRUE(loop->GetClosed());
    Path_Quit();
}

}  // namespace
