/*
 * Answers questions about a sample format code: the bytes in one sample of one channel, the
 * channels in a frame, and whether the code lies in the ranges MixIsBufferFormat accepts. The
 * functions keep no state, and bytes times channels gives the frame size: 16-bit stereo is 2 * 2 =
 * 4 bytes. A code that a switch does not list gives 0, so rule that out before dividing by the
 * result.
 */
#include "runner/audio/mixer_enums.h"

int MixFormatBytes(int32_t format)
{
    switch (format) {
    case MIX_FORMAT_MONO8:
    case MIX_FORMAT_STEREO8:
    case MIX_FORMAT_QUAD8:
    case MIX_FORMAT_51CHN8:
    case MIX_FORMAT_61CHN8:
    case MIX_FORMAT_71CHN8:
        return 1;
    case MIX_FORMAT_MONO16:
    case MIX_FORMAT_STEREO16:
    case MIX_FORMAT_QUAD16:
    case MIX_FORMAT_51CHN16:
    case MIX_FORMAT_61CHN16:
    case MIX_FORMAT_71CHN16:
        return 2;
    case MIX_FORMAT_MONO_FLOAT32:
    case MIX_FORMAT_STEREO_FLOAT32:
    case MIX_FORMAT_QUAD32:
    case MIX_FORMAT_51CHN32:
    case MIX_FORMAT_61CHN32:
    case MIX_FORMAT_71CHN32:
        return 4;
    case MIX_FORMAT_MONO_DOUBLE:
    case MIX_FORMAT_STEREO_DOUBLE:
        return 8;
    default:
        return 0;
    }
}

int MixFormatChannels(int32_t format)
{
    switch (format) {
    case MIX_FORMAT_MONO8:
    case MIX_FORMAT_MONO16:
    case MIX_FORMAT_MONO_FLOAT32:
    case MIX_FORMAT_MONO_DOUBLE:
        return 1;
    case MIX_FORMAT_STEREO8:
    case MIX_FORMAT_STEREO16:
    case MIX_FORMAT_STEREO_FLOAT32:
    case MIX_FORMAT_STEREO_DOUBLE:
        return 2;
    case MIX_FORMAT_QUAD8:
    case MIX_FORMAT_QUAD16:
    case MIX_FORMAT_QUAD32:
        return 4;
    case MIX_FORMAT_51CHN8:
    case MIX_FORMAT_51CHN16:
    case MIX_FORMAT_51CHN32:
        return 6;
    case MIX_FORMAT_61CHN8:
    case MIX_FORMAT_61CHN16:
    case MIX_FORMAT_61CHN32:
        return 7;
    case MIX_FORMAT_71CHN8:
    case MIX_FORMAT_71CHN16:
    case MIX_FORMAT_71CHN32:
        return 8;
    default:
        return 0;
    }
}

// Tests two closed ranges, so it rests on the numeric order of the enum: a constant added inside
// either range is accepted too.
bool MixIsBufferFormat(int32_t format)
{
    return (format >= MIX_FORMAT_MONO8 && format <= MIX_FORMAT_STEREO16) ||
           (format >= MIX_FORMAT_MONO_FLOAT32 && format <= MIX_FORMAT_STEREO_DOUBLE);
}
