// labels: services game
// links: vx_game
// The game's shared services in the real game headless: the localisation table read from files
// (line ends, quoting, short and long rows, the language choice, missing keys, and a table that
// cannot serve stopping with the file named), the real table's text struct, the array, string,
// number and time helpers, the easing curves and the event bus, each script called by its
// generated id between frames and its results read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/core/function_table.h"
#include "tests/game/game_harness.h"
#include "tests/game/one_game.h"
#include "tests/support/test_main.h"
#include "tests/support/tree_path.h"

namespace {

using game_harness::Harness;
using kvl::Value;

// One game for the whole file: every suite shares it.
using game_harness::s_game;
const bool s_servicesEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

class Services : public ::testing::Test {};

CInstance* ServicesGame() { return VXKVL_FindInstance(obj::game_obj); }

Value Script(int script, std::initializer_list<Value> args)
{
    CInstance* self = ServicesGame();
    return kvl::Script(self, self, script, args);
}

// A script with an argument list made here, its array values passed as they are held.
Value ScriptWith(int script, std::vector<Value>& values)
{
    std::vector<RValue*> argv;
    for (Value& v : values) argv.push_back(&v);
    Value result = kvl::Undefined();
    CInstance* self = ServicesGame();
    VXKVL_CallScriptFunction(self, self, &result, int(argv.size()), kFunctionIdScriptBase + script, argv.data());
    return result;
}

std::string ServicesStr(const Value& v)
{
    const char* t = kvl::Text(v);
    return t ? t : "<not a string>";
}

// A file of the game's save area, by the name the game opens it with.
std::string SaveFile(const std::string& name, const std::string& bytes)
{
    std::filesystem::create_directories(s_game->SaveFolder() + "/game");
    std::ofstream(s_game->SaveFolder() + "/game/" + name, std::ios::binary) << bytes;
    return name;
}

// The error a script raises, or "" when it raises none.
std::string ErrorOf(int script, std::initializer_list<Value> args)
{
    try {
        Script(script, args);
    } catch (const VXKVLException& e) {
        return e.what();
    }
    return "";
}

int FunctionIndex(const char* name)
{
    int index = -1;
    Code_Function_Find(name, &index);
    return index;
}

TEST_F(Services, TheLocalisationTableReadsEveryFormOfItsFile)
{
    const std::string lf = "language_id,en-gb,fr-fr,en-us\nhello,Hi,Salut,Howdy\nbye,Bye,Adieu,So long\n";
    std::string crlf, blank;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c), blank += c == '\n' ? "\n\n" : std::string(1, c);
    struct Case {
        const char* what;
        std::string file;
        const char* language;
        const char* key;
        const char* text;  // null: the number 0
    } cases[] = {
        {"line feeds", lf, "fr-fr", "bye", "Adieu"},
        {"carriage return and line feed", crlf, "fr-fr", "bye", "Adieu"},
        {"blank lines between rows", "\n" + blank, "fr-fr", "bye", "Adieu"},
        {"a quoted comma", "language_id,a,b\nk,\"x, y\",z\n", "a", "k", "x, y"},
        {"a doubled quote", "language_id,a,b\nk,say \"\"hi\"\",z\n", "a", "k", "say \"hi\""},
        {"a short row under the second language", "language_id,a,b\nk,only\n", "b", "k", nullptr},
        {"a long row cut at the first row's width", "language_id,a,b\nk,1,2,3,4\n", "b", "k", "2"},
        {"a repeated key takes the later row", "language_id,a,b\nk,old,old\nk,new,neu\n", "b", "k", "neu"},
        {"the identifier in column 3", lf, "en-us", "hello", "Howdy"},
        {"a case-only difference selects the first", lf, "EN-US", "hello", "Hi"},
        {"language_id looked up", lf, "fr-fr", "language_id", "fr-fr"},
        {"a missing key", lf, "fr-fr", "nothing_here", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = SaveFile("table" + std::to_string(n++) + ".csv", c.file);
        ASSERT_EQ(ErrorOf(scr::init_localization, {Value(path.c_str()), Value(c.language)}), "");
        const Value text = Script(scr::get_localization, {Value(c.key)});
        if (c.text) EXPECT_EQ(ServicesStr(text), c.text);
        else EXPECT_TRUE(KIND_RValue(&text) == VALUE_REAL && kvl::Real(text) == 0);
    }
    // The three line-end forms give one grid: the same members, each as long.
    for (const std::string& form : {lf, crlf, "\n" + blank}) {
        const std::string path = SaveFile("form.csv", form);
        Script(scr::load_localization_struct, {Value(path.c_str())});
        const Value table = Harness::Global(var::__localization_struct);
        EXPECT_EQ(kvl::Int(Harness::Call("variable_struct_names_count", {table})), 3);
        EXPECT_EQ(kvl::Length(Harness::Call("variable_struct_get", {table, Value("bye")})), 3);
    }
    // "en-us" in column 3 is language 2.
    Script(scr::init_localization, {Value(SaveFile("c3.csv", lf).c_str()), Value("en-us")});
    EXPECT_EQ(kvl::Int(Harness::Global(var::__localization_selected_id)), 2);
}

TEST_F(Services, ATableThatCannotServeStopsWithTheFileNamed)
{
    struct Case {
        const char* what;
        const char* name;
        const char* bytes;  // null: no file
        const char* lack;
    } cases[] = {
        {"no file", "absent.csv", nullptr, "is missing or holds no rows"},
        {"an empty file", "empty.csv", "", "is missing or holds no rows"},
        {"only line ends", "ends.csv", "\n\r\n\n", "is missing or holds no rows"},
        {"a byte-order mark before language_id", "bom.csv", "\xEF\xBB\xBFlanguage_id,en-us\nk,v\n",
         "has no \"language_id\" row (a byte-order mark"},
        {"no language_id row", "nolang.csv", "language_name,English\nk,v\n", "has no \"language_id\" row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.bytes ? SaveFile(c.name, c.bytes) : std::string(c.name);
        const std::string error = ErrorOf(scr::init_localization, {Value(path.c_str()), Value("en-us")});
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.lack), std::string::npos) << error;
        EXPECT_EQ(error.find("Data structure"), std::string::npos) << error;
    }
}

