#pragma once
// The sprite list: every sprite of the game by index, those of the game data's SPRT chunk first,
// then those made at run time. A slot may be empty; the slot count only grows, except that a
// failed run-time add takes back the slot it had just appended.
#include <cstdint>
#include <vector>

class CSprite;
class CStream;

extern int g_NumberOfSprites;
extern std::vector<CSprite*> g_SpriteItems;
extern std::vector<char*> g_SpriteNames;  // owned, one per slot (may be null)

void Sprite_Init();
// The SPRT chunk: a count and that many record offsets from the start of the game data (0 an
// empty slot). `end` is one past the game data: a record outside it leaves its slot empty and
// the load reports false.
bool Sprite_Load(const uint8_t* chunk, uint32_t size, const uint8_t* base, const uint8_t* end, bool newGeneration);
// The list's stream form, versions 400 and 800.
bool Sprite_Load(CStream* stream);
void Sprite_Free();
void Sprite_InitTextures();
void Sprite_FreeTextures();
int Sprite_Number();
int CountSprites();
bool Sprite_Exists(int index);
CSprite* Sprite_Data(int index);
const char* Sprite_Name(int index);
int Sprite_Find(const char* name);
int Sprite_Add(const char* path, int frames, bool precise, bool transparent, bool smooth, bool preload, int xorigin,
               int yorigin);
int Sprite_Add_BIN(const uint8_t* rgba, int width, int height, int frames, bool precise, bool smooth, int xorigin,
                   int yorigin);
int Sprite_Add_Alpha(const char* path, int frames, bool precise, bool unused, int xorigin, int yorigin);
bool Sprite_Replace(int index, const char* path, int frames, bool precise, bool transparent, bool smooth, bool preload,
                    int xorigin, int yorigin);
bool Sprite_Replace_Alpha(int index, const char* path, int frames, bool precise, bool unused, int xorigin, int yorigin);
bool Sprite_Delete(int index);
int Sprite_Duplicate(int index);
bool Sprite_Assign(int destination, int source);
int Sprite_AddEmpty();
void FINALIZE_Sprite_Main();

// A sprite loaded from a web address: what it is to be made with once its bytes arrive.
enum : int { kWebLoadPrecise = 1, kWebLoadTransparent = 2, kWebLoadSmooth = 4, kWebLoadPreload = 8 };
struct SSpriteWebLoad {
    int index, frames, xorigin, yorigin, flags;
};
// The end of a web load: with status 200 and bytes, the bytes are decoded into the slot's sprite
// (JPEG, GIF or PNG by their first bytes); the instances showing it are told. Answers whether
// bytes arrived.
bool Sprite_WebLoadDone(const SSpriteWebLoad& load, const char* url, int httpStatus, const uint8_t* data, int length);
