// labels: input dialogs
// The scripts' dialogs end to end below the asynchronous pass: the built-in queues a request,
// the panel on the fake host takes the player's answer (or nobody's, headless), and the finished
// request's result function gives the dialog event's map.
#include <map>
#include <string>

#include "runner/builtins/dialog_builtins.h"
#include "runner/builtins/dialog_queue.h"
#include "runner/builtins/interaction_builtins.h"
#include "runner/data/ds_handles.h"
#include "runner/data/map.h"
#include "runner/data/sandbox.h"
#include "runner/instance/run_state.h"
#include "runner/net/http_requests.h"
#include "runner/platform/dialog_panels.h"
#include "runner/platform/input.h"
#include "runner/platform/main_window.h"
#include "runner/platform/shell_host_fake.h"
#include "tests/builtins/builtin_call.h"

namespace {

using Event = std::map<std::string, std::string>;

// Strings are put in quotes so that a map holding the text '1' is told apart from one holding the
// number 1; a question's answer carries both. Other kinds are printed from val, where %g writes 42
// without decimals.
std::string AsText(const RValue& v)
{
    if ((v.kind & MASK_KIND_RVALUE) == VALUE_STRING) return std::string("'") + VXStringText(&v) + "'";
    char text[32];
    std::snprintf(text, sizeof text, "%g", v.val);
    return text;
}

// Walks the list of pending requests; null when the id was never queued or has been delivered
// already.
HTTP_REQ_CONTEXT* Request(int id)
{
    for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r; r = r->m_pNext)
        if (r->m_id == id) return r;
    return nullptr;
}

bool Finished(int id)
{
    HTTP_REQ_CONTEXT* r = Request(id);
    return r && r->m_state == HTTP_STATE_COMPLETED;
}

// What the asynchronous pass does with a finished request, keeping the map's contents.
Event Deliver(int id)
{
    Event e;
    HTTP_REQ_CONTEXT* req = Request(id);
    if (!req || req->m_state != HTTP_STATE_COMPLETED) {
        // Records the failure without ending the test, and the empty map returned fails the
        // caller's comparison too. The request stays in the list.
        ADD_FAILURE() << "request " << id << " is not finished";
        return e;
    }
    {
        MutexGuard lock(g_HttpMutex);
        // Taken off the list under the mutex that guards it. From here on the request belongs to
        // this function, which deletes it at the end.
        HTTP_Unlink(req);
    }
    int mapIndex = -1;
    // The result function returns the event's number and leaves the index of the map it made in
    // mapIndex.
    e["event"] = std::to_string(req->m_pProcess(req, req->m_pUserData, &mapIndex));
    // Taking the map out of the table makes it ours to destroy. With no map at that index only
    // "event" is filled in.
    if (auto* map = static_cast<CDS_Map*>(DS_TableTake(themaps, mapIndex))) {
        // A key the map lacks gets no entry, so comparing whole events also catches one of these
        // keys turning up where it is not expected.
        for (const char* key : {"id", "result", "value", "status", "username", "password"}) {
            RValue k = MakeUndefined();
            VXCreateString(&k, key);
            if (CDS_MapNode* n = map->Find(&k)) e[key] = AsText(n->value);
            FREE_RValue(&k);
        }
        CDS_Map_Destroy(map);
    }
    // The cleanup receives the request itself, so it must run before the delete.
    if (req->m_pCleanup) req->m_pCleanup(req);
    delete req;
    return e;
}

