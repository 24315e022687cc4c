#pragma once
// The keys of sprite_get_info's struct that only some sprites have, added in their order.
class CSprite;
class VXObjectBase;

// A skeleton sprite's atlas pages, then, with its skeleton data loaded, the animations, skins,
// bones and slots.
void SpriteInfo_AddSkeleton(VXObjectBase* info, const CSprite* sprite);
// The messages and the frame keys of the sequence the sprite plays, when it has them.
void SpriteInfo_AddSequence(VXObjectBase* info, const CSprite* sprite);
