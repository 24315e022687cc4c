#pragma once
// Debian's giflib, opened the first time a GIF image is decoded or written rather than when the
// runner starts: linked, it was mapped and relocated at every start and searched for every symbol
// the GL driver's load looks up, in games that never touch one.
#include <gif_lib.h>

struct GifLibrary {
    decltype(&DGifOpen) DOpen;
    decltype(&DGifSlurp) DSlurp;
    decltype(&DGifCloseFile) DCloseFile;
    decltype(&EGifOpen) EOpen;
    decltype(&EGifSpew) ESpew;
    decltype(&EGifGCBToSavedExtension) EGCBToSavedExtension;
    decltype(&GifMakeMapObject) MakeMapObject;
    decltype(&GifFreeMapObject) FreeMapObject;
    decltype(&GifAddExtensionBlock) AddExtensionBlock;
    decltype(&GifMakeSavedImage) MakeSavedImage;
    decltype(&GifFreeSavedImages) FreeSavedImages;
};

// The library, opened once on first call from any thread; null when it is not installed or lacks
// an entry (no GIF image can then be decoded or written).
const GifLibrary* Gif_Library();
