// labels: room_layers
// links: vx_run vx_gamedata_writer
// Effect definitions read from JSON and from writer-made game data: kinds and shader or script
// names, parameters with their value blocks and sampler options, derived definitions, and text
// that is not JSON or is hostile refused with a clear error.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/core/error.h"
#include "runner/layer/effect_info.h"
#include "runner/layer/effect_instance.h"
#include "runner/layer/layer_chunks.h"
#include "runner/run/game_file/game_data.h"
#include "tools/gamedata/chunks.h"
#include "tools/gamedata/effect_writer.h"

namespace {

EffectInfo Parse(const std::string& json)
{
    EffectInfo info;
    std::string error;
    EXPECT_TRUE(info.SetupFromJson(json.c_str(), &error)) << json << ": " << error;
    return info;
}

std::vector<double> Numbers(const EffectValues& v) { return v.present ? v.numbers : std::vector<double>{-99}; }

TEST(EffectDefs, KindAndShaderOrScriptName)
{
    struct Case {
        const char* json;
        int32_t kind;
        const char* target;
    } cases[] = {
        {R"({"name":"blur","type":"filter"})", EFFECT_KIND_FILTER, "blur_shader"},
        {R"({"name":"wobble","type":"effect"})", EFFECT_KIND_SCRIPT, "wobble"},
        {R"({"name":"odd","type":"shader"})", EFFECT_KIND_NONE, "odd_shader"},
        {R"({"name":"bare"})", EFFECT_KIND_NONE, "bare_shader"},
        {R"([1,2,3])", EFFECT_KIND_NONE, ""},  // not an object: an empty definition
        {R"("text")", EFFECT_KIND_NONE, ""},
        {"null", EFFECT_KIND_NONE, ""},
    };
    for (const Case& c : cases) {
        EffectInfo info = Parse(c.json);
        EXPECT_EQ(info.kind, c.kind) << c.json;
        EXPECT_EQ(info.shaderOrScript, c.target) << c.json;
    }
}

TEST(EffectDefs, ParameterValueBlocks)
{
    struct Case {
        const char* param;
        int32_t type;
        std::vector<double> defaults, min, max;
    } cases[] = {
        // Shorter than elements x array size: the rest is zero.
        {R"({"name":"c","type":"float","elements":4,"defaults":[1,0,0]})",
         EFFECT_PARAM_FLOAT,
         {1, 0, 0, 0},
         {-99},
         {-99}},
        // A single value under "default"; "min" and "max" single too.
        {R"({"name":"a","type":"float","elements":1,"default":0.5,"min":0,"max":2})",
         EFFECT_PARAM_FLOAT,
         {0.5},
         {0},
         {2}},
        // "defaults" is preferred to "default" when both are arrays.
        {R"({"name":"p","type":"int","elements":1,"defaults":[7],"default":[9]})", EFFECT_PARAM_INT, {7}, {-99}, {-99}},
        // An array parameter: elements x array size values; longer input is cut.
        {R"({"name":"k","type":"int","elements":2,"arraysize":2,"defaults":[1,2,3,4,5]})",
         EFFECT_PARAM_INT,
         {1, 2, 3, 4},
         {-99},
         {-99}},
        // Floats are stored as f32, ints cut, bools from numbers and booleans.
        {R"({"name":"f","type":"float","elements":2,"defaults":[0.1,"2.5"]})",
         EFFECT_PARAM_FLOAT,
         {double(0.1f), 2.5},
         {-99},
         {-99}},
        {R"({"name":"i","type":"int","elements":2,"defaults":[3.9,-3.9]})", EFFECT_PARAM_INT, {3, -3}, {-99}, {-99}},
        {R"({"name":"b","type":"bool","elements":3,"defaults":[true,false,1]})",
         EFFECT_PARAM_BOOL,
         {1, 0, 1},
         {-99},
         {-99}},
        // No "elements": no values at all; an unknown type is type none.
        {R"({"name":"n","type":"float","defaults":[1,2]})", EFFECT_PARAM_FLOAT, {}, {-99}, {-99}},
        {R"({"name":"u","type":"vec9","elements":1,"default":1})", EFFECT_PARAM_NONE, {0}, {-99}, {-99}},
        // A single value is only taken for one element outside an array.
        {R"({"name":"s","type":"float","elements":2,"default":1})", EFFECT_PARAM_FLOAT, {-99}, {-99}, {-99}},
    };
    for (const Case& c : cases) {
        EffectInfo info = Parse(std::string(R"({"name":"fx","type":"filter","parameters":[)") + c.param + "]}");
        ASSERT_EQ(info.params.size(), 1u) << c.param;
        const EffectParameterInfo& p = info.params[0];
        EXPECT_EQ(p.type, c.type) << c.param;
        EXPECT_EQ(Numbers(p.defaults), c.defaults) << c.param;
        EXPECT_EQ(Numbers(p.minimum), c.min) << c.param;
        EXPECT_EQ(Numbers(p.maximum), c.max) << c.param;
    }
}

TEST(EffectDefs, SamplerOptionsAndNames)
{
    struct Case {
        const char* options;
        bool repeat, filter;
    } cases[] = {{"repeat|filter", true, true}, {"filter", false, true},  {"repeat", true, false}, {"", false, false},
                 {"clamp|point", false, false}, {"|filter|", false, true}};
    for (const Case& c : cases) {
        EffectInfo info = Parse(std::string(R"({"name":"fx","parameters":[{"name":"tex","type":"sampler",)") +
                                R"("elements":1,"default":"spr_noise","options":")" + c.options + "\"}]}");
        ASSERT_EQ(info.params.size(), 1u);
        EXPECT_EQ(info.params[0].repeat, c.repeat) << c.options;
        EXPECT_EQ(info.params[0].filter, c.filter) << c.options;
        EXPECT_EQ(info.params[0].defaults.names, std::vector<std::string>{"spr_noise"});
    }
}