TEST_F(Services, TheRealTableGivesTheTextStructTwoHundredAndFourStrings)
{
    const Value localized = Harness::OfInstance(
        kvl::Int(Harness::Call("instance_find", {Value(int(obj::game_obj)), Value(0)})), var::localized);
    ASSERT_EQ(KIND_RValue(&localized), VALUE_OBJECT);
    EXPECT_EQ(kvl::Int(Harness::Call("variable_struct_names_count", {localized})), 204);
    const Value names = Harness::Call("variable_struct_get_names", {localized});
    for (int i = 0; i < kvl::Length(names); ++i) {
        const Value text = Harness::Call("variable_struct_get", {localized, kvl::Slot(names, i)});
        EXPECT_NE(kvl::Text(text), nullptr) << ServicesStr(kvl::Slot(names, i));
    }
    EXPECT_EQ(ServicesStr(Harness::Call("variable_struct_get", {localized, Value("language_name")})), "English");
}

TEST_F(Services, TheHelpersJoinCopyLookUpAndFormat)
{
    // array_pusher writes into the caller's array.
    Value alone = Harness::Call("@@NewKVLArray@@", {Value(1), Value(2), Value(3)});
    Script(scr::array_pusher, {alone});
    EXPECT_EQ(kvl::Length(alone), 3);
    CInstance* self = ServicesGame();
    kvl::Set(kvl::Self(self), var::user_settings, Harness::Call("@@NewKVLArray@@", {Value(1), Value(2), Value(3)}));
    {
        std::vector<Value> values{kvl::Get(kvl::Self(self), var::user_settings), Value(4), Value(5)};
        ScriptWith(scr::array_pusher, values);
    }
    const Value seen = kvl::Get(kvl::Self(self), var::user_settings);
    ASSERT_EQ(kvl::Length(seen), 5);
    EXPECT_EQ(kvl::Int(kvl::Slot(seen, 3)), 4);
    EXPECT_EQ(kvl::Int(kvl::Slot(seen, 4)), 5);

    EXPECT_EQ(ServicesStr(Script(scr::concat, {})), "");
    EXPECT_EQ(ServicesStr(Script(scr::concat, {Value(1), Value("-"), Value(2.5)})), "1-2.50");

    // copy_2d_array: new rows, the copy independent; no rows gives 0.
    Value rows = Harness::Call("@@NewKVLArray@@", {Harness::Call("@@NewKVLArray@@", {Value(1), Value(2)}),
                                                   Harness::Call("@@NewKVLArray@@", {Value(3)})});
    Value copy = Script(scr::copy_2d_array, {rows});
    ASSERT_EQ(kvl::Length(copy), 2);
    EXPECT_EQ(kvl::Length(kvl::Slot(copy, 0)), 2);
    EXPECT_EQ(kvl::Int(kvl::Slot(kvl::Slot(copy, 1), 0)), 3);
    Value row0 = kvl::Slot(copy, 0);
    kvl::SetSlot(row0, 0, Value(99), self);
    EXPECT_EQ(kvl::Int(kvl::Slot(kvl::Slot(rows, 0), 0)), 1);
    const Value none = Script(scr::copy_2d_array, {Harness::Call("@@NewKVLArray@@", {})});
    EXPECT_TRUE(KIND_RValue(&none) == VALUE_REAL && kvl::Real(none) == 0);

    EXPECT_EQ(kvl::Int(Script(scr::table_get, {rows, Value(1), Value(0)})), 3);
    EXPECT_EQ(kvl::Length(Script(scr::table_get, {rows})), 2);

    struct Grouping {
        double n;
        const char* text;
    } groupings[] = {{7, "7"}, {999, "999"}, {1000, "1,000"}, {123456, "123,456"}, {1234567, "1,234,567"}};
    for (const Grouping& g : groupings)
        EXPECT_EQ(ServicesStr(Script(scr::format_number_string, {Value(g.n)})), g.text) << g.n;

    // The time table both ways, the setting switched between calls and the forced flag.
    struct Time {
        double ms;
        const char* plain;
        const char* precise;
    } times[] = {{0, "0:00", "0:00.000"},
                 {65432, "1:05", "1:05.432"},
                 {59999, "0:59", "0:59.999"},
                 {600000, "10:00", "10:00.000"},
                 {3723004, "1:02:03", "1:02:03.004"},
                 {36000000, "10:00:00", "10:00:00.000"},
                 {3600000, "1:00:00", "1:00:00.000"}};
    Value settings = Harness::Call("@@NewKVLArray@@", {});
    for (int i = 0; i < 17; ++i) kvl::SetSlot(settings, i, Value(0), self);
    kvl::Set(kvl::Self(self), var::user_settings, settings);
    for (const Time& t : times) {
        SCOPED_TRACE(t.plain);
        kvl::Set(kvl::Self(self), var::user_settings, Value(0), 11);
        EXPECT_EQ(ServicesStr(Script(scr::format_time_string, {Value(t.ms)})), t.plain);
        EXPECT_EQ(ServicesStr(Script(scr::format_time_string, {Value(t.ms), Value(true)})), t.precise);
        kvl::Set(kvl::Self(self), var::user_settings, Value(1), 11);
        EXPECT_EQ(ServicesStr(Script(scr::format_time_string, {Value(t.ms)})), t.precise);
    }
    kvl::Set(kvl::Self(self), var::user_settings, Value(0), 11);
}

