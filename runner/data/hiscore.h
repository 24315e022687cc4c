#pragma once
// The table of the ten best scores, kept in "hiscore.dat" in the save area.
#include <cstdint>
#include <vector>

struct HighScoreEntry {
    char* name;
    int32_t score;
};

extern HighScoreEntry g_hiScores[10];
extern bool g_HighScore_Changed;
extern int32_t newind;
extern const char* HighScore_Nobody;
extern const char* g_pHiScoreFilename;

void INITIALIZE_Score();
void HighScore_InitLoad();
void HighScore_Add(const char* name, int score);
void HighScore_Clear();
// Places run from 1 (best) to 10; a place outside that reads as empty (score 0, no name).
int HighScore_Value(int place);
const char* HighScore_Name(int place);
void SetAll(int place, const char* name, int score);
void HighScore_Show(int place);
void FINALIZE_Score();

// The file image of the table and its reader, shared by load, save and the tests.
std::vector<uint8_t> HighScore_Encode();
// Reads entries as far as the data holds whole ones; false for a foreign or short header.
bool HighScore_Decode(const uint8_t* data, int length);