TEST(EffectDefs, MalformedAndHostileParametersAreSkipped)
{
    // Each skipped one is reported; the count is of those actually read.
    EffectInfo info = Parse(R"({"name":"fx","parameters":[
        5, "x", null, [1],
        {"name":"huge","type":"float","elements":100000,"arraysize":100000,"defaults":[1]},
        {"name":"wide","type":"float","elements":4096,"arraysize":2},
        {"name":"negative","type":"float","elements":-4,"defaults":[1]},
        {"name":"ok","type":"float","elements":1,"default":2}]})");
    ASSERT_EQ(info.params.size(), 2u);
    EXPECT_EQ(info.params[0].name, "negative");
    EXPECT_EQ(info.params[0].Count(), 0);
    EXPECT_EQ(info.params[1].name, "ok");
    // "parameters" that is not an array gives none.
    EXPECT_TRUE(Parse(R"({"name":"fx","parameters":{"name":"a"}})").params.empty());
}

TEST(EffectDefs, TextThatIsNotJsonIsRefused)
{
    std::string deep(100000, '[');
    const std::string cases[] = {"", "{", R"({"type":)", "\x01\x02", deep, "{} trailing", R"({"a":1}})"};
    for (const std::string& text : cases) {
        EffectInfo info;
        std::string error;
        EXPECT_FALSE(info.SetupFromJson(text.c_str(), &error)) << text.substr(0, 20);
        EXPECT_EQ(error, "JSON parse error");
    }
    // Through the registry the refusal is the runner error of that text.
    try {
        g_EffectsManager.AddEffectInfo("bad", "{");
        ADD_FAILURE() << "no error raised";
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "JSON parse error");
    }
}

TEST(EffectDefs, DerivedDefinitions)
{
    g_EffectsManager.ClearDefinitions();
    struct Case {
        const char* name;
        int32_t kind;
        const char* target;
    } cases[] = {
        {"_filter_blur", EFFECT_KIND_FILTER, "_filter_blur_shader"},
        {"_effect_rain", EFFECT_KIND_SCRIPT, "_effect_rain"},
        {"effect_snow", EFFECT_KIND_SCRIPT, "effect_snow"},
        {"my_effect_", EFFECT_KIND_FILTER, "my_effect__shader"},
    };
    for (const Case& c : cases) {
        EffectInfo* info = g_EffectsManager.GetEffectInfo(c.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->kind, c.kind) << c.name;
        EXPECT_EQ(info->shaderOrScript, c.target) << c.name;
        EXPECT_EQ(info->name, c.name);
        EXPECT_TRUE(info->params.empty());
        EXPECT_EQ(g_EffectsManager.GetEffectInfo(c.name), info) << "kept once made";
    }
    // A global "<name>_info" text describes the effect instead.
    g_EffectHooks.globalText = [](const char* name, std::string* text) {
        if (std::strcmp(name, "wave_info") != 0) return false;
        *text =
            R"({"name":"wave","type":"effect","parameters":[{"name":"amp","type":"float","elements":1,"default":3}]})";
        return true;
    };
    EffectInfo* wave = g_EffectsManager.GetEffectInfo("wave");
    g_EffectHooks.globalText = nullptr;
    EXPECT_EQ(wave->kind, EFFECT_KIND_SCRIPT);
    ASSERT_EQ(wave->params.size(), 1u);
    EXPECT_EQ(wave->params[0].defaults.numbers, std::vector<double>{3});
    g_EffectsManager.ClearDefinitions();
}

