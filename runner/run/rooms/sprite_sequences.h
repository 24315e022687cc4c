#pragma once
// Sprites whose frames come from a sequence: the sequence built from each sprite's record once
// the game data is in, and the animation of an instance through it (its place in the sequence
// moves; the frame is the sprite-frames track's image there).
class CSprite;
class CInstance;
class CSequence;
class CSequenceInstance;
class CSequenceGraphicTrack;
class TrackEvalNode;
struct CLayerSpriteElement;

// Builds the sequences of every sprite that has a record; false with the load failed on bad data.
bool SpriteSequences_Build();
void SpriteSequences_Free();
// The frame of the sprite-frames track at a place in the sequence, or -1 when there is none.
int SpriteSequence_ImageAt(CSequence* sequence, float position);
bool SpriteSequences_Animate(CInstance* inst, CSprite* sprite);
// The place in the sequence of the instance's sprite that shows image index `index`, whole passes
// kept; the index itself when the sprite plays no sequence with frame keys.
float ConvertImageIndexToSequencePos(CInstance* inst, float index);

// A sprite layer element whose sprite plays a sequence: its head moves by the element's speed, its
// frame follows, and the messages passed are queued as sprite events. False, nothing done, when
// the sprite plays no sequence.
bool SpriteSequences_AdvanceElement(CLayerSpriteElement* element);
// Sequence places per place of an outer sequence, for a sprite playing `frames` shown by a
// graphic track of a sequence played at `outerSpeed`.
float SpriteSequence_Rate(const CSequence* frames, float outerSpeed);
// An instance track set the image speed of an instance whose sprite plays a sequence: its frame is
// the one the track's frame offset reaches in that sequence.
void SpriteSequences_FollowFrameOffset(CInstance* inst, float outerSpeed, float frameOffset);
// The messages a graphic track's sprite passes in its own sequence this frame, queued as sprite
// events of the sequence instance.
void SpriteSequences_TrackMessages(CSequenceInstance* instance, TrackEvalNode* node, CSequenceGraphicTrack* track,
                                   CSequence* outer, float head, float lastHead, float direction);