TEST_F(Services, TraceWritesOneLineOfItsValues)
{
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    Script(scr::trace, {Value(1), Value("a"), kvl::Undefined()});
    Script(scr::trace, {});
    std::fflush(stdout);
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("1, a, undefined\n"), std::string::npos) << said;
    EXPECT_EQ(said, "1, a, undefined\nundefined\n");
}

TEST_F(Services, EaseFollowsEveryCurveAndIsExactAtTheEnds)
{
    const double kPi = 3.14159265358979323846;
    auto formula = [&](int type, double t) {
        const double u = t - 1;
        const bool lo = t < 0.5 - 1e-5;
        switch (type) {
        case 0:
            return t;
        case 1:
            return t * t;
        case 2:
            return t * (2 - t);
        case 3:
            return lo ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case 4:
            return t * t * t;
        case 5:
            return u * u * u + 1;
        case 6:
            return lo ? 4 * t * t * t : u * (2 * t - 2) * (2 * t - 2) + 1;
        case 7:
            return std::pow(t, 4);
        case 8:
            return 1 - std::pow(u, 4);
        case 9:
            return lo ? 8 * std::pow(t, 4) : 1 - 8 * std::pow(u, 4);
        case 10:
            return std::pow(t, 5);
        case 11:
            return 1 + std::pow(u, 5);
        case 12:
            return lo ? 16 * std::pow(t, 5) : 1 + 16 * std::pow(u, 5);
        default:
            return std::pow(2, -10 * t) * std::sin((t - 0.075) * 2 * kPi / 0.3) + 1;
        }
    };
    for (int type = 0; type <= 13; ++type)
        for (double t : {0.25, 0.5, 0.75})
            EXPECT_NEAR(kvl::Real(Script(scr::ease, {Value(t), Value(type)})), formula(type, t), 1e-12)
                << type << " " << t;
    struct End {
        double t;
        double want;
    } ends[] = {{-2, 0}, {0, 0}, {0.000005, 0}, {0.999995, 1}, {1, 1}, {7, 1}};
    for (const End& e : ends)
        for (int type = 0; type <= 13; ++type)
            EXPECT_EQ(kvl::Real(Script(scr::ease, {Value(e.t), Value(type)})), e.want) << e.t << " " << type;
    const Value none = Script(scr::ease, {Value(0.5), Value(14)});
    EXPECT_EQ(KIND_RValue(&none), VALUE_UNDEFINED);
    EXPECT_EQ(kvl::Real(Script(scr::ease, {Value(0.5), Value(99)})), 1);
    EXPECT_EQ(kvl::Real(Script(scr::ease, {Value(0.3)})), 1);
    EXPECT_EQ(kvl::Real(Script(scr::ease, {Value(0.25), Value(3)})),
              kvl::Real(Script(scr::ease, {Value(0.25), Value(3.0)})));
    EXPECT_EQ(kvl::Real(Script(scr::ease, {Value(0.25), Value(2)})), 0.4375);
}

