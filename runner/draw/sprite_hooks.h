#pragma once
// What the sprites need of higher modules, as hooks the start-up wiring installs. Unset, each
// has the behaviour of a runner without that module: no files, no instances to tell, the old
// generation, no 3D camera and the default script epsilon.
#include <cstdint>

class CBitmap32;
class CInstance;
class IBitmap;
struct SSpriteWebLoad;

// What drawing an instance's sprite reads of the instance.
struct SSpriteInstanceView {
    float x, y;
    float xscale, yscale;
    float angle;  // degrees
    uint32_t blend;  // 0xBBGGRR
    float alpha;
    float imageIndex;  // the current frame
};

struct SSpriteHooks {
    // The whole file from the save area, else the game's own files; a malloc block the caller
    // frees, null when found in neither.
    uint8_t* (*readFile)(const char* name, int* length);
    bool (*fileExists)(const char* name);
    // Instances showing the sprite recompute their boxes and masks.
    void (*markInstancesDirty)(int sprite);
    bool (*newGeneration)();
    // A camera is active and it is not a 2D one: culling does not apply.
    bool (*camera3DActive)();
    double (*mathEpsilon)();
    // The instance's placement and look; false leaves nothing to draw.
    bool (*instanceView)(CInstance* instance, SSpriteInstanceView* out);
    // Starts downloading a sprite's bytes; the load is the request's to delete. Unset, web
    // addresses are refused.
    void (*httpGet)(const char* url, SSpriteWebLoad* load);
    // A new platform bitmap of 24 bits a pixel holding the bitmap's colours (its alpha left out),
    // the caller's to delete; null for an invalid bitmap or while unset.
    IBitmap* (*createBitmap24)(const CBitmap32* bitmap);
};
extern SSpriteHooks g_SpriteHooks;

bool Sprite_NewGeneration();
double Sprite_MathEpsilon();
