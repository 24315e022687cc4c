// Writing a saved game state: every contributor in the fixed order of the version-852 form.
#include <cstring>
#include <vector>

#include "runner/builtins/global_state.h"
#include "runner/builtins/interp_variables.h"
#include "runner/core/checksum.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/ref_string.h"
#include "runner/core/serialise.h"
#include "runner/data/buffer.h"
#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"
#include "runner/layer/camera_manager.h"
#include "runner/layer/layer.h"
#include "runner/platform/virtual_keys.h"
#include "runner/run/rooms/game_state.h"
#include "runner/run/rooms/room.h"
#include "runner/run/game_file/room_order.h"
#include "runner/run/rooms/room_table.h"

namespace {

// Numbers pass through an RValue holding a double before IBuffer::Write stores them in the given
// type; a double holds all 32-bit integers exactly, so S32 and U32 lose nothing. No field names
// are written, so the sequence of calls is itself the format.
struct Writer {
    IBuffer* b;
    void Put(int type, double v)
    {
        RValue r = MakeReal(v);
        b->Write(type, &r);
    }
    void S32(int32_t v) { Put(eBuffer_S32, v); }
    void U32(uint32_t v) { Put(eBuffer_U32, v); }
    void F32(float v) { Put(eBuffer_F32, v); }
    void F64(double v) { Put(eBuffer_F64, v); }
    void Bool(bool v) { S32(v ? 1 : 0); }
    // Null text is saved as an empty string; the two cannot be told apart afterwards.
    void Str(const char* text) { b->Write(text ? text : ""); }
};

const char* CaptionText(_RefThing<const char*>* caption) { return caption && caption->get() ? caption->get() : ""; }

// A script index, or -1 for a method or any other object.
int32_t ScriptIndex(const RValue& v)
{
    const int kind = KIND_RValue(&v);
    if (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64) return -1;
    return VXTruncToInt32(REAL_RValue_Ex(&v));
}

void WriteLayer(Writer& w, CLayer* layer)
{
    w.S32(layer->m_id);
    w.Str(layer->m_pName);
    w.S32(layer->m_depth);
    w.F32(layer->m_xoffset);
    w.F32(layer->m_yoffset);
    w.F32(layer->m_hspeed);
    w.F32(layer->m_vspeed);
    w.Bool(layer->m_visible);
    w.Bool(layer->m_dynamic);
    w.S32(ScriptIndex(layer->m_beginScript));
    w.S32(ScriptIndex(layer->m_endScript));
    w.S32(ScriptIndex(layer->m_effect));
    w.S32(layer->m_shaderID);
    // The form wants each kind as a count followed by its records, but the layer's list mixes
    // kinds. One pass sorts the elements by m_type, keeping list order within a kind. Index 0
    // stays empty, and types outside 1 to 8 are skipped. Only the four kinds handled below are
    // written.
    std::vector<CLayerElementBase*> kinds[9];
    for (CLayerElementBase* e = layer->m_pFirstElement; e; e = e->m_flink)
        if (e->m_type > 0 && e->m_type < 9) kinds[e->m_type].push_back(e);
    w.S32(int32_t(kinds[LAYER_ELEMENT_BACKGROUND].size()));
    for (CLayerElementBase* e : kinds[LAYER_ELEMENT_BACKGROUND]) {
        // An element without background data still writes a full record, made of the CBackKV2
        // defaults, because it has already been counted above.
        static const CBackKV2 kNone;
        const CBackKV2* bg = static_cast<CLayerBackgroundElement*>(e)->m_pBackground;
        if (!bg) bg = &kNone;
        w.Bool(bg->visible);
        w.Bool(bg->foreground);
        w.S32(bg->index);
        w.Bool(bg->htiled);
        w.Bool(bg->vtiled);
        w.F32(bg->xscale);
        w.F32(bg->yscale);
        w.Bool(bg->stretch);
        w.S32(bg->blend);
        w.F32(bg->alpha);
        w.F32(bg->imageIndex);
        w.F32(bg->imageSpeed);
        w.S32(bg->speedType);
    }
    w.S32(int32_t(kinds[LAYER_ELEMENT_TILEMAP].size()));
    for (CLayerElementBase* e : kinds[LAYER_ELEMENT_TILEMAP]) {
        auto* t = static_cast<CLayerTilemapElement*>(e);
        w.S32(t->m_tilesetIndex);
        w.Str(t->m_pName);
        w.F32(t->m_x);
        w.F32(t->m_y);
        // A tilemap with no cell array is saved as 0 by 0, so the size still says how many cells
        // follow: 4 by 3 means twelve U32 values, 0 by 0 means none.
        const bool cells = t->m_pTiles != nullptr;
        w.S32(cells ? t->m_mapWidth : 0);
        w.S32(cells ? t->m_mapHeight : 0);
        w.F32(t->m_frame);
        if (cells)
            for (int64_t i = 0, n = int64_t(t->m_mapWidth) * t->m_mapHeight; i < n; ++i) w.U32(t->m_pTiles[i]);
        w.U32(t->m_tiledataMask);
    }
    w.S32(int32_t(kinds[LAYER_ELEMENT_SPRITE].size()));
    for (CLayerElementBase* e : kinds[LAYER_ELEMENT_SPRITE]) {
        auto* s = static_cast<CLayerSpriteElement*>(e);
        w.S32(s->m_spriteIndex);
        w.F32(s->m_imageSpeed);
        w.S32(s->m_speedType);
        w.F32(s->m_imageScaleX);
        w.F32(s->m_imageScaleY);
        w.F32(s->m_imageAngle);
        w.U32(s->m_imageBlend);
        w.F32(s->m_imageAlpha);
        w.F32(s->m_x);
        w.F32(s->m_y);
    }
    w.S32(int32_t(kinds[LAYER_ELEMENT_TILE].size()));
    for (CLayerElementBase* e : kinds[LAYER_ELEMENT_TILE]) {
        auto* t = static_cast<CLayerTileElement*>(e);
        w.Bool(t->m_visible);
        w.S32(t->m_index);
        w.F32(t->m_x);
        w.F32(t->m_y);
        w.S32(t->m_w);
        w.S32(t->m_h);
        w.F32(t->m_xscale);
        w.F32(t->m_yscale);
        // A constant fills this place in the record; dropping it would shift blend and the fields
        // after it.
        w.F32(0.0f);
        w.U32(t->m_blend);
        w.F32(t->m_alpha);
        w.S32(t->m_xo);
        w.S32(t->m_yo);
    }
}

// The count comes from the list and the records from walking i_activenext, so the two must agree:
// nothing marks the end of the run. Both of a room's lists are chained through that same link.
void WriteInstances(Writer& w, const CInstanceRoomList& list)
{
    w.S32(list.count);
    for (CInstance* inst = list.head; inst; inst = inst->i_activenext) Instance_Serialise(inst, w.b);
}

void WriteRoom(Writer& w, CRoom* room)
{
    // The test comes before the room's own fields, but SaveGame_Write has by then put the header,
    // the globals and this slot's flag in the buffer.
    if (room->m_physicsWorld) VXError("ERROR: game_save unavailable for rooms using physics");
    w.Str(room->m_pCaption);
    w.S32(room->m_width);
    w.S32(room->m_height);
    w.S32(room->m_speed);
    w.Bool(room->m_persistent);
    w.U32(room->m_colour);
    w.Bool(room->m_showColour);
    w.Str(room->m_pCodeMarker);
    // The eight background slots go out whether used or not, so no count precedes them; the views
    // below work the same way.
    for (const CBackKV& bg : room->m_Backgrounds) {
        w.Bool(bg.visible);
        w.Bool(bg.foreground);
        w.S32(bg.index);
        w.F32(bg.x);
        w.F32(bg.y);
        w.Bool(bg.tileH);
        w.Bool(bg.tileV);
        w.F32(bg.hspeed);
        w.F32(bg.vspeed);
        w.F32(bg.xscale);
        w.F32(bg.yscale);
        w.S32(bg.blend);
        w.F32(bg.alpha);
    }
    w.Bool(room->m_enableViews);
    for (const CViewKV& v : room->m_Views) {
        w.Bool(v.visible);
        // The view rectangle is held in floats but saved as integers, so a viewX of 10.75 becomes
        // 10.
        w.S32(VXTruncToInt32(v.viewX));
        w.S32(VXTruncToInt32(v.viewY));
        w.S32(VXTruncToInt32(v.viewW));
        w.S32(VXTruncToInt32(v.viewH));
        w.S32(v.portX);
        w.S32(v.portY);
        w.S32(v.portW);
        w.S32(v.portH);
        w.F32(v.angle);
        w.S32(v.borderX);
        w.S32(v.borderY);
        w.S32(v.speedX);
        w.S32(v.speedY);
        w.S32(v.object);
        w.S32(v.surfaceId);
        w.S32(v.cameraId);
    }
    w.S32(room->m_tileCount);
    for (int i = 0; i < room->m_tileCount; ++i) {
        const RTile& t = room->m_pTiles[i];
        w.F32(t.x);
        w.F32(t.y);
        w.S32(t.index);
        w.S32(t.sourceX);
        w.S32(t.sourceY);
        w.S32(t.width);
        w.S32(t.height);
        w.F32(t.depth);
        w.S32(t.id);
        w.F32(t.xscale);
        w.F32(t.yscale);
        w.S32(t.blend);
        w.F32(t.alpha);
        w.Bool(t.visible);
    }
    w.S32(room->m_layerCount);
    for (CLayer* layer = room->m_pFirstLayer; layer; layer = layer->m_pNext) WriteLayer(w, layer);
    WriteInstances(w, room->m_Active);
    WriteInstances(w, room->m_Deactive);
}

}  // namespace

