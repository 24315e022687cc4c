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
