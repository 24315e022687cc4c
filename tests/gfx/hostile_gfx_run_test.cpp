// labels: gfx runner
// The runner process on a writer-made game that asks the graphics built-ins for what they cannot
// give, its clears drawn by hand ("-intel") and the overlay shown, collector on: pixels and parts
// at the far ends of the integers answer nothing and write nothing out of bounds, a surface
// larger than any texture is refused, a vertex format of no elements is refused with its message,
// the clear drawn by hand leaves the state cache knowing GL's depth function, and a background
// asked of a web address that does not answer, and one the test's own server gives, end in the
// image-loaded event, the second decoded into its background.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/net/http_server.h"
#include "tests/run/process_run.h"
#include "tests/run/saved_pictures.h"
#include "tests/support/tree_path.h"

namespace fs = std::filesystem;

TEST(HostileGfxRun, OutOfRangeSurfacesFormatsAndHandDrawnClearsStaySound)
{
    char folder[] = "/tmp/vx_hostile_gfx_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    test_http::Server server;
    ASSERT_GT(server.Port(), 0);
    const std::string image = "http://127.0.0.1:" + std::to_string(server.Port()) + "/pixels.png";
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY VX_TEST_COLLECT=1 VX_TEST_IMAGE_URL=" + image +
                                 " XDG_DATA_HOME=" + std::string(folder) + " " + VX_HOSTILE_GFX_GAME_EXE +
                                 " -game \"" + VX_HOSTILE_GFX_GAME_FILE + "\" -intel 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(test_process::SanitizerReport(r.out), "") << r.out;
    const std::vector<std::string> expected = {
        "manual clear 1",
        "web background 0 exists 1",
        "pixel inside 65280",
        "pixel at the largest x 0, ext at the largest x and y 0, at the smallest x 0",
        "parts saved",
        "surface of 60000 x 60000 -1",
        "empty format: vertex_format_end(): Can't end a format with no elements.; the next one a handle 1",
        "depth function cached 4 in GL 4",
        "overlay flags 2 frames 1",
    };
    // The web load ends whenever the refused connection is seen: its line is taken out of order.
    std::vector<std::string> lines = test_process::TraceLines(r.out), loaded;
    for (auto it = lines.begin(); it != lines.end();)
        if (it->rfind("image loaded:", 0) == 0) loaded.push_back(*it), it = lines.erase(it);
        else ++it;
    EXPECT_EQ(lines, expected) << r.out;
    std::vector<std::string> wanted = {"image loaded: background 1 is 2x1",
                                       "image loaded: http://127.0.0.1:1/tiles.png id 0 status -1 http 0",
                                       "image loaded: " + image + " id 1 status 0 http 200"};
    std::sort(loaded.begin(), loaded.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(loaded, wanted);
    // The part beside the edge is saved at the size asked, the one larger than the surface not at all.
    EXPECT_FALSE(saved_pictures::Find(folder, "part_edge.png").empty());
    EXPECT_TRUE(saved_pictures::Find(folder, "part_huge.png").empty());
    fs::remove_all(folder);
}
