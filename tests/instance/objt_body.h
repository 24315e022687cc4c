// Object chunks for the reader tests, made by the game data writer: the whole file image, and
// where the OBJT body lies in it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "tools/gamedata/objt_writer.h"

struct ObjtFile {
    ObjtFile(const std::vector<gamedata::ObjectRecord>& objects, int version)
    {
        gamedata::GameDataWriter w;
        gamedata::WriteObjects(w, objects, version);
        bytes = w.Finish();
        // FORM, its size, then chunks of {tag, size, body}.
        for (uint32_t at = 8; at + 8 <= bytes.size();) {
            uint32_t tag, size;
            std::memcpy(&tag, &bytes[at], 4);
            std::memcpy(&size, &bytes[at + 4], 4);
            if (tag == gamedata::Tag("OBJT")) {
                bodyStart = at + 8;
                bodySize = size;
                break;
            }
            at += 8 + size;
        }
    }

    uint8_t* Body() { return bytes.data() + bodyStart; }
    uint8_t* File() { return bytes.data(); }

    std::vector<uint8_t> bytes;
    uint32_t bodyStart = 0;
    uint32_t bodySize = 0;
};
