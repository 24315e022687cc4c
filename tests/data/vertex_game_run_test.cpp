// labels: buffers runner gl
// The vertex buffer game run by the runner process on SDL's off-screen driver, collector on: what
// it reads back of its buffers, and the window at its second frame, where a flat pair of
// triangles, a frozen textured quad and a list split over two batches are drawn, compared with
// the picture stored from our own run (VX_UPDATE_SCREENS=1 stores it anew).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/run/saved_pictures.h"
#include "tests/support/tree_path.h"

namespace fs = std::filesystem;

TEST(VertexGameRun, BuffersBuiltByScriptsDrawAsStored)
{
    char folder[] = "/tmp/vx_vertex_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" + std::string(folder) + " " +
                                 VX_VERTEX_GAME_EXE + " -game \"" + VX_VERTEX_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("runtime error:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
    const std::vector<std::string> expected = {
        "flat vertices 6 capacity 256",
        // Red written as BGR 0x0000FF with full alpha, green from ARGB 0xFF00FF00: red byte first.
        "read back 72 bytes, colours ff0000ff ff00ff00",
        "frozen vertices 6",
        "long vertices 20001",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
    // The colour-first writes warn once a vertex.
    size_t warnings = 0;
    for (size_t at = r.out.find("warning - vertex_colour - "); at != std::string::npos;
         at = r.out.find("warning - vertex_colour - ", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 3u) << r.out;

    const fs::path shot = saved_pictures::Find(folder, "vertex_2.png");
    ASSERT_FALSE(shot.empty()) << "no picture in " << folder;
    const fs::path stored = fs::path(VX_VERTEX_SCREENS) / "vertex_2.png";
    const char* update = std::getenv("VX_UPDATE_SCREENS");
    if (update && std::string(update) == "1") fs::copy_file(shot, stored, fs::copy_options::overwrite_existing);
    const saved_pictures::Picture got = saved_pictures::Decode(saved_pictures::ReadFile(shot)),
                                  want = saved_pictures::Decode(saved_pictures::ReadFile(stored));
    ASSERT_FALSE(want.rgba.empty()) << "no stored picture " << stored;
    ASSERT_EQ(got.w, want.w);
    ASSERT_EQ(got.h, want.h);
    int off = 0;
    for (size_t i = 0; i < want.rgba.size(); ++i) off += std::abs(int(got.rgba[i]) - int(want.rgba[i])) > 8;
    EXPECT_EQ(off, 0) << "channels away from the stored picture; the shot is " << shot;
    if (off == 0) fs::remove_all(folder);
}