void Instance_Serialise(CInstance* inst, IBuffer* buffer)
{
    Writer w{buffer};
    // A dirty box is brought up to date first, since its edges are saved below. The flags word
    // follows this call, so it holds whatever the update leaves in it.
    if (inst->i_flags & INSTF_BBOX_DIRTY) inst->Compute_BoundingBox(true);
    w.S32(inst->i_id);
    w.U32(inst->i_flags);
    w.S32(inst->i_objindex);
    w.S32(inst->i_spriteindex);
    for (float f : {inst->i_imageindex, inst->i_imagespeed, inst->i_imagescalex, inst->i_imagescaley,
                    inst->i_imageangle, inst->i_imagealpha})
        w.F32(f);
    w.U32(inst->i_imageblend);
    w.S32(inst->i_maskindex);
    w.F32(inst->i_depth);
    for (float f :
         {inst->i_x, inst->i_y, inst->i_xstart, inst->i_ystart, inst->PreviousX(), inst->PreviousY(), inst->i_direction,
          inst->i_speed, inst->i_friction, inst->i_gravitydir, inst->i_gravity, inst->i_hspeed, inst->i_vspeed})
        w.F32(f);
    w.S32(inst->i_bbox.left);
    w.S32(inst->i_bbox.right);
    w.S32(inst->i_bbox.top);
    w.S32(inst->i_bbox.bottom);
    w.S32((inst->i_flags & INSTF_PERSISTENT) ? 1 : 0);
    // No count goes before the alarms, so changing INSTANCE_ALARMS changes the layout.
    for (int n = 0; n < INSTANCE_ALARMS; ++n) w.S32(inst->GetTimer(n));
    // i_pathstate counts only while INSTF_PATH_STATE is set. Without it a single 0 is written and
    // the whole block is left out, timeline fields included.
    const SInstancePathState* p = (inst->i_flags & INSTF_PATH_STATE) ? inst->i_pathstate : nullptr;
    w.S32(p ? 1 : 0);
    if (p) {
        w.S32(p->pathIndex);
        w.F32(p->pathPosition);
        w.F32(p->pathPositionPrevious);
        w.F32(p->pathSpeed);
        w.F32(p->pathScale);
        w.F32(p->pathOrientation);
        w.S32(p->pathEndAction);
        w.F32(p->pathXStart);
        w.F32(p->pathYStart);
        w.S32(p->timelineIndex);
        w.F32(p->timelinePrevPosition);
        w.F32(p->timelinePosition);
        w.F32(p->timelineSpeed);
    }
    w.S32(inst->i_layerid);
    const VXVarMap* vars = inst->m_valueMap;
    // The count is of used entries, while the loop visits the whole table and skips free slots: 3
    // variables in a table of 8 give a 3 and then three pairs of id and value.
    w.S32(vars ? vars->GetUsedCount() : 0);
    if (!vars) return;
    for (int pos = 0; pos < vars->GetTableSize(); ++pos) {
        if (!vars->IsUsed(pos)) continue;
        const int id = vars->At(pos).k;
        w.S32(id);
        // The value is fetched by id through the instance and not taken from the map entry. If no
        // cell comes back, undefined is written, so the id just saved still has its value.
        RValue* cell = inst->InternalReadVXVar(id);
        static const RValue kUndefined = MakeUndefined();
        RValue_Serialise(cell ? cell : &kUndefined, buffer);
    }
}

