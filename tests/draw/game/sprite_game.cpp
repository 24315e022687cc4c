// The compiled code of the sprite test game: its probe reports what the runner made of the
// sprite chunk, tests two triangle sprites whose boxes overlap against their pixel masks, draws
// a frame into the batch, and asks for a sprite file that is not there.
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/instance/instance.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Num;
using test_game::Trace;

namespace {

void TraceSprite(CInstance* self, int index)
{
    CSprite* s = Sprite_Data(index);
    Trace(self, "sprite %d %s: %d frames %dx%d box %d,%d,%d,%d precise %d masks %d speed %g", index, Sprite_Name(index),
          s->m_numb, s->m_width, s->m_height, s->m_bbox.left, s->m_bbox.top, s->m_bbox.right, s->m_bbox.bottom,
          int(s->IsPrecise()), s->m_packedMaskCount, double(s->m_playbackSpeed));
}

}  // namespace

void kvl_Object_obj_probe_Create_0(CInstance* self, CInstance*)
{
    Trace(self, "sprites %d, spr_box at %d", Sprite_Number(), Sprite_Find("spr_box"));
    TraceSprite(self, 0);
    TraceSprite(self, 1);

    // The triangles' boxes overlap in the corner where a's triangle has no pixels.
    CInstance* a = CInstance::Find(100001);
    CInstance* b = CInstance::Find(100002);
    Trace(self, "apart: boxes meet %d, masks meet %g", int(a->Collision_Instance(b, false, true)),
          Num(a, fn::place_meeting, {0, 0, obj::obj_b}));
    b->SetPosition(2, -2);
    Trace(self, "closer: boxes meet %d, masks meet %g", int(a->Collision_Instance(b, false, true)),
          Num(a, fn::place_meeting, {0, 0, obj::obj_b}));
    // A point inside a's box: solid below the diagonal only.
    Trace(self, "points: (1, 6) %g, (6, 1) %g", Num(self, fn::collision_point, {1, 6, 100001, 1, 0}),
          Num(self, fn::collision_point, {6, 1, 100001, 1, 0}));

    // Frame 1 drawn at (10, 20): its page entry's quad and texture go into the batch.
    Graphics::Flush();
    CSprite::ms_ignoreCull = true;
    Sprite_Data(0)->Draw(1, 10, 20, 2, 1, 0, 0xFFFFFF, 1.0f);
    CSprite::ms_ignoreCull = false;
    const auto* v = reinterpret_cast<const SVertexTex*>(SrcVerts);
    Trace(self, "drawn: quad %g,%g to %g,%g texture %d", double(v[0].x), double(v[0].y), double(v[2].x), double(v[2].y),
          Sprite_Data(0)->GetTPE(1)->tp);
    Graphics::ResetVBuffers();

    const int before = Sprite_Number();
    Trace(self, "missing file: %d, slots %d then %d", Sprite_Add("missing.png", 1, true, false, false, true, 0, 0),
          before, Sprite_Number());
}

void kvl_Object_obj_probe_Step_0(CInstance* self, CInstance*) { test_game::GameEnd(self); }