class Dialogs : public BuiltinCall {
protected:
    static void SetUpTestSuite()
    {
        static bool registered = false;
        if (!registered) InitInteractionFunctions();
        registered = true;
    }
    void SetUp() override
    {
        BuiltinCall::SetUp();
        IO_Init();
        Dialogs_Install();
        // The window keeps the address of this member, so it is unbound in TearDown before the
        // fixture goes. A test may assign a new fake to m_host, since that leaves the address as
        // it is.
        MainWindow_Bind(&m_host, nullptr);
        DisplayedGameName = "Game";
    }
    void TearDown() override
    {
        MainWindow_Bind(nullptr, nullptr);
        Dialogs_Reset();
        HTTP_FreeAll();
        // The hooks are global and a test may clear one of them, so they are reset for the next.
        g_DialogAnswerHooks = {};
        DisplayedGameName.clear();
        IO_Quit();
        BuiltinCall::TearDown();
    }
    int Id(const char* name, std::initializer_list<Val> args) { return int(Num(name, args)); }

    FakeShellHost m_host;
};

TEST_F(Dialogs, EveryAnswerPathGivesItsEventMap)
{
    // answer: the fake player's text ("\x1b" closes the panel), "yes"/"no", or nobody (headless).
    struct Case {
        // A blank answer, a closed panel and a headless host give the same text event, with status
        // 0. The result keeps the raw text while value holds its leading number: " -2.5e1x" gives
        // -25. A login without a name has status 0 but still hands over the password.
        const char* what;
        const char* builtin;
        const char* answer;
        Event expected;  // besides "event" and "id"
    } cases[] = {
        {"text OK", "get_string_async", "42abc", {{"result", "'42abc'"}, {"value", "42"}, {"status", "1"}}},
        {"text OK, blank", "get_string_async", "", {{"result", "''"}, {"value", "0"}, {"status", "0"}}},
        {"text closed", "get_string_async", "\x1b", {{"result", "''"}, {"value", "0"}, {"status", "0"}}},
        {"text headless", "get_string_async", nullptr, {{"result", "''"}, {"value", "0"}, {"status", "0"}}},
        {"integer OK", "get_integer_async", " -2.5e1x", {{"result", "' -2.5e1x'"}, {"value", "-25"}, {"status", "1"}}},
        {"question yes", "show_question_async", "yes", {{"result", "'1'"}, {"value", "1"}, {"status", "1"}}},
        {"question no", "show_question_async", "no", {{"result", "'0'"}, {"value", "0"}, {"status", "0"}}},
        {"question headless", "show_question_async", nullptr, {{"result", "'0'"}, {"value", "0"}, {"status", "0"}}},
        {"message", "show_message_async", "", {{"status", "1"}}},
        {"message headless", "show_message_async", nullptr, {{"status", "1"}}},
        {"login OK", "get_login_async", "abc|pa#ss", {{"username", "'abc'"}, {"password", "'pa#ss'"}, {"status", "4"}}},
        {"login no name",
         "get_login_async",
         "|secret",
         {{"username", "''"}, {"password", "'secret'"}, {"status", "0"}}},
        {"login cancelled", "get_login_async", "\x1b", {{"username", "''"}, {"password", "''"}, {"status", "0"}}},
        {"login headless", "get_login_async", nullptr, {{"username", "''"}, {"password", "''"}, {"status", "0"}}},
    };
    for (const Case& c : cases) {
        // A fresh host, so that no answer or panel of the previous case is left over.
        m_host = FakeShellHost();
        m_host.headless = c.answer == nullptr;
        std::string answer = c.answer ? c.answer : "";
        if (answer == "yes" || answer == "no") {
            m_host.questionAnswers.push_back(answer == "yes");
        } else if (std::string(c.builtin) == "get_login_async" && answer != "\x1b" && c.answer) {
            // A login takes two answers, name then password, split at the first bar: "abc|pa#ss"
            // gives "abc" and "pa#ss". Closing the panel takes a single one and goes through the
            // branch below.
            size_t bar = answer.find('|');
            m_host.textAnswers.push_back(answer.substr(0, bar));
            m_host.textAnswers.push_back(answer.substr(bar + 1));
        } else if (c.answer) {
            m_host.textAnswers.push_back(answer);
        }
        // The answers have to be queued before this call, because the fake gives them while the
        // built-in runs and the request is finished when it returns.
        int id = Id(c.builtin, {"prompt", "default"});
        ASSERT_TRUE(Finished(id)) << c.what;
        EXPECT_EQ(g_idDialog, -1) << c.what;
        Event expected = c.expected;
        expected["event"] = "63";
        expected["id"] = std::to_string(id);
        EXPECT_EQ(Deliver(id), expected) << c.what;
    }
}

