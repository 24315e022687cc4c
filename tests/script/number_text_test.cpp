// labels: script
#include "runner/script/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// Turns doubles into text through JS_NumberToText and checks the result three ways: against fixed
// strings, by reading it back with strtod, and in a buffer that is too small. The first two go
// through Text, whose 256 bytes leave room for the whole string and which also checks that the
// returned length excludes the terminator.
std::string Text(double d)
{
    char buf[256];
    size_t n = JS_NumberToText(d, buf, sizeof buf);
    EXPECT_EQ(n, std::string(buf).size());
    return buf;
}

struct Golden {
    double value;
    const char* text;
};

TEST(NumberText, GoldenTexts)
{
    // Negative zero loses its sign. 1000000 takes exponent form while 1234567 is written in full.
    // 9007199254740993 is 2^53 + 1, which the literal already rounds to 2^53, hence the final 2.
    const Golden cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {-1.0, "-1"},
        {0.1, "0.1"},
        {-0.5, "-0.5"},
        {0.3 - 0.1 * 3, "-5.551115123125783e-17"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.5, "1.5"},
        {123.456, "123.456"},
        {100.0, "100"},
        {100000.0, "100000"},
        {1000000.0, "1e+06"},
        {1234567.0, "1234567"},
        {12345670000.0, "12345670000"},
        {123456789012345680000.0, "123456789012345680000"},
        {1e21, "1e+21"},
        {1.5e300, "1.5e+300"},
        {1e100, "1e+100"},
        {0.001, "0.001"},
        {0.0001, "0.0001"},
        {0.00012, "0.00012"},
        {0.00001, "1e-05"},
        {1e-7, "1e-07"},
        {1.25e-7, "1.25e-07"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {2147483648.0, "2147483648"},
        {4294967296.0, "4294967296"},
        {9007199254740993.0, "9007199254740992"},
    };
    for (const Golden& g : cases) EXPECT_EQ(Text(g.value), g.text) << "value " << g.value;
}

// Every text must read back to the very same double.
TEST(NumberText, RoundTripsThroughStrtod)
{
    const double values[] = {0.1,           1.0 / 3,           2.0 / 3, 1e-300,
                             6.02214076e23, 3.141592653589793, 5e-324,  1.7976931348623157e308,
                             123456.789,    0.000123456789,    4.35,    1e15 + 0.3};
    for (double v : values) {
        for (double s : {1.0, -1.0}) {
            std::string t = Text(v * s);
            // The comparison is exact, with no tolerance, so a single missing digit in 1.0 / 3
            // would fail.
            EXPECT_EQ(std::strtod(t.c_str(), nullptr), v * s) << t;
        }
    }
}

TEST(NumberText, SmallBufferIsTruncatedAndTerminated)
{
    char buf[4];
    size_t n = JS_NumberToText(123456.0, buf, sizeof buf);
    // Four bytes hold three characters and the terminator; the result counts those 3, not the 6
    // the number needs.
    EXPECT_EQ(n, 3u);
    EXPECT_STREQ(buf, "123");
}

}  // namespace
