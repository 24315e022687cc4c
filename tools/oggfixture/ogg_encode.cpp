/*
 * Turns a described signal into an Ogg Vorbis file held in memory. Parse fills a Signal from
 * words, Samples computes its interleaved values, and Encode feeds those to libvorbis in pieces,
 * passing the packets through an Ogg stream whose finished pages Append collects. Headers go out
 * first, and the end of input has to be signalled to the encoder before the last pages can appear.
 */
#include "tools/oggfixture/ogg_encode.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>

namespace oggfixture {

std::vector<float> Samples(const Signal& s)
{
    std::vector<float> out(size_t(s.frames) * size_t(s.channels));
    double phase = 0.0;
    for (int64_t i = 0; i < s.frames; ++i) {
        double v = 0.0;
        if (s.kind == "ramp") {
            // A saw of 997 steps: no two neighbouring samples are equal, and it never repeats
            // at a block boundary.
            v = (double(i % 997) / 498.0) - 1.0;
        } else {
            double hz = s.hz;
            // Runs from hz at the first frame to hz2 at the last; the test for more than one frame
            // avoids dividing by zero.
            if (s.kind == "chirp" && s.frames > 1) hz = s.hz + (s.hz2 - s.hz) * double(i) / double(s.frames - 1);
            v = std::sin(phase);
            // Adding up the phase, rather than computing it from i, keeps the wave continuous
            // while a chirp changes its frequency.
            phase += 2.0 * M_PI * hz / double(s.rate);
        }
        // Odd channels carry the signal inverted, so in a stereo file the second channel is the
        // negative of the first and a swap of the two shows.
        for (int c = 0; c < s.channels; ++c)
            out[size_t(i) * size_t(s.channels) + size_t(c)] = float(s.amplitude * v * (c % 2 ? -1.0 : 1.0));
    }
    return out;
}

namespace {

void Append(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> Encode(const Signal& s)
{
    std::vector<uint8_t> out;
    // Samples converts frames and channels to size_t unchecked, so negative values have to stop
    // here.
    if (s.channels < 1 || s.rate < 1 || s.frames < 0) return out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, s.channels, s.rate, s.quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // A constant serial number, since it is stored in every page and a random one would make each
    // build differ.
    ogg_stream_init(&os, 0x5EED);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing ends the header pages here, because Vorbis audio must begin on a fresh page.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) Append(out, page);

    const std::vector<float> samples = Samples(s);
    constexpr int64_t kChunk = 1024;
    bool eos = false;
    for (int64_t at = 0; !eos;) {
        // 2500 frames go in as 1024, 1024 and 452; the next pass finds n at 0 and reports the end.
        const int64_t n = std::min<int64_t>(kChunk, s.frames - at);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (int64_t i = 0; i < n; ++i)
                for (int c = 0; c < s.channels; ++c)
                    buffer[c][i] = samples[size_t(at + i) * size_t(s.channels) + size_t(c)];
            vorbis_analysis_wrote(&vd, int(n));
            at += n;
        } else {
            // A count of 0 tells libvorbis that the input is over, so it releases the blocks it
            // still holds and marks the last packet.
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here: the bitrate manager receives the block and hands its
            // packets out below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    Append(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        // If the input is over and no page carried the end mark, this writes what is left and ends
        // the loop.
        if (n <= 0 && !eos) {
            while (ogg_stream_flush(&os, &page) != 0) Append(out, page);
            eos = true;
        }
    }
    // The info goes last because the encoder state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// Words apply in order and s keeps the earlier ones when a later word fails. Numbers go through
// atof, so unreadable text counts as 0.
bool Parse(const std::vector<std::string>& words, Signal& s, std::string& error)
{
    for (const std::string& w : words) {
        size_t eq = w.find('=');
        if (eq == std::string::npos) {
            error = "expected key=value, not \"" + w + "\"";
            return false;
        }
        const std::string key = w.substr(0, eq), value = w.substr(eq + 1);
        const double number = std::atof(value.c_str());
        if (key == "kind") s.kind = value;
        else if (key == "hz") s.hz = number;
        else if (key == "hz2") s.hz2 = number;
        else if (key == "channels") s.channels = int(number);
        else if (key == "rate") s.rate = int(number);
        else if (key == "frames") s.frames = int64_t(number);
        else if (key == "seconds") s.frames = int64_t(std::llround(number * s.rate));
        else if (key == "amplitude") s.amplitude = number;
        else if (key == "quality") s.quality = float(number);
        else {
            error = "unknown key \"" + key + "\"";
            return false;
        }
    }
    if (s.kind != "tone" && s.kind != "chirp" && s.kind != "ramp") {
        error = "unknown kind \"" + s.kind + "\"";
        return false;
    }
    return true;
}

}  // namespace oggfixture