TEST_F(Dialogs, OneDialogAtATimeOldestFirst)
{
    // Nobody answers the fake's panels: each stays on screen until the test answers it.
    m_host.headless = false;
    // Without this hook the fake leaves a message open, which lets the others pile up behind it.
    g_DialogAnswerHooks.messageOk = nullptr;
    int first = Id("show_message_async", {"one"});
    int second = Id("show_message_async", {"two"});
    int third = Id("show_message_async", {"three"});
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0], "Game: one");
    EXPECT_EQ(g_idDialog, first);
    // The window's OK answers the dialog it shows, once.
    InputQuery::SetResult(g_idDialog, 1, "OK");
    // The test does the window's part by hand: it hands in the answer, then marks the screen as
    // free. The next dialog appears once the finished one has been delivered.
    g_idDialog = -1;
    EXPECT_FALSE(Finished(second));
    EXPECT_EQ(Deliver(first)["id"], std::to_string(first));
    // Only now is the second shown.
    ASSERT_EQ(m_host.messages.size(), 2u);
    EXPECT_EQ(m_host.messages[1], "Game: two");
    EXPECT_EQ(g_idDialog, second);
    InputQuery::SetResult(g_idDialog, 1, "OK");
    g_idDialog = -1;
    EXPECT_EQ(Deliver(second)["id"], std::to_string(second));
    ASSERT_EQ(m_host.messages.size(), 3u);
    EXPECT_EQ(m_host.messages[2], "Game: three");
}

TEST_F(Dialogs, AnswersForNoRequestOrTwiceChangeNothing)
{
    m_host.textAnswers.push_back("first");
    int id = Id("get_string_async", {"p", "d"});
    // An id that was never queued, then one already answered, then an answer with no dialog on
    // screen: the first answer must survive all three.
    InputQuery::SetResult(id + 100, 1, "stray");
    InputQuery::SetResult(id, 1, "late");
    InputQueryHandleReturn("no dialog on screen");
    EXPECT_EQ(Deliver(id)["result"], "'first'");
}

TEST_F(Dialogs, PanelsSeeTheTextsTheScriptGave)
{
    // This flag decides how "#" is read, so it is set for the test and put back before the first
    // ASSERT, which would leave the function on failure.
    bool pelk = g_isPelk;
    g_isPelk = false;
    Id("get_string_async", {"Name?", 5});
    Call("get_string", {"old", "x"});
    Id("show_question_async", {"a#b\\#c"});
    g_isPelk = pelk;
    ASSERT_GE(m_host.prompts.size(), 1u);
    EXPECT_EQ(m_host.prompts[0], "Game|Name?|5");
    // The count bounds the loop: Deliver leaves an unfinished request at the head of the list, and
    // without a limit it would be tried forever.
    for (int i = 0; i < 3 && g_pHttpHead; ++i) Deliver(g_pHttpHead->m_id);
    // The deprecated form says where to go instead and answers nothing.
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0],
              "Game: 'get_string' has been deprecated on this platform.\nPlease use 'get_string_async' instead.");
    ASSERT_EQ(m_host.prompts.size(), 2u);
    EXPECT_EQ(m_host.prompts[1], "Game|a\nb#c");  // older games write a line break as "#"
}

TEST_F(Dialogs, DeprecatedFormsAnswerUndefined)
{
    for (const char* name : {"show_question", "get_string", "get_integer"}) {
        Val r = Call(name, {"a", "b"});
        EXPECT_EQ(r.v.kind & MASK_KIND_RVALUE, VALUE_UNDEFINED) << name;
    }
}

