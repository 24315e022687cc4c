// romdisk FONT -o OUT.cpp: draws the runner's built-in images and writes them as the ROM disk
// table in C++ source. Blobs 1-14 are the particle shapes, 15 the overlay font, 16 the cursor;
// 0 and 17 stay empty.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "tools/romdisk/images.h"

int main(int argc, char** argv)
{
    if (argc != 4 || std::strcmp(argv[2], "-o") != 0) {
        std::fprintf(stderr, "usage: romdisk FONT.ttf -o OUT.cpp\n");
        return 2;
    }
    std::vector<std::vector<uint8_t>> blobs(18);
    for (int shape = 0; shape < kParticleShapeCount; ++shape)
        blobs[size_t(shape) + 1] = RawImage(kParticleShapeSize, kParticleShapeSize, ParticleShapePixels(shape));

    std::string error;
    OverlayFont font;
    if (!RenderOverlayFont(argv[1], &font, &error)) {
        std::fprintf(stderr, "romdisk: %s\n", error.c_str());
        return 1;
    }
    blobs[15] = RawImage(kOverlayFontWidth, kOverlayFontHeight, font.rgba);
    if (!CursorPNG(&blobs[16], &error)) {
        std::fprintf(stderr, "romdisk: %s\n", error.c_str());
        return 1;
    }

    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << TableSource(blobs, font.glyphs);
    if (!out.flush()) {
        std::fprintf(stderr, "romdisk: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