// The bus, with ds_list_add subscribed: each delivery leaves its arguments in the list it names.
// The listeners are instances of an object whose events do nothing yet.
class Bus : public Services {
protected:
    void SetUp() override
    {
        add = Value(FunctionIndex("ds_list_add"));
        a = Value(kvl::Int(Harness::Call("instance_create_depth",
                                         {Value(0), Value(0), Value(0), Value(int(obj::steam_leaderboards_obj))})));
        b = Value(kvl::Int(Harness::Call("instance_create_depth",
                                         {Value(0), Value(0), Value(0), Value(int(obj::steam_leaderboards_obj))})));
        list = Harness::Call("ds_list_create", {});
    }
    void TearDown() override
    {
        Harness::Call("instance_destroy", {a});
        Harness::Call("instance_destroy", {b});
        Harness::Call("ds_list_destroy", {list});
    }
    std::vector<double> Delivered()
    {
        std::vector<double> out;
        const int n = kvl::Int(Harness::Call("ds_list_size", {list}));
        for (int i = 0; i < n; ++i) out.push_back(kvl::Real(Harness::Call("ds_list_find_value", {list, Value(i)})));
        Harness::Call("ds_list_clear", {list});
        return out;
    }
    bool Listened(const char* event)
    {
        const Value map = kvl::Get(kvl::Object(obj::event_manager_obj), var::event_map);
        return kvl::Truthy(Harness::Call("ds_map_exists", {map, Value(event)}));
    }
    Value add, a, b, list;
};

TEST_F(Bus, DeliversToEachListenerInOrderWithTheRightArguments)
{
    using V = std::vector<double>;
    // A repeated subscription keeps one entry, at the end, with the later stored arguments.
    Script(scr::add_listener, {Value("e1"), a, add, list, Value(1)});
    Script(scr::add_listener, {Value("e1"), b, add, list, Value(2)});
    Script(scr::add_listener, {Value("e1"), a, add, list, Value(3)});
    Script(scr::notify, {Value("e1")});
    EXPECT_EQ(Delivered(), (V{2, 3}));
    // Event arguments over stored ones.
    Script(scr::notify, {Value("e1"), list, Value(7), Value(8)});
    EXPECT_EQ(Delivered(), (V{7, 8, 7, 8}));
    // A destroyed listener is skipped and kept; the next still runs.
    Value c(kvl::Int(Harness::Call("instance_create_depth",
                                   {Value(0), Value(0), Value(0), Value(int(obj::steam_leaderboards_obj))})));
    Script(scr::add_listener, {Value("e1"), c, add, list, Value(9)});
    Harness::Call("instance_destroy", {b});
    Script(scr::add_listener, {Value("e1"), c, add, list, Value(9)});
    Script(scr::notify, {Value("e1")});
    EXPECT_EQ(Delivered(), (V{3, 9}));
    // Removing one of several keeps the others' order; removing the last drops the key.
    Script(scr::remove_listener, {Value("e1"), a, add});
    Script(scr::notify, {Value("e1")});
    EXPECT_EQ(Delivered(), (V{9}));
    Script(scr::remove_listener, {Value("e1"), b, add});
    Script(scr::remove_listener, {Value("e1"), c, add});
    EXPECT_FALSE(Listened("e1"));
    Script(scr::notify, {Value("e1"), list, Value(1)});
    EXPECT_EQ(Delivered(), V{});
    Script(scr::add_listener, {Value("e1"), a, add, list, Value(4)});
    EXPECT_TRUE(Listened("e1"));
    Script(scr::notify, {Value("e1")});
    EXPECT_EQ(Delivered(), (V{4}));
    Script(scr::remove_listener, {Value("e1"), a, add});
    Harness::Call("instance_destroy", {c});
}

