#pragma once
// Sprites whose frames come from a sequence: the sequence built from each sprite's record once
// the game data is in, and the animation of an instance through it (its place in the sequence
// moves; the frame is the sprite-frames track's image there).
class CSprite;
class CInstance;
class CSequence;

// Builds the sequences of every sprite that has a record; false with the load failed on bad data.
bool SpriteSequences_Build();
void SpriteSequences_Free();
// The frame of the sprite-frames track at a place in the sequence, or -1 when there is none.
int SpriteSequence_ImageAt(CSequence* sequence, float position);
bool SpriteSequences_Animate(CInstance* inst, CSprite* sprite);
