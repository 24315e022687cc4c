// labels: core values_misc
#include "runner/core/colour.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kBlack = 0;

TEST(Colour, ChannelWordsSwapRedAndBlue)
{
    EXPECT_EQ(Color_RGB(0x12, 0x34, 0x56), 0x123456u);
    // Green and blue are masked, red is not.
    EXPECT_EQ(Color_RGB(0x112, 0x134, 0x156), 0x1123456u);
    EXPECT_EQ(Color_ColorToRGB(0x563412), 0x123456u);
    EXPECT_EQ(Color_RGBToColor(0x123456), 0x563412u);
    EXPECT_EQ(Color_RGBToColor(Color_RGB(0, 0, 0xFF)), kBlue);
    THSV c = Color_HSV(-4.0f, 300.0f, 17.5f);
    EXPECT_EQ(c.h, 0.0f);
    EXPECT_EQ(c.s, 255.0f);
    EXPECT_EQ(c.v, 17.5f);
}

TEST(Colour, ToHsv)
{
    struct Case {
        uint32_t colour;
        float h, s, v;
    } cases[] = {
        {kRed, 0, 255, 255},     {kGreen, 85, 255, 255}, {kBlue, 170, 255, 255},
        {kWhite, 0, 0, 255},     {kBlack, 0, 0, 0},      {0xFF00FF, 212.5f, 255, 255},  // magenta: hue 300 degrees
        {0x000080, 0, 255, 128},  // dark red keeps its value
        {0x808080, 0, 0, 128},
    };
    for (const Case& c : cases) {
        THSV hsv = Color_ColorToHSV(c.colour);
        EXPECT_NEAR(hsv.h, c.h, 1e-3) << std::hex << c.colour;
        EXPECT_NEAR(hsv.s, c.s, 1e-3) << std::hex << c.colour;
        EXPECT_NEAR(hsv.v, c.v, 1e-3) << std::hex << c.colour;
    }
    // A hue just below red's wraps to the top of the scale, not below zero.
    THSV nearRed = Color_ColorToHSV(0x0100FF);
    EXPECT_GT(nearRed.h, 254.0f);
    EXPECT_LE(nearRed.h, 255.0f);
}

TEST(Colour, FromHsv)
{
    struct Case {
        float h, s, v;
        uint32_t colour;
    } cases[] = {
        {0, 0, 255, kWhite},          {0, 0, 0, kBlack},      {0, 255, 255, kRed},
        {85, 255, 255, kGreen},       {170, 255, 255, kBlue}, {255, 255, 255, kRed},  // a full turn is red again
        {42.5f, 255, 255, 0x00FFFF},  // yellow, 60 degrees
        {0, 0, 127.5f, 0x808080},  // 127.5 + 0.5 truncates to 128
        {212.5f, 255, 255, 0xFF00FF},
    };
    for (const Case& c : cases) EXPECT_EQ(Color_HSVToColor(THSV{c.h, c.s, c.v}), c.colour) << c.h << "," << c.s;
    // The channel word keeps red high.
    EXPECT_EQ(Color_HSVToRGB(THSV{0, 255, 255}), 0xFF0000u);
    // Every colour survives a round trip through HSV.
    for (uint32_t colour : {0x123456u, 0xFEDCBAu, 0x00FF80u, 0x7F7F00u, 0x010203u})
        EXPECT_EQ(Color_HSVToColor(Color_ColorToHSV(colour)), colour) << std::hex << colour;
}

TEST(Colour, MergeRoundsHalfToEven)
{
    struct Case {
        uint32_t a, b;
        float amount;
        uint32_t out;
    } cases[] = {
        {kBlack, kWhite, 0.5f, 0x808080},  // 127.5 goes to 128
        {kBlack, 0x030303, 0.5f, 0x020202},  // 1.5 goes to 2
        {kBlack, 0x050505, 0.5f, 0x020202},  // 2.5 goes to 2
        {0x102030, 0x405060, 0.0f, 0x102030}, {0x102030, 0x405060, 1.0f, 0x405060}, {kRed, kBlue, 0.25f, 0x4000BF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Color_Merge(c.a, c.b, c.amount), c.out) << std::hex << c.a << " " << c.b << " " << c.amount;
        EXPECT_EQ(Color_MergeRGB(Color_ColorToRGB(c.a), Color_ColorToRGB(c.b), c.amount), Color_ColorToRGB(c.out));
    }
    // Only the low 24 bits of either colour take part.
    EXPECT_EQ(Color_Merge(0xFF000000u, 0xFF000000u, 0.5f), 0u);
}

}  // namespace
