#pragma once
// A 256-colour palette for one frame, learned by a self-organising network of colours (the
// floating-point form with three reserved entries: black, white and the frame's first colour).
// Pixels are 32-bit with red in bits 0-7, green in 8-15 and blue in 16-23; the network works on
// (blue, green, red).
#include <cstdint>
#include <vector>

class NeuQuant {
public:
    static constexpr int kNetSize = 256;
    static constexpr int kMinPixels = 503;  // the largest of the sampling primes

    explicit NeuQuant(std::vector<uint32_t> pixels);

    void learn();
    // Rounds the network into the colour map, sorts it by green and builds the green index.
    void inxbuild();
    // The palette index (sorted position) of the closest colour.
    int lookup(uint32_t pixel) const;
    // Entry k of the sorted map as red, green, blue.
    void PaletteEntry(int k, uint8_t* red, uint8_t* green, uint8_t* blue) const;

private:
    int contest(double b, double g, double r);
    void altersingle(double alpha, int i, double b, double g, double r);
    void alterneigh(double alpha, int rad, int i, double b, double g, double r);

    std::vector<uint32_t> m_pixels;
    double m_network[kNetSize][3];
    int m_colormap[kNetSize][4];
    int m_netindex[256];
    double m_bias[kNetSize];
    double m_freq[kNetSize];
};