TEST(EffectDefs, EffectIdsWrapToZero)
{
    g_CurrEffectID = 2147483646;
    EXPECT_EQ(GetNextEffectID(), 2147483646);
    EXPECT_EQ(GetNextEffectID(), 2147483647);
    EXPECT_EQ(GetNextEffectID(), 0);
    EXPECT_EQ(GetNextEffectID(), 1);
}

// A game data file holding the definitions, with the FEDS body found in it.
struct EffectFile {
    std::vector<uint8_t> bytes;
    uint8_t* body = nullptr;
    uint32_t size = 0;
    explicit EffectFile(const std::vector<gamedata::EffectDefRecord>& defs)
    {
        gamedata::GameDataWriter w;
        gamedata::WriteHeader(w, gamedata::HeaderInfo{});
        gamedata::WriteEffectDefs(w, defs);
        bytes = w.Finish();
        for (size_t at = 8; at + 8 <= bytes.size();) {
            uint32_t len = GameData_U32(&bytes[at + 4]);
            if (std::memcmp(&bytes[at], "FEDS", 4) == 0) body = &bytes[at + 8], size = len;
            at += 8 + len;
        }
        GameData_SetFile(bytes.data(), bytes.size());
        GameData_ClearError();
        g_EffectsManager.ClearDefinitions();
    }
    ~EffectFile()
    {
        GameData_SetFile(nullptr, 0);
        g_EffectsManager.ClearDefinitions();
    }
    bool Load() { return EffectDefs_Load(body, size, bytes.data()); }
};

TEST(EffectDefs, ChunkKeysByRecordNameAndALaterNameReplaces)
{
    EffectFile f({{"fx_a", R"({"name":"other","type":"filter"})"},
                  {"fx_b", R"({"name":"fx_b","type":"effect"})"},
                  {"fx_a", R"({"name":"fx_a","type":"effect","displayname":"A"})"}});
    ASSERT_TRUE(f.Load()) << GameData_Error();
    EffectInfo* a = g_EffectsManager.FindEffectInfo("fx_a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->kind, EFFECT_KIND_SCRIPT) << "the second record under the name wins";
    EXPECT_EQ(a->displayName, "A");
    ASSERT_NE(g_EffectsManager.FindEffectInfo("fx_b"), nullptr);
    EXPECT_EQ(g_EffectsManager.FindEffectInfo("other"), nullptr) << "the JSON's name is not the key";
}

TEST(EffectDefs, ChunkWithTextThatIsNotJsonFailsTheLoad)
{
    EffectFile f({{"fx_ok", R"({"type":"filter"})"}, {"fx_bad", R"({"type":)"}});
    EXPECT_FALSE(f.Load());
    EXPECT_NE(GameData_Error().find("effect definition \"fx_bad\": JSON parse error"), std::string::npos)
        << GameData_Error();
}

TEST(EffectDefs, ChunkCountsBeyondTheBodyAreRefused)
{
    EffectFile f(std::vector<gamedata::EffectDefRecord>{{"fx", "{}"}});
    // The count word claims more entries than the body holds.
    uint32_t huge = 0x10000000u;
    std::memcpy(f.body + 4, &huge, 4);
    EXPECT_FALSE(f.Load());
    // A count of zero or below loads nothing.
    int32_t negative = -5;
    std::memcpy(f.body + 4, &negative, 4);
    GameData_ClearError();
    EXPECT_TRUE(f.Load());
    EXPECT_EQ(g_EffectsManager.FindEffectInfo("fx"), nullptr);
}

}  // namespace