TEST_F(Dialogs, AChosenFileIsWhitelistedAndOnlyThatFile)
{
    struct Case {
        const char* builtin;
        const char* answer;  // null: headless
        bool ext;
        const char* expected;
        // Points at the list's head variable, not at an entry, so the head can be read both before
        // and after the call.
        VXWhitelistFilename** list;
    } cases[] = {
        {"get_open_filename", "/tmp/picked.txt", false, "/tmp/picked.txt", &g_pLoadWhitelist},
        {"get_save_filename_ext", "/tmp/out.sav", true, "/tmp/out.sav", &g_pSaveWhitelist},
        {"get_open_filename", "\x1b", false, "", &g_pLoadWhitelist},
        {"get_save_filename", nullptr, false, "", &g_pSaveWhitelist},
    };
    for (const Case& c : cases) {
        m_host = FakeShellHost();
        m_host.headless = c.answer == nullptr;
        if (c.answer) m_host.textAnswers.push_back(c.answer);
        // Read anew for each case, as the lists keep the entries of earlier ones. A chosen file
        // becomes the new head; a cancelled or headless panel must leave the head alone.
        VXWhitelistFilename* before = *c.list;
        std::string got =
            c.ext ? Str(c.builtin, {"Text|*.txt", "name", "/home/p", "Pick"}) : Str(c.builtin, {"Text|*.txt", "name"});
        EXPECT_EQ(got, c.expected) << c.builtin;
        if (*c.expected) {
            ASSERT_NE(*c.list, before) << c.builtin;
            EXPECT_STREQ((*c.list)->text, c.expected);
            // A directory entry would let in more than the file the player picked.
            EXPECT_FALSE((*c.list)->directory);
        } else {
            EXPECT_EQ(*c.list, before) << c.builtin;
        }
    }
}

TEST(FileFilters, ThePatternListsGiveTheExtensions)
{
    using List = std::vector<std::string>;
    // Descriptions and patterns alternate between bars, and a semicolon separates patterns. A lone
    // "*.png" counts as a pattern, "Other" without one adds nothing, and patterns matching
    // everything give no extension.
    struct Case {
        const char* filter;
        List types;
    } cases[] = {
        {"Text|*.txt;*.log|Images|*.png", {"txt", "log", "png"}},
        {"*.*", {}},
        {"*", {}},
        {"*.png", {"png"}},
        {"Text|*.txt|Other", {"txt"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseFilterString(c.filter), c.types) << c.filter;
}

TEST(DialogNumbers, TheLeadingNumberOfAnAnswer)
{
    // Reading stops at the first character that does not fit: "2e" has no exponent digits and
    // gives 2. "inf" and "0x10" give 0, although strtod would accept both.
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"42abc", 42}, {"  -3.5", -3.5}, {"+7", 7}, {"1e3", 1000}, {"2e", 2},   {".5x", 0.5},
        {"abc", 0},    {"", 0},          {"-", 0},  {"inf", 0},    {"0x10", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(DialogLeadingNumber(c.text), c.value) << c.text;
}

TEST_F(Dialogs, ShowErrorShowsItsTextAsItStands)
{
    // The text holds format marks with no arguments for them, so it must never be used as a format
    // string itself.
    EXPECT_EQ(ErrorOf("show_error", {"50%s done %d", 1}).find("50%s done %d") != std::string::npos, true);
}

TEST(Highscores, TenRowsAStepOfATenthOfTheHeight)
{
    std::vector<int> ys;
    // The step is a whole number, 95 / 10 = 9, so the tenth row is at 81. Places count from 1,
    // which is why the size before the push is one less than the place.
    Highscore_Rows(0, 95, [&](int place, int y) {
        EXPECT_EQ(place, int(ys.size()) + 1);
        ys.push_back(y);
    });
    EXPECT_EQ(ys, (std::vector<int>{0, 9, 18, 27, 36, 45, 54, 63, 72, 81}));
}

}  // namespace
