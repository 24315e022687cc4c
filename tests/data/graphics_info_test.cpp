// labels: data gl
// links: EGL
// The driver's information added to a map on a real offscreen context: the driver's own texts
// under their names and the largest texture side as a number; a key already there keeps its
// value, and a null map or a missing context adds nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "runner/core/strings.h"
#include "runner/data/graphics_info.h"
#include "runner/data/map.h"
#include "tests/gfx/gl_context.h"

namespace {

// The map's values by key: texts as they are, numbers written out.
std::map<std::string, std::string> Entries(const CDS_Map& m)
{
    std::map<std::string, std::string> out;
    for (CDS_MapNode* n = m.FirstNode(); n; n = m.NextNode(n)) {
        const char* key = VXStringText(&n->key);
        const bool text = KIND_RValue(&n->value) == VALUE_STRING;
        out[key ? key : ""] = text ? VXStringText(&n->value) : std::to_string(int(n->value.val));
    }
    return out;
}

std::string GLText(GLenum name)
{
    const GLubyte* s = g_GL.GetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

TEST(GraphicsInfo, TheDriversTextsAndLimitGoInUnderTheirNames)
{
    AddGraphicsInfo(nullptr);
    {
        CDS_Map none;
        AddGraphicsInfo(&none);
        EXPECT_TRUE(none.Empty()) << "no context yet";
    }
    OffscreenGL gl;
    if (!gl.Create(8, 8)) GTEST_SKIP() << "no offscreen GL: " << gl.Error();
    CDS_Map m;
    m.Add("GL_VENDOR", 0, "set before");
    AddGraphicsInfo(&m);
    std::map<std::string, std::string> e = Entries(m);
    GLint size = 0;
    g_GL.GetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    const std::map<std::string, std::string> expected = {
        {"GL_VERSION", GLText(GL_VERSION)},
        {"GL_VENDOR", "set before"},
        {"GL_RENDERER", GLText(GL_RENDERER)},
        {"GL_EXTENSIONS", GLText(GL_EXTENSIONS)},
        {"GL_SHADING_LANGUAGE_VERSION", GLText(GL_SHADING_LANGUAGE_VERSION)},
        {"GL_MAX_TEXTURE_SIZE", std::to_string(size)},
    };
    EXPECT_EQ(e, expected);
    EXPECT_FALSE(e["GL_VERSION"].empty());
    gl.Destroy();
}
