#pragma once
// Enumerant values of the mixer interface: parameters, states, formats, distance models and
// error codes. Callers and the mixer share these numbers, so they never change.
#include <cstdint>

enum : int32_t {
    MIX_NONE = 0,

    // Source and listener parameters.
    MIX_SOURCE_RELATIVE = 0x0202,
    MIX_CONE_INNER_ANGLE = 0x1001,
    MIX_CONE_OUTER_ANGLE = 0x1002,
    MIX_PITCH = 0x1003,
    MIX_POSITION = 0x1004,
    MIX_DIRECTION = 0x1005,
    MIX_VELOCITY = 0x1006,
    MIX_LOOPING = 0x1007,
    MIX_BUFFER = 0x1009,
    MIX_GAIN = 0x100A,
    MIX_MIN_GAIN = 0x100D,
    MIX_MAX_GAIN = 0x100E,
    MIX_ORIENTATION = 0x100F,
    MIX_SOURCE_STATE = 0x1010,
    MIX_BUFFERS_QUEUED = 0x1015,
    MIX_BUFFERS_PROCESSED = 0x1016,
    MIX_REFERENCE_DISTANCE = 0x1020,
    MIX_ROLLOFF_FACTOR = 0x1021,
    MIX_CONE_OUTER_GAIN = 0x1022,
    MIX_MAX_DISTANCE = 0x1023,
    MIX_SEC_OFFSET = 0x1024,
    MIX_SAMPLE_OFFSET = 0x1025,
    MIX_BYTE_OFFSET = 0x1026,
    MIX_SOURCE_TYPE = 0x1027,
    MIX_UNDETERMINED = 0x1030,
    MIX_DOPPLER_FACTOR = 0xC000,
    MIX_DISTANCE_MODEL = 0xD000,
    MIX_FLAT = 0xE000,

    // Source states.
    MIX_INITIAL = 0x1011,
    MIX_PLAYING = 0x1012,
    MIX_PAUSED = 0x1013,
    MIX_STOPPED = 0x1014,

    // Buffer formats (the first eight) and the device-only multichannel formats.
    MIX_FORMAT_MONO8 = 0x1100,
    MIX_FORMAT_MONO16 = 0x1101,
    MIX_FORMAT_STEREO8 = 0x1102,
    MIX_FORMAT_STEREO16 = 0x1103,
    MIX_FORMAT_MONO_FLOAT32 = 0x10010,
    MIX_FORMAT_STEREO_FLOAT32 = 0x10011,
    MIX_FORMAT_MONO_DOUBLE = 0x10012,
    MIX_FORMAT_STEREO_DOUBLE = 0x10013,
    MIX_FORMAT_QUAD8 = 0x1204,
    MIX_FORMAT_QUAD16 = 0x1205,
    MIX_FORMAT_QUAD32 = 0x1206,
    MIX_FORMAT_51CHN8 = 0x120A,
    MIX_FORMAT_51CHN16 = 0x120B,
    MIX_FORMAT_51CHN32 = 0x120C,
    MIX_FORMAT_61CHN8 = 0x120D,
    MIX_FORMAT_61CHN16 = 0x120E,
    MIX_FORMAT_61CHN32 = 0x120F,
    MIX_FORMAT_71CHN8 = 0x1210,
    MIX_FORMAT_71CHN16 = 0x1211,
    MIX_FORMAT_71CHN32 = 0x1212,

    // Buffer parameters.
    MIX_FREQUENCY = 0x2001,
    MIX_BITS = 0x2002,
    MIX_CHANNELS = 0x2003,
    MIX_SIZE = 0x2004,

    // Error codes.
    MIX_INVALID_NAME = 0xA001,
    MIX_INVALID_ENUM = 0xA002,
    MIX_INVALID_VALUE = 0xA003,

    // Distance models.
    MIX_INVERSE_DISTANCE = 0xD001,
    MIX_INVERSE_DISTANCE_CLAMPED = 0xD002,
    MIX_LINEAR_DISTANCE = 0xD003,
    MIX_LINEAR_DISTANCE_CLAMPED = 0xD004,
    MIX_EXPONENT_DISTANCE = 0xD005,
    MIX_EXPONENT_DISTANCE_CLAMPED = 0xD006,
};

// Bytes per sample and channels of a buffer or device format; 0 for a value that is no format.
int MixFormatBytes(int32_t format);
int MixFormatChannels(int32_t format);
// Whether the format is one a buffer may hold (the device-only formats are not).
bool MixIsBufferFormat(int32_t format);