TEST_F(Bus, TwoScriptsOfOneInstanceAndArgumentCounts)
{
    using V = std::vector<double>;
    const Value addPos(FunctionIndex("ds_list_insert"));
    Script(scr::add_listener, {Value("e2"), a, add, list, Value(1)});
    Script(scr::add_listener, {Value("e2"), a, addPos, list, Value(0), Value(5)});
    Script(scr::notify, {Value("e2")});
    EXPECT_EQ(Delivered(), (V{5, 1}));
    Script(scr::remove_listener, {Value("e2"), a, add});
    Script(scr::remove_listener, {Value("e2"), a, addPos});

    // 16 arguments travel (the list and 15 values); 17 run nothing.
    Script(scr::add_listener, {Value("e3"), a, add});
    std::vector<Value> sixteen{Value("e3"), list};
    for (int i = 0; i < 15; ++i) sixteen.push_back(Value(i));
    auto notifyWith = [&](std::vector<Value> values) { ScriptWith(scr::notify, values); };
    notifyWith(sixteen);
    EXPECT_EQ(Delivered().size(), 15u);
    sixteen.push_back(Value(15));
    notifyWith(sixteen);
    EXPECT_EQ(Delivered().size(), 0u);
    Script(scr::remove_listener, {Value("e3"), a, add});
}

TEST_F(Bus, ReentrantAndSelfRemovingListenersAndBadScripts)
{
    using V = std::vector<double>;
    // notify subscribed to its own event under another name: a re-entrant delivery.
    Script(scr::add_listener, {Value("outer"), a, Value(int(scr::notify) + kFunctionIdScriptBase), Value("inner")});
    Script(scr::add_listener, {Value("inner"), b, add, list, Value(6)});
    Script(scr::notify, {Value("outer")});
    EXPECT_EQ(Delivered(), (V{6}));
    // remove_listener subscribed to its own event: the walk ends at the list's new end.
    Script(scr::add_listener, {Value("self"), a, Value(int(scr::remove_listener) + kFunctionIdScriptBase),
                               Value("self"), a, Value(int(scr::remove_listener) + kFunctionIdScriptBase)});
    Script(scr::notify, {Value("self")});
    EXPECT_FALSE(Listened("self"));
    // A script id naming nothing raises, and later listeners do not run.
    Script(scr::add_listener, {Value("bad"), a, Value(kFunctionIdScriptBase + 100000)});
    Script(scr::add_listener, {Value("bad"), b, add, list, Value(1)});
    EXPECT_NE(ErrorOf(scr::notify, {Value("bad")}).find("Trying to execute non-existing script."), std::string::npos);
    EXPECT_EQ(Delivered(), V{});
    Script(scr::remove_listener, {Value("bad"), a, Value(kFunctionIdScriptBase + 100000)});
    Script(scr::remove_listener, {Value("bad"), b, add});
    Script(scr::remove_listener, {Value("outer"), a, Value(int(scr::notify) + kFunctionIdScriptBase)});
    Script(scr::remove_listener, {Value("inner"), b, add});
}

// Last: without the event manager nothing is delivered or kept.
TEST_F(Bus, ZZNothingHappensWithoutTheEventManager)
{
    using V = std::vector<double>;
    // The clean-up destroys the map and the lists it holds.
    const Value map = kvl::Get(kvl::Object(obj::event_manager_obj), var::event_map);
    const Value held = Harness::Call("ds_map_find_value", {map, Value("notification_new")});
    ASSERT_TRUE(kvl::Truthy(Harness::Call("ds_exists", {held, Value(2)})));
    Harness::Call("instance_destroy", {Value(int(obj::event_manager_obj))});
    EXPECT_FALSE(kvl::Truthy(Harness::Call("ds_exists", {map, Value(1)})));
    EXPECT_FALSE(kvl::Truthy(Harness::Call("ds_exists", {held, Value(2)})));
    Script(scr::add_listener, {Value("gone"), a, add, list, Value(1)});
    Script(scr::notify, {Value("gone")});
    EXPECT_EQ(Delivered(), V{});
    EXPECT_TRUE(s_game->Step(2));
}

}  // namespace

// The fade's step, run by hand at a chosen frame time.
void kvl_Object_fade_obj_Step_0(CInstance* self, CInstance* other);

