// labels: gfx gl
// links: EGL
// A program built from a pair of source files behind the engine's headers: read from the save
// area before the game's bundle, refused (-1) when a file is missing or does not compile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runner/gfx/gl/shader_manager.h"
#include "tests/gfx/gl_context.h"

namespace fs = std::filesystem;

namespace {

// The hook lambdas capture nothing and reach the two folders through these, so both must be set
// before a shader is loaded.
fs::path s_save, s_bundle;

bool ExistsIn(const fs::path& folder, const char* name) { return fs::is_regular_file(folder / name); }
// Returns a malloc'd block that passes to the caller. The length leaves out the closing zero: a
// 3-byte file gives a 4-byte block and length 3. A file that cannot be opened gives length 0 and a
// lone zero byte, not null.
uint8_t* ReadIn(const fs::path& folder, const char* name, int* length)
{
    std::ifstream in(folder / name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto* block = static_cast<uint8_t*>(std::malloc(bytes.size() + 1));
    std::copy(bytes.begin(), bytes.end(), block);
    block[bytes.size()] = 0;
    *length = int(bytes.size());
    return block;
}

void Write(const fs::path& path, const char* text) { std::ofstream(path, std::ios::binary) << text; }

// Never names MATRIX_WORLD_VIEW_PROJECTION, so finding that word in the built vertex source shows
// that text was added.
const char* const kVertex =
    "attribute vec3 in_Position;\n"
    "void main() { gl_Position = gl_ModelViewProjectionMatrix * vec4(in_Position, 1.0); }\n";
const char* const kPixel = "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";
const char* const kBroken = "void main() { this is not a shader }\n";

class ShaderFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_gl.Create(8, 8)) GTEST_SKIP() << "no offscreen GL: " << m_gl.Error();
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char folder[] = "/tmp/vx_shader_files_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_root = folder;
        s_save = m_root / "save";
        s_bundle = m_root / "bundle";
        fs::create_directories(s_save);
        fs::create_directories(s_bundle);
        g_ShaderFileHooks = {[](const char* n) { return ExistsIn(s_save, n); },
                             [](const char* n, int* l) { return ReadIn(s_save, n, l); },
                             [](const char* n) { return ExistsIn(s_bundle, n); },
                             [](const char* n, int* l) { return ReadIn(s_bundle, n, l); }};
    }
    void TearDown() override
    {
        g_ShaderFileHooks = {};
        // TearDown also runs after a skipped SetUp, when m_root is still empty and there is
        // nothing to remove.
        if (!m_root.empty()) fs::remove_all(m_root);
        m_gl.Destroy();
    }
    fs::path m_root;
    OffscreenGL m_gl;
};

TEST_F(ShaderFiles, APairBuildsFromTheSaveAreaBeforeTheBundle)
{
    // The vertex file is only in the bundle and the good pixel file only in the save area, so the
    // pair builds only if each file is looked up separately, save area first.
    Write(s_bundle / "a.vsh", kVertex);
    Write(s_bundle / "a.fsh", kBroken);
    Write(s_save / "a.fsh", kPixel);
    const int before = g_ShaderCount;
    const int slot = Shader_Load("a.vsh", "a.fsh");
    // A new program takes the next index: with 2 shaders already tabled, the slot is 2.
    ASSERT_EQ(slot, before);
    ASSERT_NE(Shader_Get(slot), nullptr);
    EXPECT_GT(Shader_Get(slot)->program, 0);
    // The vertex source carries the engine's header in front of the file's text.
    EXPECT_NE(std::string(Shader_Get(slot)->vertexSource).find("MATRIX_WORLD_VIEW_PROJECTION"), std::string::npos);
}

TEST_F(ShaderFiles, AMissingOrBrokenFileGivesNoProgram)
{
    Write(s_bundle / "b.vsh", kVertex);
    Write(s_bundle / "b.fsh", kBroken);
    const int before = g_ShaderCount;
    EXPECT_EQ(Shader_Load("b.vsh", "b.fsh"), -1);
    EXPECT_EQ(Shader_Load("missing.vsh", "b.fsh"), -1);
    EXPECT_EQ(Shader_Load("b.vsh", "missing.fsh"), -1);
    // A refused load must not use up a slot.
    EXPECT_EQ(g_ShaderCount, before);
}

}  // namespace