void SaveGame_Write(IBuffer* buffer)
{
    // The buffer may already hold data, so the checksum has to begin where this save begins.
    const int start = buffer->position;
    Writer w{buffer};
    w.S32(kSaveGameVersion);
    w.S32(Game_Id);
    w.S32(Current_Room);
    w.S32(New_Room);
    w.S32(Transition_Kind);
    w.S32(Score);
    w.Bool(Score_ShowCaption);
    w.Bool(Score_ShowCaptionSet);
    w.Str(CaptionText(Score_Caption));
    w.S32(Lives);
    w.Bool(Lives_ShowCaption);
    w.Str(CaptionText(Lives_Caption));
    w.F64(Health);
    w.Bool(Health_ShowCaption);
    w.Str(CaptionText(Health_Caption));
    w.S32(Cursor_Sprite);
    w.S32(Cursor_Subimage);
    w.Bool(Draw_Automatic);
    Variable_Global_Serialise(buffer);
    g_CM.Serialize(buffer);
    const int slots = Run_Room_LiveCount();
    w.S32(slots);
    w.S32(room_maxid);
    w.S32(room_maxtileid);
    for (int i = 0; i < slots; ++i) {
        CRoom* room = Run_Room_Live(i);
        // Each slot writes a flag, so a room's index follows from its place: with only slots 0 and
        // 2 of three live, the flags read 1, 0, 1, with room data after each 1.
        w.Bool(room != nullptr);
        if (room) WriteRoom(w, room);
    }
    std::vector<uint8_t> keys;
    VirtualKeys_Serialise(keys);
    buffer->Write(keys.data(), 1, int(keys.size()));
    // Taken after the last field and before the seal, so the sum covers everything from start
    // through the keys but not itself.
    const uint32_t crc = CalcCRC(buffer->data + start, buffer->position - start);
    uint8_t seal[8];
    std::memcpy(seal, kSaveGameSeal, 4);
    // Low byte first by shifts, whatever the machine's byte order: 0x11223344 is stored as 44 33
    // 22 11.
    for (int i = 0; i < 4; ++i) seal[4 + i] = uint8_t(crc >> (8 * i));
    buffer->Write(seal, 1, 8);
}