namespace {

int FadeId() { return kvl::Int(Harness::Call("instance_find", {Value(int(obj::fade_obj)), Value(0)})); }
double FadeVar(int v) { return kvl::Real(Harness::OfInstance(FadeId(), v)); }
bool FadeExists() { return kvl::Truthy(Harness::Call("instance_exists", {Value(int(obj::fade_obj))})); }

// One step's time in sixtieths of a second on the harness clock.
constexpr double kStep = game_harness::kFrameMicroseconds / 1e6 * 60;

// Steps until the alpha shown is the one of time `t` (the step computes it before t moves on) in
// the given state; false when that never comes.
bool StepTo(int state, double t)
{
    for (int i = 0; i < 400 && FadeExists(); ++i) {
        if (kvl::Int(Harness::OfInstance(FadeId(), var::state)) == state && FadeVar(var::t) - kStep >= t - 1e-3)
            return true;
        if (!s_game->Step()) return false;
    }
    return false;
}

TEST_F(Services, TheFadeEasesInCoversAndEasesOutByFrame)
{
    const int colour = 0x123456;
    const Value id = Script(scr::create_fade, {Value(120), Value(2), Value(120), Value(1), Value(colour)});
    ASSERT_TRUE(FadeExists());
    EXPECT_EQ(kvl::Int(id), FadeId());
    // A second fade is refused and changes nothing.
    const Value second = Script(scr::create_fade, {Value(10), Value(0), Value(10), Value(0), Value(0)});
    EXPECT_EQ(KIND_RValue(&second), VALUE_UNDEFINED);
    EXPECT_EQ(FadeVar(var::time_in), 120);
    EXPECT_EQ(kvl::Int(Harness::OfInstance(FadeId(), var::color)), colour);

    ASSERT_TRUE(StepTo(1, 60));
    EXPECT_NEAR(FadeVar(var::alpha), 0.75, 1e-3);
    ASSERT_TRUE(StepTo(2, 0));
    EXPECT_EQ(FadeVar(var::alpha), 1);
    // It covers until someone asks for the fade-out, and then eases out from t.
    s_game->Step(5);
    EXPECT_EQ(kvl::Int(Harness::OfInstance(FadeId(), var::state)), 2);
    Harness::SetOfInstance(FadeId(), var::state, Value(3));
    Harness::SetOfInstance(FadeId(), var::t, Value(0));
    ASSERT_TRUE(StepTo(3, 60));
    EXPECT_NEAR(FadeVar(var::alpha), 0.75, 1e-3);
    ASSERT_TRUE(StepTo(0, 0));
    EXPECT_EQ(FadeVar(var::alpha), 0);
    s_game->Step();
    EXPECT_FALSE(FadeExists());
}

// An event's body has a copy for a self whose fields are read in place and one for any other self;
// with the fields' marks taken away the fade's step runs in the other, to the same effect.
TEST_F(Services, TheFadeStepIsTheSameWhereSelfIsNotReadInPlace)
{
    const bool marked = g_instanceFieldsMarked;
    double step[2][2];
    for (const bool inPlace : {true, false}) {
        Script(scr::create_fade, {Value(120), Value(2), Value(120), Value(1), Value(0)});
        s_game->Step();
        CInstance* fade = VXKVL_FindInstance(FadeId());
        const double before = FadeVar(var::t);
        g_instanceFieldsMarked = inPlace && marked;
        kvl_Object_fade_obj_Step_0(fade, fade);
        g_instanceFieldsMarked = marked;
        step[inPlace][0] = FadeVar(var::t) - before;
        step[inPlace][1] = FadeVar(var::alpha);
        Harness::Call("instance_destroy", {Value(FadeId())});
        s_game->Step();
    }
    EXPECT_GT(step[true][0], 0);
    EXPECT_EQ(step[false][0], step[true][0]);
    EXPECT_EQ(step[false][1], step[true][1]);
}

TEST_F(Services, TheFadeCountsRealTimeFollowsTheCameraAndStoresWhatItIsGiven)
{
    // create_fade(60): the other four fields undefined.
    Script(scr::create_fade, {Value(60)});
    ASSERT_TRUE(FadeExists());
    EXPECT_EQ(FadeVar(var::time_in), 60);
    for (int v : {var::ease_in, var::time_out, var::ease_out, var::color}) {
        const Value held = Harness::OfInstance(FadeId(), v);
        EXPECT_EQ(KIND_RValue(&held), VALUE_UNDEFINED) << var::names[v];
    }
    Harness::Call("instance_destroy", {Value(FadeId())});
    s_game->Step();

    // At 30 frames a second t grows by 2 a step; state 3 while fading in starts the fade-out at t.
    Script(scr::create_fade, {Value(120), Value(2), Value(120), Value(1), Value(0)});
    const Value game(kvl::Int(Harness::Call("instance_find", {Value(int(obj::game_obj)), Value(0)})));
    s_game->Step();
    const double before = FadeVar(var::t);
    Harness::SetOfInstance(kvl::Int(game), var::delta_t, Value(1.0 / 30));
    // The begin step sets delta_t from the clock; a step's own code sees what is set before it.
    CInstance* fade = VXKVL_FindInstance(FadeId());
    kvl_Object_fade_obj_Step_0(fade, fade);
    EXPECT_NEAR(FadeVar(var::t) - before, 2, 1e-9);
    Harness::SetOfInstance(FadeId(), var::state, Value(3));
    kvl_Object_fade_obj_Step_0(fade, fade);
    EXPECT_EQ(kvl::Int(Harness::OfInstance(FadeId(), var::state)), 3);
    EXPECT_LT(FadeVar(var::alpha), 1);

    // The cover follows camera view 0 from the next step on.
    const Value camera = Harness::Call("view_get_camera", {Value(0)});
    Harness::Call("camera_set_view_pos", {camera, Value(17), Value(9)});
    s_game->Step();
    EXPECT_EQ(FadeVar(var::cover_x), 17);
    EXPECT_EQ(FadeVar(var::cover_y), 9);
    Harness::Call("camera_set_view_pos", {camera, Value(0), Value(0)});
    Harness::Call("instance_destroy", {Value(FadeId())});
    s_game->Step();
}

}  // namespace

