/*
 * Encodes stereo PCM at a variable bit rate and writes it out page by page. Samples go in by
 * blocks, the encoder turns them into packets, the Ogg stream gathers packets into pages, and
 * WritePage puts each page in the file. The three header packets have to go first, and an empty
 * block at the end tells the encoder to finish the stream.
 */
#include "tools/songrender/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstring>
#include <algorithm>

namespace songrender {

namespace {

bool WritePage(std::FILE* f, const ogg_page& page)
{
    return std::fwrite(page.header, 1, size_t(page.header_len), f) == size_t(page.header_len) &&
           std::fwrite(page.body, 1, size_t(page.body_len), f) == size_t(page.body_len);
}

}  // namespace

bool WriteOggVorbis(const std::string& path, const Stereo& pcm, float quality, std::string* error)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        *error = "cannot write " + path;
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    // On refusal only the info structure and the file exist, so only these are released.
    if (vorbis_encode_init_vbr(&vi, 2, kSampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        *error = "the Vorbis encoder refused its settings";
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "songrender");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // A fixed serial number: the same PCM always makes the same bytes.
    ogg_stream_init(&os, 0x5eed0001);

    bool ok = true;
    ogg_packet header, comments, codebooks;
    // Flushing these packets at once makes the audio begin on a page of its own, as the format
    // requires.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    while (ok && ogg_stream_flush(&os, &page) != 0) ok = WritePage(f, page);

    size_t pos = 0;
    bool eos = false;
    while (ok && !eos) {
        // 2500 frames go in as 1024, 1024, 452 and then 0; the 0 marks the end of the input.
        size_t n = std::min<size_t>(1024, pcm.size() - pos);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            std::memcpy(buf[0], pcm.left.data() + pos, n * sizeof(float));
            std::memcpy(buf[1], pcm.right.data() + pos, n * sizeof(float));
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        }
        while (ok && vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (ok && vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                // A page comes out only once it is full or the stream has ended, so many packets
                // yield none.
                while (ok && !eos && ogg_stream_pageout(&os, &page) != 0) {
                    ok = WritePage(f, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        // With the input used up, whatever is still held is forced out and the loop ends here,
        // even if no page carried the end mark.
        if (n == 0 && !eos) {
            while (ok && ogg_stream_flush(&os, &page) != 0) ok = WritePage(f, page);
            eos = true;
        }
    }
    // Released in reverse order of setup, because the block refers to the encoder state and that
    // state to the info structure.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // Buffered bytes may fail to reach the disk only at closing, so this counts as a write error
    // too.
    if (std::fclose(f) != 0) ok = false;
    if (!ok) *error = "cannot write " + path;
    return ok;
}

}  // namespace songrender
