// oggfixture: encodes an Ogg Vorbis test fixture from a described signal.
//   oggfixture OUTPUT.ogg [kind=tone|chirp|ramp] [hz=] [hz2=] [channels=] [rate=] [frames=|seconds=]
//              [amplitude=] [quality=]
// "seconds" counts at the rate given before it.
#include <cstdio>
#include <fstream>

#include "tools/oggfixture/ogg_encode.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: oggfixture OUTPUT.ogg [key=value ...]\n");
        return 2;
    }
    oggfixture::Signal s;
    std::string error;
    if (!oggfixture::Parse(std::vector<std::string>(argv + 2, argv + argc), s, error)) {
        std::fprintf(stderr, "oggfixture: %s\n", error.c_str());
        return 2;
    }
    std::vector<uint8_t> bytes = oggfixture::Encode(s);
    if (bytes.empty()) {
        std::fprintf(stderr, "oggfixture: the encoder refuses %d channels at %d Hz\n", s.channels, s.rate);
        return 1;
    }
    std::string tmp = std::string(argv[1]) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()))) {
            std::fprintf(stderr, "oggfixture: cannot write %s\n", argv[1]);
            return 1;
        }
    }
    return std::rename(tmp.c_str(), argv[1]) == 0 ? 0 : 1;
}
