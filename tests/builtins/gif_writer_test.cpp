// labels: gif misc values_misc
// The GIF writer, read back with the GIF decoder: GIF ids and their reuse, the 3-3-2 palette,
// frames larger than their image, the loop and delay blocks of every frame, learned palettes
// that keep black and white exact, and the size a learned palette needs.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "runner/builtins/gif_writer.h"
#include "runner/builtins/neuquant.h"
#include "runner/core/error.h"
#include "runner/data/buffer_handles.h"
#include "runner/platform/bitmap.h"

namespace {

// Colour words carry red in the low byte, green in the middle and blue on top, so 0x0000FF is red
// and 0xFF0000 is blue.
constexpr uint32_t kRed = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0, kGreen = 0x00FF00, kBlue = 0xFF0000;

// The read position that ReadBytes moves forward. It only borrows the bytes, so they have to stay
// in place for as long as the decoder can call back.
struct Reader {
    const uint8_t* bytes;
    int length, at;
};

int ReadBytes(GifFileType* gif, GifByteType* out, int n)
{
    auto* r = static_cast<Reader*>(gif->UserData);
    // A request past the end is cut short rather than refused: with 12 bytes, a position of 10 and
    // n of 5, it copies 2. The short count is what tells the decoder that the data has ended.
    int take = std::min(n, r->length - r->at);
    std::memcpy(out, r->bytes + r->at, size_t(take));
    r->at += take;
    return take;
}

// The finished file of a buffer, decoded whole.
struct Decoded {
    GifFileType* gif = nullptr;
    // Takes over the buffer id and frees it, so a caller must not free it again. Failures are
    // EXPECTs because a fatal assertion cannot be used in a constructor; gif can therefore stay
    // null, and the tests check it before they look at pixels.
    explicit Decoded(int buffer)
    {
        IBuffer* b = GetIBuffer(buffer);
        EXPECT_NE(b, nullptr);
        if (!b) return;
        // The file is copied out first, because the Reader keeps a pointer to these bytes and the
        // buffer is freed below.
        bytes.assign(b->data, b->data + b->usedSize);
        Reader* r = new Reader{bytes.data(), int(bytes.size()), 0};
        int error = 0;
        gif = DGifOpen(r, ReadBytes, &error);
        reader = r;
        EXPECT_NE(gif, nullptr);
        if (gif) EXPECT_EQ(DGifSlurp(gif), GIF_OK);
        FreeIBuffer(buffer);
    }
    // The decoder holds the Reader as its user data, so it is closed before the Reader is deleted.
    ~Decoded()
    {
        int error = 0;
        if (gif) DGifCloseFile(gif, &error);
        delete reader;
    }
    // Rows are stepped by the screen width, which is right only for frames as wide as the screen.
    // In a screen 4 wide, pixel (1, 2) is byte 2 * 4 + 1 = 9.
    uint8_t Pixel(int frame, int x, int y) const { return gif->SavedImages[frame].RasterBits[y * gif->SWidth + x]; }
    // A frame's own palette wins over the shared one, the order in which a GIF viewer picks them.
    GifColorType Colour(int frame, uint8_t index) const
    {
        const ColorMapObject* map = gif->SavedImages[frame].ImageDesc.ColorMap;
        return (map ? map : gif->SColorMap)->Colors[index];
    }
    std::vector<uint8_t> bytes;
    Reader* reader = nullptr;
};

TEST(GifWriter, IdsAreReusedOnceAGifIsFinished)
{
    int a = Gif_Open(4, 4, false, 0), b = Gif_Open(4, 4, false, 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    // Saving is what ends a GIF and gives its id back; the buffer it returns is separate and has
    // to be freed by the caller.
    FreeIBuffer(Gif_SaveBuffer(a));
    // Id 1 is still open here, so getting 0 shows that the gap is filled before a new id is handed
    // out.
    EXPECT_EQ(Gif_Open(4, 4, false, 0), 0);
    FreeIBuffer(Gif_SaveBuffer(0));
    FreeIBuffer(Gif_SaveBuffer(1));
    // Id 1 was finished just above and 7 was never opened; both are answered with -1, as is a
    // frame added to an id that is not open.
    EXPECT_EQ(Gif_SaveBuffer(1), -1);
    EXPECT_EQ(Gif_SaveBuffer(7), -1);
    uint32_t pixel = 0;
    EXPECT_EQ(Gif_AddFrame(5, &pixel, 1, 1, 1, 0, 0, false), -1);
}

TEST(GifWriter, PlainFramesUseThe332PaletteAndKeepTheBackgroundOutside)
{
    // White sets all eight bits, 255. Red fills only the top three, 11100000, which is 224.
    EXPECT_EQ(Gif_Index332(kWhite), 255);
    EXPECT_EQ(Gif_Index332(kRed), 224);
    int gif = Gif_Open(4, 3, true, kBlue);
    // A 2 x 2 image shown one pixel right in a 4 x 3 frame.
    const uint32_t image[4] = {kWhite, kRed, kGreen, kBlack};
    // A horizontal offset of -1 puts image column 0 into frame column 1, so columns 0 and 3 and
    // the whole of row 2 are left to the background.
    ASSERT_EQ(Gif_AddFrame(gif, image, 2, 2, 25, -1, 0, false), 0);
    ASSERT_EQ(Gif_AddFrame(gif, image, 2, 2, 50, 0, 0, false), 0);
    Decoded d(Gif_SaveBuffer(gif));
    ASSERT_NE(d.gif, nullptr);
    ASSERT_EQ(d.gif->ImageCount, 2);
    EXPECT_EQ(d.gif->SBackGroundColor, Gif_Index332(kBlue));
    const int background = Gif_Index332(kBlue);
    const int expected[3][4] = {{background, 255, 224, background},
                                {background, Gif_Index332(kGreen), 0, background},
                                {background, background, background, background}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(d.Pixel(0, x, y), expected[y][x]) << x << "," << y;
    GifColorType blue = d.Colour(0, uint8_t(background));
    // Palette entries are not the pure source colours: blue comes back as 223 with 15 of red. That
    // is why the frame above is compared by index and not by colour.
    EXPECT_EQ(blue.Blue, 223);
    EXPECT_EQ(blue.Red, 15);

    for (int frame = 0; frame < 2; ++frame) {
        const SavedImage& image = d.gif->SavedImages[frame];
        // The decoder keeps the extension blocks that precede an image with that image, so finding
        // them here shows they were written for both frames and not just once for the file.
        ASSERT_GE(image.ExtensionBlockCount, 3);
        EXPECT_EQ(image.ExtensionBlocks[0].Function, APPLICATION_EXT_FUNC_CODE);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(image.ExtensionBlocks[0].Bytes), 11), "NETSCAPE2.0");
        // The loop sub-block of the NETSCAPE extension: a leading 1 and then a two-byte loop
        // count, three bytes in all.
        EXPECT_EQ(image.ExtensionBlocks[1].ByteCount, 3);
        EXPECT_EQ(image.ExtensionBlocks[1].Bytes[0], 1);
        GraphicsControlBlock gcb;
        ASSERT_EQ(DGifSavedExtensionToGCB(d.gif, frame, &gcb), GIF_OK);
        EXPECT_EQ(gcb.DelayTime, frame == 0 ? 25 : 50);
        EXPECT_EQ(gcb.TransparentColor, NO_TRANSPARENT_COLOR);
    }
}

TEST(GifWriter, LearnedPalettesKeepBlackAndWhiteExact)
{
    // Four bands of colour with black and white corners, 40 x 40.
    std::vector<uint32_t> image(40 * 40);
    const uint32_t bands[4] = {kRed, kGreen, kBlue, 0x808080};
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) image[size_t(y * 40 + x)] = bands[x / 10];
    // Each corner is one pixel among 1600, so an averaged palette could easily miss it; the exact
    // match below needs entries kept for black and white.
    image[0] = kBlack;
    image[39] = kWhite;
    int gif = Gif_Open(40, 40, false, 0);
    ASSERT_EQ(Gif_AddFrame(gif, image.data(), 40, 40, 10, 0, 0, true), 0);
    Decoded d(Gif_SaveBuffer(gif));
    ASSERT_NE(d.gif, nullptr);
    ASSERT_NE(d.gif->SavedImages[0].ImageDesc.ColorMap, nullptr);
    auto colour = [&](int x, int y) { return d.Colour(0, d.Pixel(0, x, y)); };
    // The channels cannot be negative, so a sum of 0 means that each is 0, and in the same way 765
    // means that each is 255.
    EXPECT_EQ(colour(0, 0).Red + colour(0, 0).Green + colour(0, 0).Blue, 0);
    EXPECT_EQ(colour(39, 0).Red + colour(39, 0).Green + colour(39, 0).Blue, 3 * 255);
    // The bands come out close to their colours.
    struct Band {
        int x;
        int red, green, blue;
    };
    for (const Band& b : {Band{5, 255, 0, 0}, Band{15, 0, 255, 0}, Band{25, 0, 0, 255}, Band{35, 128, 128, 128}}) {
        GifColorType c = colour(b.x, 20);
        // The three channel differences are added up, so (250, 8, 8) for red would pass with 5 + 8
        // + 8 = 21.
        EXPECT_LE(std::abs(c.Red - b.red) + std::abs(c.Green - b.green) + std::abs(c.Blue - b.blue), 24) << b.x;
    }
}

