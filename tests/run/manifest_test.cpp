// labels: gamedata
// links: vx_gamedata_writer
#include <gtest/gtest.h>

#include "tools/gamedata/manifest.h"

namespace {
// Runs the parse and build stages in turn and returns the first one's error text, or an empty
// string when both succeed. The bytes reach `out` only on success, so check the returned string
// before reading them.
std::string BuildManifest(const std::string& json, std::vector<uint8_t>* out = nullptr)
{
    gamedata::Manifest m;
    std::string error;
    if (!gamedata::ParseManifest(json, ".", m, error)) return error;
    std::vector<uint8_t> bytes;
    if (!gamedata::BuildGameData(m, bytes, error)) return error;
    if (out) *out = bytes;
    return "";
}
}  // namespace

// A manifest that could make the data and the compiled game disagree is refused.
TEST(Manifest, RefusesWhatCouldDisagree)
{
    struct Case {
        const char* json;
        const char* message;
    };
    // The last row shows the order rule: kvl_Script_s is script slot 0 but stands at position 1 of
    // "functions", behind the global script, so the two indices disagree and the build is refused.
    const Case cases[] = {
        {R"({"functions":["a"],"chunks":[{"tag":"GEN8"},{"tag":"SCPT","scripts":[{"name":"s","function":"b"}]}]})",
         "function \"b\" is not in the manifest"},
        {R"({"functions":["a","a"],"chunks":[{"tag":"GEN8"}]})", "appears twice"},
        {R"({"functions":[],"chunks":[{"tag":"GEN8"},{"tag":"GLOB","functions":["main"]}]})", "\"main\" is not"},
        {R"({"chunks":[{"tag":"SCPT"}]})", "header chunk must come first"},
        {R"({"chunks":[{"tag":"GEN8"},{"tag":"ABCD"}]})", "no writer for chunk \"ABCD\""},
        {R"({"functions":[]})", "needs a \"chunks\" array"},
        {R"({"chunks":[{"tag":"GEN8","project":""}]})", "project name"},
        {R"({"chunks":[{"tag":"GEN8","version":"15"}]})", "\"version\" must be an integer"},
        {R"({"chunks":[{"tag":"GEN8"},{"tag":"FUNC","functions":[{"name":"f","uses":[{"code":"c","at":0}]}]}]})",
         "need a CODE chunk"},
        {R"({"chunks":[{"tag":"GEN8"},{"tag":"TXTR","textures":[{"file":"/nonexistent/t.png"}]}]})", "cannot read"},
        {"{not json", "not JSON"},
        {R"({"vector_files":[{"file":"../up.vxs","vector":"a.vsp"}],"chunks":[{"tag":"GEN8"}]})", "plain \"file\""},
        {R"({"vector_files":[{"file":"a.vxs"}],"chunks":[{"tag":"GEN8"}]})", "needs a \"vector\" source"},
        {R"({"vector_files":[{"file":"a.vxs","vector":"/nonexistent/a.vsp"}],"chunks":[{"tag":"GEN8"}]})", "cannot"},
        {R"({"functions":["kvl_GlobalScript_g","kvl_Script_s"],
             "chunks":[{"tag":"GEN8"},{"tag":"SCPT","scripts":[{"name":"s","function":"kvl_Script_s"}]}]})",
         "at slot 0 of SCPT but its function at 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error = BuildManifest(c.json);
        // An accepted manifest gives an empty string, in which no expected message can be found,
        // so a bad manifest let through fails here too.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(Manifest, ScriptsTakeTheirCodeIndexFromTheFunctionList)
{
    std::vector<uint8_t> f;
    // Stops the test on an error, since f would then be empty and the reads below would run past
    // its end.
    ASSERT_EQ(BuildManifest(R"({"functions":["kvl_Script_s","kvl_GlobalScript_g"],
        "chunks":[{"tag":"GEN8"},{"tag":"SCPT","scripts":[{"name":"s","function":"kvl_Script_s"}]},
                  {"tag":"GLOB","functions":["kvl_GlobalScript_g"]}]})",
                            &f),
              "");
    // Find SCPT's one record and GLOB's one entry.
    auto u32 = [&](size_t at) {
        // Little-endian. The top byte is widened before its shift because 128 or more shifted by
        // 24 does not fit in an int.
        return uint32_t(f[at] | f[at + 1] << 8 | f[at + 2] << 16 | uint32_t(f[at + 3]) << 24);
    };
    // 99 is neither expected index, so a chunk the walk never meets fails the checks below.
    uint32_t scriptCode = 99, globCode = 99;
    // The first chunk starts at byte 8. A chunk is a four-byte tag, a four-byte payload size and
    // the payload, hence the step of 8 plus the size.
    for (size_t at = 8; at + 8 <= f.size(); at += 8 + u32(at + 4)) {
        // The second word of SCPT's payload is an offset from the start of the file, and the code
        // index is the second word of the record there. GLOB's second payload word is the index
        // itself.
        if (std::string(f.begin() + long(at), f.begin() + long(at) + 4) == "SCPT") scriptCode = u32(u32(at + 12) + 4);
        if (std::string(f.begin() + long(at), f.begin() + long(at) + 4) == "GLOB") globCode = u32(at + 12);
    }
    EXPECT_EQ(scriptCode, 0u);
    EXPECT_EQ(globCode, 1u);
}

TEST(Manifest, CompiledTablesFollowTheSameLists)
{
    gamedata::Manifest m;
    std::string error;
    ASSERT_TRUE(gamedata::ParseManifest(
        R"({"functions":["kvl_Script_s","kvl_Object_o_Step_0"],"variables":["a",{"name":"b","id":-1},"c"],
            "builtins":["say\"it"],"chunks":[{"tag":"GEN8"}]})",
        ".", m, error))
        << error;
    std::string cpp = gamedata::EmitCompiledTables(m);
    EXPECT_NE(
        cpp.find("RValue& kvl_Script_s(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args);"),
        std::string::npos);
    EXPECT_NE(cpp.find("void kvl_Object_o_Step_0(CInstance* self, CInstance* other);"), std::string::npos);
    // "b" brings its own id and uses up no number: "a" gets 100000 and "c" gets 100001, not
    // 100002.
    EXPECT_NE(cpp.find("{\"a\", 100000}"), std::string::npos);
    EXPECT_NE(cpp.find("{\"b\", -1}"), std::string::npos);
    EXPECT_NE(cpp.find("{\"c\", 100001}"), std::string::npos);
    EXPECT_NE(cpp.find("{\"say\\\"it\", -1}"), std::string::npos);  // names are quoted safely
    EXPECT_NE(cpp.find("{\"kvl_Object_o_Step_0\", 100001}"), std::string::npos);  // link ids by position
    EXPECT_NE(cpp.find("v->nFunctions = 2;"), std::string::npos);

    // Added to the struct directly, so ParseManifest never sees the name. The emitter has to
    // refuse it by itself, and does so by throwing, not through an error string.
    m.functions.push_back("not an identifier");
    EXPECT_THROW(gamedata::EmitCompiledTables(m), std::runtime_error);
}
