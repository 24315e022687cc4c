#pragma once
// The least form of the Ogg front end that the asset layer prepares sounds through.
#include <cstdint>

class COggAudio {
public:
    // A mixer buffer holding the whole decoded file, or 0.
    static int32_t DecompressOgg(const uint8_t* data, uint32_t length);
};
