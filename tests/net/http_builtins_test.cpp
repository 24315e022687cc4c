// labels: net file_builtins
// The HTTP built-ins queue nothing for an address they must not fetch, and, with no HTTP client
// on the platform yet, answer -1 at once for one they would, saying so on the console.
#include <gtest/gtest.h>

#include <string>

#include "runner/core/console.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/net/http_builtins.h"
#include "runner/net/http_requests.h"

namespace {

std::string s_console;
void Sink(const char* text, bool) { s_console += text; }

RValue CallHttp(const char* name, const RValue* first)
{
    static bool registered = false;
    if (!registered) InitHttpFunctions();
    registered = true;
    int id = -1;
    EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
    RValue args[4] = {*first, MakeUndefined(), MakeUndefined(), MakeUndefined()};
    RValue result = MakeUndefined();
    the_functions[id].f_routine(result, nullptr, nullptr, 4, args);
    return result;
}

TEST(HttpBuiltins, OnlyLowerCaseHttpAddressesAreEverRequested)
{
    ConsoleSinkFn old = g_pConsoleSink;
    g_pConsoleSink = Sink;
    struct Case {
        const char* url;
        bool tried;
    } cases[] = {
        {"http://example.invalid/a", true}, {"https://example.invalid/b", true}, {"HTTP://example.invalid/c", false},
        {"ftp://example.invalid/d", false}, {"file:///etc/passwd", false},       {"", false},
    };
    for (const char* name : {"http_get", "http_post_string", "http_get_file", "http_request"}) {
        for (const Case& c : cases) {
            s_console.clear();
            RValue url = MakeUndefined();
            VXCreateString(&url, c.url);
            RValue r = CallHttp(name, &url);
            EXPECT_EQ(r.val, -1.0) << name << " " << c.url;
            EXPECT_EQ(s_console.find(c.url) != std::string::npos && *c.url, c.tried) << name << " " << c.url;
            FREE_RValue(&url);
        }
        RValue number = MakeReal(3);
        EXPECT_EQ(CallHttp(name, &number).val, -1.0) << name;
    }
    EXPECT_EQ(g_pHttpHead, nullptr);
    g_pConsoleSink = old;

    RValue none = MakeUndefined();
    RValue origin = CallHttp("http_get_request_crossorigin", &none);
    EXPECT_STREQ(VXStringText(&origin), "");
    FREE_RValue(&origin);
}

}  // namespace
