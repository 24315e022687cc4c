/*
 * Produces the random numbers from sixteen state words and g_RndIndex, the position in them.
 * InitRandom fills the words from a seed, and the other draws all go through VXRandom(), so each
 * call moves the one shared sequence on.
 */
#include "runner/core/random.h"

namespace {

constexpr int kWords = 16;

struct Generator {
    uint32_t state[kWords];
    Generator()
    {
        // A game that never seeds still gets the same sequence on every run.
        uint32_t x = 0;
        for (uint32_t& w : state) {
            // The shift leaves 16 bits in each word; seed 0 starts with 38, then 162.
            x = (x * 214013u + 2531011u) >> 16;
            w = x;
        }
    }
};

Generator s_gen;

}  // namespace

uint32_t g_nRandSeed = 0;
int g_RndIndex = 0;

bool g_bRandomPinned = false;
uint32_t g_nRandomPinnedSeed = 0;

uint32_t InitRandom(uint32_t seed)
{
    g_nRandSeed = seed;
    uint32_t x = seed;
    for (uint32_t& w : s_gen.state) {
        x = (x * 214013u + 2531011u) >> 16;
        w = x;
    }
    g_RndIndex = 0;
    return seed;
}

uint32_t VXRandom()
{
    uint32_t* s = s_gen.state;
    int i = g_RndIndex;
    uint32_t a = s[i];
    uint32_t c = s[(i + 13) & 15];
    uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
    c = s[(i + 9) & 15];
    c ^= c >> 11;
    a = s[i] = b ^ c;
    uint32_t d = a ^ ((a << 5) & 0xDA442D20u);
    // Steps back one place, 0 wrapping to 15.
    i = (i + 15) & 15;
    g_RndIndex = i;
    a = s[i];
    s[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    return s[i];
}

uint32_t VXRandom(int32_t n)
{
    uint32_t r = VXRandom();
    // Negating as unsigned also works for the lowest int32_t, giving 2147483648.
    uint32_t m = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    return m == 0 ? 0 : r % m;
}

uint32_t iVXRandom() { return VXRandom() & 0x7fffffffu; }

double fVXRandom(double x) { return VXRandom() * (1.0 / 4294967296.0) * x; }

int64_t VXRandom63()
{
    // Separate statements fix which draw becomes which half.
    uint64_t lo = VXRandom();
    uint64_t hi = VXRandom() & 0x7fffffffu;
    return static_cast<int64_t>((hi << 32) | lo);
}

const uint32_t* Random_State() { return s_gen.state; }

// Leaves g_RndIndex alone; resuming a sequence needs that restored too.
void Random_SetState(const uint32_t* words)
{
    for (int i = 0; i < kWords; ++i) s_gen.state[i] = words[i];
}