TEST(GifWriter, ALearnedPaletteNeedsEnoughPixels)
{
    std::vector<uint32_t> image(20 * 20, kRed);
    int gif = Gif_Open(20, 20, false, 0);
    try {
        Gif_AddFrame(gif, image.data(), 20, 20, 1, 0, 0, true);
        ADD_FAILURE() << "no error";
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "Gif too small");
    }
    // Unlearned, the same frame is fine.
    EXPECT_EQ(Gif_AddFrame(gif, image.data(), 20, 20, 1, 0, 0, false), 0);
    FreeIBuffer(Gif_SaveBuffer(gif));
}

TEST(GifWriter, SmallLearnedFramesNeitherCrashNorGoOnAfterTheError)
{
    // 503 to 2999 pixels give fewer learning samples than cycles: 50 x 50 is one such frame.
    for (int side : {23, 50, 54}) {
        std::vector<uint32_t> image(size_t(side * side));
        // A fixed multiplier scatters the colours over the 24-bit range and gives the same image
        // on each run.
        for (size_t i = 0; i < image.size(); ++i) image[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
        int gif = Gif_Open(side, side, false, 0);
        ASSERT_EQ(Gif_AddFrame(gif, image.data(), side, side, 4, 0, 0, true), 0) << side;
        Decoded d(Gif_SaveBuffer(gif));
        ASSERT_NE(d.gif, nullptr);
        EXPECT_EQ(d.gif->ImageCount, 1) << side;
    }
    // With errors suppressed, a frame too small to learn from is refused and adds nothing.
    std::vector<uint32_t> tiny(20 * 20, kRed);
    int gif = Gif_Open(20, 20, false, 0);
    // With this flag the call returns -1 where the test above sees an exception. It is global, so
    // it is cleared again at once, or later tests would miss their errors.
    g_fSuppressErrors = true;
    EXPECT_EQ(Gif_AddFrame(gif, tiny.data(), 20, 20, 1, 0, 0, true), -1);
    g_fSuppressErrors = false;
    EXPECT_EQ(Gif_AddFrame(gif, tiny.data(), 20, 20, 1, 0, 0, false), 0);
    Decoded d(Gif_SaveBuffer(gif));
    ASSERT_NE(d.gif, nullptr);
    EXPECT_EQ(d.gif->ImageCount, 1);
}

TEST(GifWriter, FramesFromBitmaps)
{
    // RGBA bytes read as little-endian words are colour words with alpha on top.
    const uint8_t red[4 * 4] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    const uint8_t white[4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    int gif = Gif_Open(2, 2, false, 0);
    int delay = 7;
    for (const uint8_t* pixels : {red, white}) {
        std::unique_ptr<IBitmapLoader> loader(IBitmapLoader::Create(pixels, 2, 2));
        std::unique_ptr<IBitmap> frame(loader->Create(0));
        const TBitmap* b = static_cast<const TBitmap*>(frame.get());
        std::vector<uint32_t> words(4);
        // The 16 bytes are 2 x 2 pixels of 4 bytes. Red becomes 0xFF0000FF, and the index expected
        // below is that of plain kRed, so alpha has no say in it.
        std::memcpy(words.data(), b->Pixels(), 16);
        ASSERT_EQ(Gif_AddFrame(gif, words.data(), b->GetWidth(), b->GetHeight(), delay, 0, 0, false), 0);
        delay += 3;
    }
    Decoded d(Gif_SaveBuffer(gif));
    ASSERT_NE(d.gif, nullptr);
    ASSERT_EQ(d.gif->ImageCount, 2);
    EXPECT_EQ(d.Pixel(0, 1, 1), Gif_Index332(kRed));
    EXPECT_EQ(d.Pixel(1, 0, 0), Gif_Index332(kWhite));
    for (int frame = 0; frame < 2; ++frame) {
        GraphicsControlBlock gcb;
        ASSERT_EQ(DGifSavedExtensionToGCB(d.gif, frame, &gcb), GIF_OK);
        EXPECT_EQ(gcb.DelayTime, 7 + 3 * frame);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(d.gif->SavedImages[frame].ExtensionBlocks[0].Bytes), 11),
                  "NETSCAPE2.0");
    }
}

TEST(NeuQuantPalette, SortedByGreenWithReservedColoursFound)
{
    std::vector<uint32_t> pixels(3000);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t((i * 37) % 256) | uint32_t((i * 11) % 256) << 8;
    pixels[0] = 0x123456;
    NeuQuant q(pixels);
    // The order matters: learn trains the palette, inxbuild then arranges it, and only after that
    // are entries read and colours looked up.
    q.learn();
    q.inxbuild();
    uint8_t r, g, b, lastGreen = 0;
    for (int k = 0; k < NeuQuant::kNetSize; ++k) {
        q.PaletteEntry(k, &r, &g, &b);
        EXPECT_GE(g, lastGreen) << k;
        lastGreen = g;
    }
    // 0x123456 is the colour put into the first pixel above; white does not occur in the pixels at
    // all, yet it must still be found exactly.
    for (uint32_t exact : {0x000000u, 0xFFFFFFu, 0x123456u}) {
        q.PaletteEntry(q.lookup(exact), &r, &g, &b);
        EXPECT_EQ(uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16, exact);
    }
}

}  // namespace