// A toast's step, run by hand at a chosen frame time.
void kvl_Object_notification_obj_Step_0(CInstance* self, CInstance* other);

namespace {

int Toast(const char* text)
{
    const int before = kvl::Int(Harness::Call("instance_number", {Value(int(obj::notification_obj))}));
    Script(scr::create_notification, {Value(text)});
    const int id = kvl::Int(Harness::Call("instance_find", {Value(int(obj::notification_obj)), Value(before)}));
    // Shortened stays keep the queue's walk to a few frames a toast.
    Harness::SetOfInstance(id, var::on_time, Value(0.1));
    return id;
}
bool Alive(int id) { return kvl::Truthy(Harness::Call("instance_exists", {Value(id)})); }
int StateOf(int id) { return kvl::Int(Harness::OfInstance(id, var::state)); }

TEST_F(Services, ToastsShowOneAfterAnotherAndSkipVanishedOnes)
{
    struct Case {
        const char* what;
        bool destroySecond;
    } cases[] = {{"three in one step", false}, {"the second destroyed while waiting", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int ids[3] = {Toast("one"), Toast("two"), Toast("three")};
        EXPECT_EQ(StateOf(ids[0]), 1);
        EXPECT_EQ(StateOf(ids[1]), 0);
        EXPECT_EQ(StateOf(ids[2]), 0);
        if (c.destroySecond) Harness::Call("instance_destroy", {Value(ids[1])});
        std::vector<int> order;  // the toast that is moving, each time that changes
        for (int frame = 0; frame < 600 && Alive(ids[2]); ++frame) {
            int moving = -1, count = 0;
            for (int id : ids)
                if (Alive(id) && StateOf(id) != 0) moving = id, ++count;
            ASSERT_LE(count, 1) << "two toasts on screen at frame " << frame;
            if (moving >= 0 && (order.empty() || order.back() != moving)) order.push_back(moving);
            // Fully shown: the box's left edge is the game width minus its width.
            if (moving >= 0 && StateOf(moving) == 2)
                EXPECT_EQ(kvl::Real(Harness::OfInstance(moving, var::x)) +
                              kvl::Real(Harness::OfInstance(moving, var::x_offset)),
                          320 - kvl::Real(Harness::OfInstance(moving, var::width)));
            ASSERT_TRUE(s_game->Step());
        }
        EXPECT_FALSE(Alive(ids[2]));
        const std::vector<int> want =
            c.destroySecond ? std::vector<int>{ids[0], ids[2]} : std::vector<int>{ids[0], ids[1], ids[2]};
        EXPECT_EQ(order, want);
        const Value queue = kvl::Get(kvl::Object(obj::game_obj), var::notification_list);
        EXPECT_EQ(kvl::Int(Harness::Call("ds_list_size", {queue})), 0);
    }
}

TEST_F(Services, AToastsPhasesWidthAndImpossibleState)
{
    const int id = Toast("");
    EXPECT_EQ(kvl::Real(Harness::OfInstance(id, var::width)), 16);
    // A frame longer than every phase still moves one phase a step.
    const int game = kvl::Int(Harness::Call("instance_find", {Value(int(obj::game_obj)), Value(0)}));
    Harness::SetOfInstance(game, var::delta_t, Value(10.0));
    CInstance* toast = VXKVL_FindInstance(id);
    for (int want : {2, 3, 4}) {
        kvl_Object_notification_obj_Step_0(toast, toast);
        EXPECT_EQ(StateOf(id), want);
    }
    Harness::SetOfInstance(id, var::state, Value(7));
    std::string error;
    try {
        kvl_Object_notification_obj_Step_0(toast, toast);
    } catch (const VXKVLException& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("Notification is in an impossible state"), std::string::npos) << error;
    Harness::SetOfInstance(id, var::state, Value(4));
    Harness::SetOfInstance(game, var::delta_t, Value(1.0 / 60));
    s_game->Step(2);
    EXPECT_FALSE(Alive(id));
}

}  // namespace

namespace {

// A frame against its stored picture (VX_UPDATE_SCREENS=1 writes it anew).
void ExpectFrame(const char* name)
{
    const game_harness::Picture frame = Harness::Screenshot();
    ASSERT_GT(frame.width, 0);
    const std::string stored = std::string(VX_GAME_SCREENS) + "/" + name + ".png";
    const std::string out = ::testing::TempDir() + "game_services";
    std::filesystem::create_directories(out);
    if (std::getenv("VX_UPDATE_SCREENS")) ASSERT_TRUE(game_harness::WritePicture(stored, frame));
    std::string report;
    EXPECT_TRUE(game_harness::MatchesStored(frame, stored, 2, out, name, &report)) << report;
}

TEST_F(Services, TheRealGameShowsAToastOfItsOwnTextAndAFadeHalfWay)
{
    const int game = kvl::Int(Harness::Call("instance_find", {Value(int(obj::game_obj)), Value(0)}));
    const Value localized = Harness::OfInstance(game, var::localized);
    const Value text = Harness::Call("variable_struct_get", {localized, Value("notification_controls_updated")});
    ASSERT_NE(ServicesStr(text), "");
    Script(scr::create_notification, {text});
    const int id = kvl::Int(Harness::Call("instance_find", {Value(int(obj::notification_obj)), Value(0)}));
    for (int i = 0; i < 60 && StateOf(id) != 2; ++i) ASSERT_TRUE(s_game->Step());
    ASSERT_EQ(StateOf(id), 2);
    ASSERT_TRUE(s_game->Step());
    ExpectFrame("services_toast");
    Harness::SetOfInstance(id, var::on_time, Value(0.1));
    for (int i = 0; i < 120 && Alive(id); ++i) ASSERT_TRUE(s_game->Step());
    ASSERT_FALSE(Alive(id));

    Script(scr::create_fade,
           {Value(120), Value(2), Value(120), Value(1), kvl::Get(kvl::Object(obj::game_obj), var::color, 0)});
    ASSERT_TRUE(StepTo(1, 60));
    ExpectFrame("services_fade_half");
    Harness::Call("instance_destroy", {Value(FadeId())});
    s_game->Step();
}

}  // namespace

namespace {

TEST_F(Services, TheOutlineDrawsEachBorderPixelOnce)
{
    const Value surface = Harness::Call("surface_create", {Value(16), Value(16)});
    ASSERT_TRUE(kvl::Truthy(Harness::Call("surface_set_target", {surface})));
    Harness::Call("draw_clear_alpha", {Value(0), Value(0)});
    CInstance* self = ServicesGame();
    kvl::Script(self, self, scr::draw_rect_outline,
                {Value(10), Value(10), Value(12), Value(12), Value(0xFFFFFF), Value(0.5)});
    Harness::Call("surface_reset_target", {});
    auto pixel = [&](int x, int y) {
        return static_cast<uint32_t>(kvl::Real(Harness::Call("surface_getpixel_ext", {surface, Value(x), Value(y)})));
    };
    const uint32_t corner = pixel(10, 10);
    EXPECT_NE(corner, 0u);
    // A pixel drawn twice at alpha 0.5 would hold more cover than one drawn once.
    const int border[8][2] = {{10, 10}, {11, 10}, {12, 10}, {10, 11}, {12, 11}, {10, 12}, {11, 12}, {12, 12}};
    for (const auto& p : border) EXPECT_EQ(pixel(p[0], p[1]), corner) << p[0] << "," << p[1];
    EXPECT_EQ(pixel(11, 11), 0u);
    EXPECT_EQ(pixel(9, 10), 0u);
    EXPECT_EQ(pixel(13, 12), 0u);
    Harness::Call("surface_free", {surface});
}

}  // namespace
