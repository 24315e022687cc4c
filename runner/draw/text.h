#pragma once
// The text layer: the current font and alignments, the default font, splitting UTF-8 text into
// lines (line breaks and word wrapping) and placing each line for the font to draw.
#include <cstddef>
#include <cstdint>
#include <vector>

class CFontKV;
struct Texture;

// What the text layer needs of higher modules; unset, it has no call stack to name and no
// debug font (the embedded font serves both generations then).
struct STextHooks {
    const char* (*callStack)();
    // The overlay's font texture and its boxes for characters 32 to 136.
    bool (*debugFont)(Texture** texture, const uint8_t** boxes);
};
extern STextHooks g_TextHooks;

// Lines of code points, each ended by a 0, pointing into one buffer the list owns.
struct TStringList {
    std::vector<uint32_t> buffer;
    std::vector<size_t> lines;  // where each line starts in the buffer
    int Count() const { return int(lines.size()); }
    const uint32_t* Line(int i) const { return buffer.data() + lines[size_t(i)]; }
    void Clear()
    {
        buffer.clear();
        lines.clear();
    }
};

bool IsBreakableCharacter(uint32_t c);
// A wrap width below 0 does not wrap. The font measures advances (may be null when not wrapping).
void Split_TextBlock(const char* text, int wrapWidth, TStringList* list, CFontKV* font, bool newGeneration);

void GR_Text_Set_Font(int font);
int GR_Text_Get_Font();
int GR_Text_Set_HAlign(int value);
int GR_Text_Set_VAlign(int value);
int GR_Text_Get_HAlign();
int GR_Text_Get_VAlign();
int GR_Text_Width(const char* text, int separation, int wrapWidth);
int GR_Text_Height(const char* text, int separation, int wrapWidth);
void GR_Text_Draw(float x, float y, const char* text, int separation, int wrapWidth);
void GR_Text_Draw_Transformed(float x, float y, const char* text, int separation, int wrapWidth, float xscale,
                              float yscale, float angle);
void GR_Text_Draw_Color(float x, float y, const char* text, int separation, int wrapWidth, uint32_t c1, uint32_t c2,
                        uint32_t c3, uint32_t c4, float alpha);
void GR_Text_Draw_Transformed_Color(float x, float y, const char* text, int separation, int wrapWidth, float xscale,
                                    float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                    float alpha);
CFontKV* MakeDefaultFont();
// The font of the operation in progress: the current font when it exists, else the default.
CFontKV* SetFont();
void GR_Text_ResetToDefault();
void FINALIZE_Graphics_Text();
