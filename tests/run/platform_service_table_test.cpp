// labels: platform builtins
// links: vx_run
// The platform-service table as scripts reach it: other platforms' names, constants by mode, the
// web-address rules, digests and Base64, the GUI layer, the system facts map, posts, cloud
// results and the Linux answers behind them.
#include <cstring>
#include <string>
#include <vector>

#include "runner/builtins/platform_cloud.h"
#include "runner/builtins/platform_builtins_internal.h"
#include "runner/builtins/platform_unsupported.h"
#include "runner/core/console.h"
#include "runner/core/constants.h"
#include "runner/data/ds_builtins.h"
#include "runner/gfx/app_surface.h"
#include "runner/layer/draw_room_state.h"
#include "runner/platform/service_hooks.h"
#include "runner/run/functions/platform_service_table.h"
#include "tests/builtins/builtin_call.h"
#include "tests/data/files_fixture.h"

namespace {

// Calls platform functions by name, as a script would, and compares their return values, script
// errors, console text and the commands they would start. The fixture registers the functions
// once, then for each test swaps the URL opener and the console sink for recorders that fill the
// two variables here. Temporary save and game folders stand in for the player's files. The last
// test needs none of this and calls the version and locale helpers directly.
std::vector<std::vector<std::string>> s_spawned;
// Text gathers here over a whole test, since only SetUp empties it; a check therefore sees the
// output of every call made before it in that test.
std::string s_console;

// Teardown undoes setup in reverse, so the recorders and folders are gone before the base fixture
// closes down. A test that changes other globals, such as the GUI size or the constants mode, has
// to put them back itself.
class PlatformTable : public BuiltinCall {
protected:
    static void SetUpTestSuite()
    {
        static bool registered = false;
        // The suite set-up runs again when the test program repeats its tests in one process; the
        // flag keeps the functions from being registered a second time.
        if (!registered) {
            InitVexoFunctions();
            InitDataStructuresFunctions();
        }
        registered = true;
    }
    void SetUp() override
    {
        BuiltinCall::SetUp();
        folders.Make();
        s_spawned.clear();
        // Reporting success without starting anything keeps a browser from opening during the
        // tests. The lambda captures nothing and writes to the file-level list.
        SetUrlSpawner([](const std::vector<std::string>& argv) {
            s_spawned.push_back(argv);
            return true;
        });
        old = g_pConsoleSink;
        g_pConsoleSink = [](const char* text, bool) { s_console += text; };
        s_console.clear();
    }
    void TearDown() override
    {
        g_pConsoleSink = old;
        SetUrlSpawner(nullptr);
        folders.Remove();
        BuiltinCall::TearDown();
    }
    void PutSave(const std::string& name, const std::string& bytes) { Put(folders.save + name, bytes); }
    void PutGame(const std::string& name, const std::string& bytes) { Put(folders.game + name, bytes); }
    // Binary mode keeps the bytes exact, which the digest tests need, and the stream closes on
    // return, so the file is complete before it is read. No separator is added between folder and
    // name, so the folder strings must end with one.
    static void Put(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    TempGameFolders folders;
    ConsoleSinkFn old = nullptr;
};

TEST_F(PlatformTable, OtherPlatformsNamesAnswerMinusOneSilently)
{
    std::vector<std::pair<const char*, int>> names = UnsupportedNames();
    EXPECT_EQ(names.size(), 355u);
    for (auto [name, argc] : names) {
        int id = -1;
        // One Switch name is longer than a table record holds; the table refuses it whole.
        if (std::strlen(name) >= size_t(kFunctionNameSize)) {
            // The length leaves out the closing zero, so a name of exactly kFunctionNameSize
            // characters is already one too long.
            EXPECT_FALSE(Code_Function_Find(name, &id)) << name;
            continue;
        }
        EXPECT_EQ(Num(name, {}), -1) << name;
        // Three arguments of mixed kinds are passed whatever count the name is listed with, so
        // neither number nor kind of arguments may raise an error or change the answer.
        EXPECT_EQ(Num(name, {"a", 2, 3.5}), -1) << name;
    }
    EXPECT_EQ(s_console, "");
}

TEST_F(PlatformTable, FixedAnswersOfThisPlatform)
{
    struct Case {
        const char* name;
        std::vector<Val> args;
        double number;
        const char* text;  // null: a number is expected
    } cases[] = {
        {"window_has_focus", {}, 1, nullptr},
        {"code_is_compiled", {}, 1, nullptr},
        {"os_request_permission", {"camera"}, 0, nullptr},
        {"os_check_permission", {"camera"}, 0, nullptr},
        {"url_get_domain", {"https://example.org"}, 0, "localhost"},
        {"Vexo_GetPlatform", {}, 1, nullptr},
        {"Vexo_GetDevice", {}, -1, nullptr},
        {"achievement_available", {}, 0, nullptr},
        {"achievement_login_status", {}, 0, nullptr},
        {"extension_stubfunc_real", {}, 0, nullptr},
        {"extension_stubfunc_string", {}, 0, ""},
        {"os_get_config", {}, 0, "Default"},
        {"os_is_paused", {}, 0, nullptr},
        {"device_get_tilt_x", {}, 0, nullptr},
    };
    for (const Case& c : cases) {
        Val r;
        // The arguments are unpacked by hand, and the default branch passes only the first; a case
        // with two arguments would need a branch of its own.
        switch (c.args.size()) {
        case 0:
            r = Call(c.name, {});
            break;
        default:
            r = Call(c.name, {c.args[0]});
        }
        if (c.text) EXPECT_EQ(r.Text(), c.text) << c.name;
        else EXPECT_EQ(r.v.val, c.number) << c.name;
    }
    // Only the length is checked, because the language itself depends on the machine's locale.
    EXPECT_EQ(Str("os_get_language", {}).size(), 2u);
}

TEST_F(PlatformTable, ConstantsByMode)
{
    for (bool newGeneration : {false, true}) {
        // The mode hook below is a lambda without captures, so the loop's value has to reach it
        // through a static variable.
        static bool mode;
        mode = newGeneration;
        g_pfnConstantsNewGeneration = [] { return mode; };
        // Constants pile up from round to round, so both the count and the search below start from
        // here and see only what this round added: 92 first, then 114.
        int before = const_numb;
        InitVexoFunctionConstants();
        EXPECT_EQ(const_numb - before, newGeneration ? 114 : 92);
        RValue* kbv = nullptr;
        for (int i = before; i < const_numb; ++i)
            if (std::string(const_names[i]) == "kbv_type_email") kbv = &const_values[i];
        EXPECT_EQ(kbv != nullptr, newGeneration);
        EXPECT_EQ(Code_Constant_Find_IgnoreCase("achievement_stat_event")->val, 1015);
        EXPECT_EQ(Code_Constant_Find_IgnoreCase("asset_animationcurve")->val, 12);
        EXPECT_EQ(Code_Constant_Find_IgnoreCase("os_amazon")->val, 19);
    }
    // Clearing the hook keeps the second round's mode from reaching later tests.
    g_pfnConstantsNewGeneration = nullptr;
}

TEST_F(PlatformTable, OnlyWebAddressesReachTheOpener)
{
    // This file makes "notes.txt" an address without a protocol that names an existing file: it is
    // neither opened nor an error, while "missing.txt" is an error.
    PutSave("notes.txt", "n");
    struct Case {
        const char* url;
        bool opened;
        // Empty means that no error may be raised, even where the address is not opened, as with
        // mailto and ftp.
        const char* error;
    } cases[] = {
        {"https://example.org/a?b=1", true, ""},
        {"HTTP://EXAMPLE.ORG", true, ""},
        {"mailto:someone@example.org", false, ""},
        {"ftp://example.org", false, ""},
        {"javascript:alert(1)", false, ""},
        {"FILE:/etc/passwd", false, "file URI protocol not support."},
        {"file:///etc/passwd", false, "file URI protocol not support."},
        {"notes.txt", false, ""},
        {"missing.txt", false, "Protocol missing from URL."},
        {"c:missing", false, "Protocol missing from URL."},
    };
    for (const Case& c : cases) {
        s_spawned.clear();
        std::string error = ErrorOf("url_open", {c.url});
        // Searching for an empty text always succeeds, so the second half is what fails a case
        // that expects no error and gets one: it demands an error exactly when one is listed.
        EXPECT_EQ(error.find(c.error) != std::string::npos && (*c.error != 0) == !error.empty(), true)
            << c.url << ": " << error;
        ASSERT_EQ(s_spawned.size(), c.opened ? 1u : 0u) << c.url;
        if (c.opened) {
            // The address is passed on unchanged as a single argument, upper case and query
            // included.
            EXPECT_EQ(s_spawned[0], (std::vector<std::string>{"xdg-open", c.url}));
        }
    }
    EXPECT_NE(ErrorOf("url_open", {5}).find("Illegal argument type"), std::string::npos);
    EXPECT_NE(ErrorOf("url_open", {"https://a", "b"}).find("Illegal argument count"), std::string::npos);
    s_spawned.clear();
    Call("url_open_full", {"https://example.org", "_blank", "width=10"});
    EXPECT_EQ(s_spawned.size(), 1u);
}

TEST_F(PlatformTable, DigestsOfTextsInBothForms)
{
    struct Case {
        const char* name;
        const char* text;
        const char* digest;
    } cases[] = {
        {"md5_string_utf8", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"md5_string_unicode", "abc", "ce1473cf80c6b3fda8e3dfc006adc315"},
        {"sha1_string_utf8", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"sha1_string_unicode", "abc", "9f04f41a848514162050e3d68c1a7abb441dc2b5"},
        {"md5_string_utf8", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"md5_string_unicode", "\xC3\xA9\xF0\x9F\x98\x80", "c24e3831d1c04a6fb9bbb5af7f877167"},
        {"sha1_string_unicode", "\xC3\xA9\xF0\x9F\x98\x80", "8bac9478a0535dcee9c5c71528f26c0353337b9d"},
    };
    for (const Case& c : cases) EXPECT_EQ(Str(c.name, {c.text}), c.digest) << c.name << " " << c.text;
    // The expected text holds zero bytes, so its length is given; a plain literal would end at the
    // first zero. U+00E9 becomes one unit, low byte first.
    EXPECT_EQ(TextAs16BitUnits("\xC3\xA9"), std::string("\xE9\x00", 2));
    // U+1F600 becomes the units 0xF600 and 0x0001, the low and high halves of the code point,
    // rather than a surrogate pair.
    EXPECT_EQ(TextAs16BitUnits("\xF0\x9F\x98\x80"), std::string("\x00\xF6\x01\x00", 4));
    // One unit for the letter and two for the character beyond 16 bits make 3.
    EXPECT_EQ(CountNum16BitChars("a\xF0\x9F\x98\x80"), 3);
}

TEST_F(PlatformTable, FileDigestsPreferTheSavedFileAndGiveNothingForAMissingOne)
{
    PutGame("data.txt", "abc");
    EXPECT_EQ(Str("md5_file", {"data.txt"}), "900150983cd24fb0d6963f7d28e17f72");
    // The saved file wins even when it is empty: the digest changes from that of "abc" to that of
    // no bytes.
    PutSave("data.txt", "");
    EXPECT_EQ(Str("md5_file", {"data.txt"}), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Str("sha1_file", {"data.txt"}), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    Val missing = Call("sha1_file", {"nothing.bin"});
    // A missing file gives an empty string, which tells it apart from an empty file, whose digest
    // is a full one. The kind is checked too, so that undefined does not pass.
    EXPECT_EQ(KIND_RValue(&missing.v), VALUE_STRING);
    EXPECT_EQ(missing.Text(), "");
}

TEST_F(PlatformTable, Base64RoundTripsAndSkipsStrayCharacters)
{
    EXPECT_EQ(Str("base64_encode", {""}), "");
    // The text is 13 bytes long, one more than a multiple of three, hence the two padding signs.
    EXPECT_EQ(Str("base64_encode", {"h\xC3\xA9llo w\xC3\xB6rld"}), "aMOpbGxvIHfDtnJsZA==");
    for (const char* text : {"", "a", "ab", "abc", "h\xC3\xA9llo w\xC3\xB6rld", "!\"#$%&'()*+,-./~"})
        EXPECT_EQ(Str("base64_decode", {Str("base64_encode", {text})}), text) << text;
    EXPECT_EQ(Str("base64_decode", {"YW\nJj\t"}), "abc");
    // Decoding ends at the first padding sign; the rest would have added "def". The line break and
    // tab above are merely skipped.
    EXPECT_EQ(Str("base64_decode", {"YWJj=ZGVm"}), "abc");
}

TEST_F(PlatformTable, GuiSizeAndMaximise)
{
    // The application size differs from the GUI size set next, so the width read back shows which
    // of the two is in force: 640 after setting, 320 once maximised.
    g_ApplicationWidth = 320;
    g_ApplicationHeight = 180;
    Call("display_set_gui_size", {640, 360});
    EXPECT_EQ(Num("display_get_gui_width", {}), 640);
    EXPECT_EQ(Num("display_get_gui_height", {}), 360);
    EXPECT_FALSE(g_GUI_Maximise);
    Call("display_set_gui_maximise", {});
    EXPECT_EQ(Num("display_get_gui_width", {}), 320);
    EXPECT_TRUE(g_GUI_Maximise);
    // With one argument only the horizontal scale is set; the vertical one is 1 and the offsets
    // count as unset. Both spellings of the name are used in this test.
    Call("display_set_gui_maximize", {2});
    EXPECT_EQ(g_GUI_X_Scale, 2.0f);
    EXPECT_EQ(g_GUI_Y_Scale, 1.0f);
    EXPECT_EQ(g_GUI_Xoffset, GUI_OFFSET_UNSET);
    EXPECT_EQ(g_GUI_Yoffset, GUI_OFFSET_UNSET);
    Call("display_set_gui_maximise", {2, 3, 10, 20});
    EXPECT_EQ(g_GUI_Y_Scale, 3.0f);
    EXPECT_EQ(g_GUI_Yoffset, 20.0f);
    // These are globals that the fixture does not restore.
    g_GUI_Width = g_GUI_Height = -1;
    g_GUI_Maximise = false;
}

TEST_F(PlatformTable, MouseDevicesOutsideTheTable)
{
    EXPECT_EQ(Num("device_mouse_raw_x", {10}), 0);
    EXPECT_EQ(Num("device_mouse_raw_y", {-1}), 0);
    Val r = Call("device_mouse_x_to_gui", {-1});
    EXPECT_EQ(KIND_RValue(&r.v), VALUE_UNDEFINED);
}

TEST_F(PlatformTable, SystemFactsAreANewMapEachCall)
{
    double a = Num("os_get_info", {}), b = Num("os_get_info", {});
    EXPECT_NE(a, b);
    EXPECT_EQ(Num("ds_map_find_value", {a, "is64bit"}), 1);
    // The texts depend on the machine and its graphics driver, so only their kind is checked.
    for (const char* key : {"gl_vendor_string", "gl_renderer_string", "gl_version_string", "udid"}) {
        Val v = Call("ds_map_find_value", {a, key});
        EXPECT_EQ(KIND_RValue(&v.v), VALUE_STRING) << key;
    }
    // The is64bit entry and the four texts above are the whole map.
    EXPECT_EQ(Num("ds_map_size", {a}), 5);
    // The caller owns each map and has to destroy it.
    Call("ds_map_destroy", {a});
    Call("ds_map_destroy", {b});
}

TEST_F(PlatformTable, PostsAndCloudSavesCheckTheirArguments)
{
    struct Case {
        const char* name;
        std::vector<Val> args;
        // For analytics_event_ext, the arguments after the event name are read as pairs of string
        // and number: "score", 10 is one, and a lone "extra" after it raises no error, but 1, 2
        // fails because the first is no string.
        const char* error;
    } cases[] = {
        {"achievement_post", {"a", 50}, ""},
        {"achievement_post", {1, 50}, "Illegal argument type"},
        {"achievement_post", {"a"}, "Illegal argument count"},
        {"achievement_post_score", {"b", "12"}, "Illegal argument type"},
        {"achievement_increment", {"b", 1}, ""},
        {"cloud_string_save", {5, 6}, "Illegal argument type"},
        {"cloud_string_save", {"x", 6}, ""},
        {"cloud_file_save", {"absent.sav", "d"}, ""},
        {"analytics_event_ext", {"level", "score", 10, "extra"}, ""},
        {"analytics_event_ext", {"level", 1, 2}, "malformed analytics parameter must be string, number pair"},
    };
    for (const Case& c : cases) {
        std::string error;
        // A case must have one to four arguments, since the last branch reads four without
        // checking.
        if (c.args.size() == 1) error = ErrorOf(c.name, {c.args[0]});
        else if (c.args.size() == 2) error = ErrorOf(c.name, {c.args[0], c.args[1]});
        else if (c.args.size() == 3) error = ErrorOf(c.name, {c.args[0], c.args[1], c.args[2]});
        else error = ErrorOf(c.name, {c.args[0], c.args[1], c.args[2], c.args[3]});
        if (*c.error) EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        else EXPECT_EQ(error, "") << c.name;
    }
    // Saving an absent file raises no script error; the failure shows only in the console.
    EXPECT_NE(s_console.find("ERROR!!! :: Failed to open file: absent.sav\n"), std::string::npos);
}

TEST_F(PlatformTable, CloudResultsBecomeTheEventMap)
{
    const char buffer[] = "descANSWER";
    struct Case {
        // The offset splits the ten bytes of the buffer: with 4, "desc" is the description and
        // "ANSWER" the rest, which becomes the result at status 0 and the error at -1. With 10
        // nothing is left over, so both are the real 0.
        int status, offset;
        const char *description, *result, *error;  // null: the real 0
    } cases[] = {
        {0, 4, "desc", "ANSWER", nullptr},
        {-1, 4, nullptr, nullptr, "ANSWER"},
        {0, 10, "descANSWER", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        int map = -1;
        EXPECT_EQ(CloudFuncAsync({7, c.status, buffer, 10, c.offset}, &map), 67);
        // Numbers are written with a "0:" prefix, so the real 0 reads "0:0" and cannot be mistaken
        // for an empty string.
        auto text = [&](const char* key) {
            Val v = Call("ds_map_find_value", {map, key});
            return KIND_RValue(&v.v) == VALUE_STRING ? v.Text() : std::string("0:") + std::to_string(int(v.v.val));
        };
        auto expect = [](const char* t) { return t ? std::string(t) : std::string("0:0"); };
        EXPECT_EQ(text("description"), expect(c.description)) << c.status << " " << c.offset;
        EXPECT_EQ(text("resultString"), expect(c.result)) << c.status << " " << c.offset;
        EXPECT_EQ(text("errorString"), expect(c.error)) << c.status << " " << c.offset;
        EXPECT_EQ(Num("ds_map_find_value", {map, "id"}), 7);
        Call("ds_map_destroy", {map});
    }
}

TEST(PlatformFacts, VersionsAndLocalesAsTheSystemGivesThem)
{
    // Major, minor and patch are packed with 12 bits for each of the lower two: 167772160 + 53248
    // + 6 = 167825414. Parts that are absent count as zero, and the text from the first dash on is
    // dropped.
    EXPECT_EQ(PackSystemVersion("10.13.6"), 10 * 16777216.0 + 13 * 4096.0 + 6);
    EXPECT_EQ(PackSystemVersion("6.1.0-18-amd64"), 6 * 16777216.0 + 1 * 4096.0);
    EXPECT_EQ(PackSystemVersion("5"), 5 * 16777216.0);
    EXPECT_EQ(PackSystemVersion(""), 0.0);
    struct Case {
        const char *locale, *language, *region;
    } cases[] = {
        {"pt_BR.UTF-8", "pt", "BR"}, {"de_DE@euro", "de", "DE"}, {"C", "", ""}, {"POSIX", "", ""}, {"en", "en", ""},
    };
    // The language ends at the underscore and the region at a dot or an at sign. "C" and "POSIX"
    // name no language, so both answers are empty.
    for (const Case& c : cases) {
        EXPECT_EQ(LocaleLanguage(c.locale), c.language) << c.locale;
        EXPECT_EQ(LocaleRegion(c.locale), c.region) << c.locale;
    }
}

}  // namespace
