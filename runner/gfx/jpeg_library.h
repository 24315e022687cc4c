#pragma once
// Debian's libjpeg, opened the first time a JPEG image is decoded rather than when the runner
// starts: linked, it was mapped and relocated at every start and searched for every symbol the GL
// driver's load looks up, in games whose pictures are all PNG.
#include <cstdio>  // jpeglib.h needs FILE declared before it

#include <jpeglib.h>

struct JpegLibrary {
    decltype(&jpeg_std_error) std_error;
    decltype(&jpeg_CreateDecompress) CreateDecompress;
    decltype(&jpeg_mem_src) mem_src;
    decltype(&jpeg_read_header) read_header;
    decltype(&jpeg_start_decompress) start_decompress;
    decltype(&jpeg_read_scanlines) read_scanlines;
    decltype(&jpeg_finish_decompress) finish_decompress;
    decltype(&jpeg_destroy_decompress) destroy_decompress;
};

// The library, opened once on first call from any thread; null when it is not installed or lacks
// an entry (no JPEG image can then be decoded).
const JpegLibrary* Jpeg_Library();
