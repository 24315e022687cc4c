// Reading a saved game state. The state comes from a file or a script's buffer, so it is read in
// two passes: the first checks every count, index and size against the bytes and the game (and
// takes in the globals, cameras and virtual keys, whose own readers check before they replace
// anything, keeping what they replace to put back should a later part fail); only when the whole
// state has read cleanly does the second pass tear down the running rooms and build the saved
// ones. A state that fails leaves the game as it was.
#include <cmath>
#include <cstring>
#include <deque>
#include <unordered_set>
#include <vector>

#include "runner/builtins/global_state.h"
#include "runner/builtins/interp_variables.h"
#include "runner/core/checksum.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/memory.h"
#include "runner/core/ref_string.h"
#include "runner/core/serialise.h"
#include "runner/core/strings.h"
#include "runner/data/buffer.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/instance/path_table.h"
#include "runner/instance/run_state.h"
#include "runner/layer/camera_manager.h"
#include "runner/layer/layer.h"
#include "runner/layer/room_layers.h"
#include "runner/platform/virtual_keys.h"
#include "runner/run/rooms/game_state.h"
#include "runner/run/rooms/particle_wiring.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_draw.h"
#include "runner/run/rooms/room_life.h"
#include "runner/run/game_file/room_order.h"
#include "runner/run/rooms/room_table.h"
#include "runner/run/game_file/scripts.h"
#include "runner/instance/timeline.h"

// ReadInstances calls this for the instances it puts on a room's lists directly, through AddActive
// or AddDeactive, but not for those that go in through the room's AddInstance.
void Room_AddCollectorRoot(VXObjectBase* obj);

namespace {

// Bounds no real game comes near; a count above them is a damaged state, whatever bytes follow.
constexpr int kMaxLayers = 1 << 16;
constexpr int kMaxElements = 1 << 20;
// Two sides at this bound multiply to 2 to the 32nd cells, more than an int holds, so ReadLayer
// works out the map's size in 64 bits.
constexpr int kMaxMapSide = 1 << 16;
// Bounds both the number of variables in an instance record and each variable's id.
constexpr int kMaxVariableId = 1 << 24;
// The bits of the flag word the placement of an instance sets: never taken from the state.
constexpr uint32_t kPlacementFlags = INSTF_ON_LAYER | INSTF_IN_TREE | INSTF_IN_DEACTIVE_LIST | ~uint32_t(0xFFFFF);

// A cursor over the buffer whose failure sticks: after the first one, numbers read as 0, texts as
// empty and counts as 0, without touching the buffer. Callers can therefore read a whole run of
// fields and test ok once, before they use any of them. The apply flag tells the two passes apart.
struct Reader {
    IBuffer* b;
    bool apply = false;
    bool ok = true;
    std::string why;

    // Only the first reason is kept, since later failures usually follow from it.
    bool Fail(const std::string& what)
    {
        if (ok) why = what;
        ok = false;
        return false;
    }
    // The common path of the number readers. A read that fails, or one that yields something other
    // than a number, becomes a failure and the value 0.
    double Get(int type)
    {
        if (!ok) return 0;
        RValue v = MakeUndefined();
        const int kind = b->Read(type, &v) == 0 ? KIND_RValue(&v) : -1;
        double d = 0;
        if (kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL)
            d = REAL_RValue_Ex(&v);
        else Fail("the state ends early");
        FREE_RValue(&v);
        return d;
    }
    int32_t S32() { return VXTruncToInt32(Get(eBuffer_S32)); }
    // Goes through 64 bits because the upper half of the range does not fit a signed 32-bit
    // number: 4294967295 comes back as 0xFFFFFFFF.
    uint32_t U32() { return uint32_t(VXTruncToInt64(Get(eBuffer_U32))); }
    float F32() { return float(Get(eBuffer_F32)); }
    double F64() { return Get(eBuffer_F64); }
    // A flag takes four bytes in the state, the same as a number, which matters for the record
    // sizes given to Count.
    bool Bool() { return S32() != 0; }
    // ReadString hands over an allocated text, which is copied and then freed here; null means no
    // complete text was left.
    std::string Str()
    {
        if (!ok) return "";
        char* text = b->ReadString();
        if (!text) {
            Fail("the state ends inside a text");
            return "";
        }
        std::string s = text;
        VXFree(text);
        return s;
    }
    // A count of records of at least minBytes each, which the bytes left must be able to hold.
    int Count(int minBytes, int limit, const char* what)
    {
        const int n = S32();
        if (!ok) return 0;
        // The product is taken in 64 bits because a large count times the record size would
        // overflow an int. With 250 bytes left and records of at least 100, a count of 2 passes
        // and 3 fails. The returned 0 makes the caller's loop do nothing.
        if (n < 0 || n > limit || int64_t(n) * minBytes > b->BytesLeft()) {
            Fail(std::string("a count of ") + what + " that the state cannot hold");
            return 0;
        }
        return n;
    }
    // One saved value: into the cell when applying, else read and dropped.
    void Value(RValue* cell)
    {
        if (!ok) return;
        RValue scratch = MakeUndefined();
        // The check pass never touches the cell, so callers may hand in null there. When applying,
        // the cell's old value is released before the new one is read over it.
        RValue* into = apply ? cell : &scratch;
        if (apply) FREE_RValue(into);
        bool read = false;
        // An exception from the value reader is turned into an ordinary failure, so the caller
        // still gets to its own clean-up.
        try {
            read = RValue_DeSerialise(into, b);
        } catch (...) {
            read = false;
        }
        if (!read) {
            *into = MakeUndefined();
            Fail("a value that cannot be read");
        }
        FREE_RValue(&scratch);
    }
};

// Names of tilemap elements read back: the elements borrow their names.
const char* KeptName(const std::string& name)
{
    // A deque leaves its existing strings where they are when one is added, so pointers handed out
    // earlier stay valid; a vector could move them. Nothing is removed, because an element may
    // still be using its name.
    static std::deque<std::string> names;
    if (name.empty()) return nullptr;
    names.push_back(name);
    return names.back().c_str();
}

// A negative id means no script and passes.
bool ValidScript(int id) { return id < 0 || Script_Exists(id); }

// Reads one instance record, whose layout is the order of the reads below. The check pass gives no
// instance and only tests the fields; the apply pass fills the one given. The id set is shared by
// all rooms of the state, so an id used in two different rooms is caught too.
void ReadInstance(Reader& r, CInstance* inst, bool addToObject, std::unordered_set<int>& ids)
{
    const int32_t id = r.S32();
    const uint32_t savedFlags = r.U32();
    const int32_t object = r.S32();
    const int32_t sprite = r.S32();
    float image[6];
    for (float& f : image) f = r.F32();
    const uint32_t blend = r.U32();
    const int32_t mask = r.S32();
    const float depth = r.F32();
    float motion[13];
    for (float& f : motion) f = r.F32();
    int32_t bbox[4];
    for (int32_t& v : bbox) v = r.S32();
    const bool persistent = r.S32() != 0;
    int32_t alarms[INSTANCE_ALARMS];
    for (int32_t& a : alarms) a = r.S32();
    const bool hasPath = r.S32() != 0;
    SInstancePathState path;
    if (hasPath) {
        path.pathIndex = r.S32();
        path.pathPosition = r.F32();
        path.pathPositionPrevious = r.F32();
        path.pathSpeed = r.F32();
        path.pathScale = r.F32();
        path.pathOrientation = r.F32();
        path.pathEndAction = r.S32();
        path.pathXStart = r.F32();
        path.pathYStart = r.F32();
        path.timelineIndex = r.S32();
        path.timelinePrevPosition = r.F32();
        path.timelinePosition = r.F32();
        path.timelineSpeed = r.F32();
    }
    const int32_t layer = r.S32();
    if (!r.ok) return;
    // These tests must run in the check pass only: by the time of the apply pass the set already
    // holds every id, and each insert would report a duplicate.
    if (!r.apply) {
        if (!Object_Lookup(object)) r.Fail("an instance of an object the game does not have");
        else if (id <= 0 || !ids.insert(id).second) r.Fail("an instance id that is not new");
        else if (sprite >= 0 && !Sprite_Exists(sprite)) r.Fail("an instance with a sprite the game does not have");
        else if (mask >= 0 && !Sprite_Exists(mask)) r.Fail("an instance with a mask the game does not have");
        else if (hasPath && path.pathIndex >= 0 && !Path_Exists(path.pathIndex))
            r.Fail("an instance on a path the game does not have");
        else if (hasPath && path.timelineIndex >= TimeLine_Number())
            r.Fail("an instance on a timeline the game does not have");
    }
    if (!r.ok) return;
    if (inst) {
        inst->i_id = id;
        // The placement bits of the fresh instance survive and the saved ones are dropped. Bits 20
        // to 31 of the saved word are ignored whatever they hold, since the mask covers everything
        // above 0xFFFFF.
        const uint32_t kept = inst->i_flags & kPlacementFlags;
        inst->i_flags = (savedFlags & ~kPlacementFlags) | kept;
        inst->ForgetMoveNoted();
        // Needs the flags set just above: a deactivated instance, or one of a room that is not
        // running, is not entered in its object's lists.
        inst->SetObjectIndex(object, addToObject && !(inst->i_flags & INSTF_DEACTIVATED));
        inst->i_skelframes = -1.0f;
        inst->i_spriteindex = sprite;
        inst->i_imageindex = image[0];
        inst->i_imagespeed = image[1];
        inst->i_imagescalex = image[2];
        inst->i_imagescaley = image[3];
        inst->i_imageangle = image[4];
        inst->i_imagealpha = image[5];
        inst->i_imageblend = blend;
        inst->i_maskindex = mask;
        inst->i_depth = depth;
        // The sort depth is not in the record and starts out equal to the saved depth.
        inst->i_sortdepth = depth;
        inst->i_x = motion[0];
        inst->i_y = motion[1];
        inst->i_xstart = motion[2];
        inst->i_ystart = motion[3];
        inst->KeepPrevious();
        // Written after KeepPrevious, so the saved previous position is the one that stands.
        inst->i_xprevious = motion[4];
        inst->i_yprevious = motion[5];
        inst->i_direction = motion[6];
        inst->i_speed = motion[7];
        inst->i_friction = motion[8];
        inst->i_gravitydir = motion[9];
        inst->i_gravity = motion[10];
        // The two speed components are stored as saved, next to direction and speed, and not
        // worked out from them.
        inst->i_hspeed = motion[11];
        inst->i_vspeed = motion[12];
        inst->i_bbox.left = bbox[0];
        inst->i_bbox.right = bbox[1];
        inst->i_bbox.top = bbox[2];
        inst->i_bbox.bottom = bbox[3];
        // The saved box is stored but marked dirty. This and the persistent bit are set after the
        // flag word was taken over, so they win over what the saved word said.
        inst->i_flags |= INSTF_BBOX_DIRTY;
        if (persistent) inst->i_flags |= INSTF_PERSISTENT;
        else inst->i_flags &= ~INSTF_PERSISTENT;
        for (int n = 0; n < INSTANCE_ALARMS; ++n) inst->SetTimer(n, alarms[n]);
        if (hasPath) {
            SInstancePathState* p = inst->PathState();
            *p = path;
            // Path positions run from 0 to 1: 1.25 becomes 1, -0.5 becomes 0, and a value that is
            // not a number becomes 0.
            auto unit = [](float f) { return std::isnan(f) ? 0.0f : std::fmin(1.0f, std::fmax(0.0f, f)); };
            p->pathPosition = unit(p->pathPosition);
            p->pathPositionPrevious = unit(p->pathPositionPrevious);
        }
        inst->i_layerid = layer;
    }
    // A variable is a four-byte id and a value, so eight bytes is the least one can take.
    const int vars = r.Count(8, kMaxVariableId, "variables");
    for (int i = 0; i < vars && r.ok; ++i) {
        const int32_t var = r.S32();
        // Tested before the id is used to find the cell, so no id out of range reaches
        // InternalGetVXVar.
        if (r.ok && (var < 0 || var >= kMaxVariableId)) r.Fail("a variable id out of range");
        if (!r.ok) return;
        r.Value(inst ? inst->InternalGetVXVar(var) : nullptr);
    }
}

// Called twice for each room, first for the active and then for the deactivated instances. Without
// a room it only checks the records.
void ReadInstances(Reader& r, CRoom* room, bool current, bool deactivated, std::unordered_set<int>& ids)
{
    // The least size is a low estimate: the fields up to the end of the motion block alone take
    // 104 bytes.
    const int n = r.Count(100, 1 << 26, "instances");
    for (int i = 0; i < n && r.ok; ++i) {
        if (!room) {
            ReadInstance(r, nullptr, current, ids);
            continue;
        }
        // Allocated under the dummy object, because the real object and id are known only once the
        // record has been read.
        CInstance* inst = CInstance::Alloc(0, 0, 0, g_DummyObjectIndex, false);
        // A sleeping room's instances are in no object's lists until the room runs again.
        ReadInstance(r, inst, current, ids);
        if (deactivated) {
            Room_AddCollectorRoot(inst);
            room->AddDeactive(inst);
            // Set here because ReadInstance takes no placement bit from the saved flags.
            inst->i_flags |= INSTF_IN_DEACTIVE_LIST;
            // In the running room a deactivated instance also gets its id registered and goes on
            // its layer; in a sleeping room it is only listed.
            if (current) {
                inst->SetID(inst->i_id, true);
                CLayerManager::AddInstance(room, inst);
            }
        } else if (current) {
            room->AddInstance(inst);
        } else {
            Room_AddCollectorRoot(inst);
            room->AddActive(inst);
        }
    }
}

// Reads one layer and then its backgrounds, tilemaps, sprites and tiles, each group with its own
// count. Without a room no layer is made, and every element is read, checked where there is
// something to check, and dropped.
void ReadLayer(Reader& r, CRoom* room, bool current, std::unordered_set<int>& layerIds)
{
    const int32_t id = r.S32();
    const std::string name = r.Str();
    const int32_t depth = r.S32();
    float offsets[4];
    for (float& f : offsets) f = r.F32();
    const bool visible = r.Bool();
    const bool dynamic = r.Bool();
    const int32_t begin = r.S32(), end = r.S32(), effect = r.S32(), shader = r.S32();
    if (!r.ok) return;
    if (!r.apply) {
        // The set belongs to one room, so two rooms may use the same layer id but one room may not
        // use it twice.
        if (!layerIds.insert(id).second) r.Fail("two layers of one id in a room");
        else if (!ValidScript(begin) || !ValidScript(end)) r.Fail("a layer script the game does not have");
    }
    CLayer* layer = nullptr;
    if (room && r.ok) {
        layer = CLayerManager::m_LayerPool.GetFromPool();
        layer->m_id = id;
        layer->m_depth = depth;
        layer->m_xoffset = offsets[0];
        layer->m_yoffset = offsets[1];
        layer->m_hspeed = offsets[2];
        layer->m_vspeed = offsets[3];
        layer->m_visible = visible;
        layer->m_dynamic = dynamic;
        // The layer gets its own copy, since the text read here goes away with this call.
        if (!name.empty()) layer->m_pName = VXStrDup(name.c_str());
        RValue v = MakeReal(begin);
        layer->SetBeginScript(&v);
        v = MakeReal(end);
        layer->SetEndScript(&v);
        // A negative effect means none, and the layer's effect is then left alone.
        if (effect >= 0) {
            v = MakeReal(effect);
            layer->SetEffect(&v);
        }
        layer->m_shaderID = shader;
        CLayerManager::InsertLayerIntoActiveList(room, layer);
    }
    // Thirteen fields of four bytes each make the 52.
    int n = r.Count(52, kMaxElements, "background elements");
    for (int i = 0; i < n && r.ok; ++i) {
        CBackKV2 bg;
        bg.visible = r.Bool();
        bg.foreground = r.Bool();
        bg.index = r.S32();
        bg.htiled = r.Bool();
        bg.vtiled = r.Bool();
        bg.xscale = r.F32();
        bg.yscale = r.F32();
        bg.stretch = r.Bool();
        bg.blend = r.S32();
        bg.alpha = r.F32();
        bg.imageIndex = r.F32();
        bg.imageSpeed = r.F32();
        bg.speedType = r.S32();
        if (!r.apply && r.ok && bg.index >= 0 && !Sprite_Exists(bg.index))
            r.Fail("a background of a sprite the game does not have");
        if (!layer || !r.ok) continue;
        CLayerBackgroundElement* e = CLayerManager::GetNewBackgroundElement();
        // The element is given a heap copy, because the record read here lives only for this turn
        // of the loop.
        e->m_pBackground = new CBackKV2(bg);
        CLayerManager::AddNewElement(room, layer, e, current);
    }
    n = r.Count(32, kMaxElements, "tilemaps");
    for (int i = 0; i < n && r.ok; ++i) {
        const int32_t tileset = r.S32();
        const std::string tname = r.Str();
        const float x = r.F32(), y = r.F32();
        const int32_t w = r.S32(), h = r.S32();
        const float frame = r.F32();
        // Checked before the cells are allocated, so a damaged size cannot ask for a huge block. A
        // map of 64 by 64 needs 16384 bytes still to come.
        if (r.ok && (w < 0 || h < 0 || w > kMaxMapSide || h > kMaxMapSide || int64_t(w) * h * 4 > r.b->BytesLeft()))
            r.Fail("a tilemap larger than the state holds");
        if (!r.ok) break;
        std::vector<uint32_t> cells(size_t(w) * size_t(h));
        for (uint32_t& c : cells) c = r.U32();
        const uint32_t mask = r.U32();
        if (!layer || !r.ok) continue;
        CLayerTilemapElement* e = CLayerManager::GetNewTilemapElement();
        e->m_tilesetIndex = tileset;
        e->m_pName = KeptName(tname);
        e->m_x = x;
        e->m_y = y;
        e->m_mapWidth = w;
        e->m_mapHeight = h;
        e->m_frame = frame;
        e->m_tiledataMask = mask;
        e->m_pTiles = nullptr;
        // A map without cells keeps a null tile pointer. Otherwise the element gets its own block,
        // as the vector is freed at the end of this turn.
        if (!cells.empty()) {
            e->m_pTiles = static_cast<uint32_t*>(VXAlloc(cells.size() * sizeof(uint32_t), __FILE__, __LINE__));
            std::copy(cells.begin(), cells.end(), e->m_pTiles);
        }
        CLayerManager::AddNewElement(room, layer, e, current);
    }
    n = r.Count(40, kMaxElements, "sprite elements");
    for (int i = 0; i < n && r.ok; ++i) {
        // The record is read into a local first, so a pool element is taken only when there is a
        // layer to put it on and the record was read whole.
        CLayerSpriteElement s;
        s.m_spriteIndex = r.S32();
        s.m_imageSpeed = r.F32();
        s.m_speedType = r.S32();
        s.m_imageScaleX = r.F32();
        s.m_imageScaleY = r.F32();
        s.m_imageAngle = r.F32();
        s.m_imageBlend = r.U32();
        s.m_imageAlpha = r.F32();
        s.m_x = r.F32();
        s.m_y = r.F32();
        if (!r.apply && r.ok && s.m_spriteIndex >= 0 && !Sprite_Exists(s.m_spriteIndex))
            r.Fail("a sprite element of a sprite the game does not have");
        if (!layer || !r.ok) continue;
        CLayerSpriteElement* e = CLayerManager::GetNewSpriteElement();
        e->m_spriteIndex = s.m_spriteIndex;
        e->m_imageSpeed = s.m_imageSpeed;
        e->m_speedType = s.m_speedType;
        e->m_imageScaleX = s.m_imageScaleX;
        e->m_imageScaleY = s.m_imageScaleY;
        e->m_imageAngle = s.m_imageAngle;
        e->m_imageBlend = s.m_imageBlend;
        e->m_imageAlpha = s.m_imageAlpha;
        e->m_x = s.m_x;
        e->m_y = s.m_y;
        CLayerManager::AddNewElement(room, layer, e, current);
    }
    n = r.Count(52, kMaxElements, "tiles");
    for (int i = 0; i < n && r.ok; ++i) {
        CLayerTileElement t;
        t.m_visible = r.Bool();
        t.m_index = r.S32();
        t.m_x = r.F32();
        t.m_y = r.F32();
        t.m_w = r.S32();
        t.m_h = r.S32();
        t.m_xscale = r.F32();
        t.m_yscale = r.F32();
        // This field is not kept, but it must be read so that the ones after it line up.
        r.F32();
        t.m_blend = r.U32();
        t.m_alpha = r.F32();
        t.m_xo = r.S32();
        t.m_yo = r.S32();
        if (!layer || !r.ok) continue;
        CLayerTileElement* e = CLayerManager::GetNewTileElement();
        e->m_visible = t.m_visible;
        e->m_index = t.m_index;
        e->m_x = t.m_x;
        e->m_y = t.m_y;
        e->m_w = t.m_w;
        e->m_h = t.m_h;
        e->m_xscale = t.m_xscale;
        e->m_yscale = t.m_yscale;
        e->m_blend = t.m_blend;
        e->m_alpha = t.m_alpha;
        e->m_xo = t.m_xo;
        e->m_yo = t.m_yo;
        CLayerManager::AddElementToLayer(room, layer, e, true);
    }
}

// Reads one room in the state's order: settings, eight backgrounds, eight views, tiles, layers,
// active instances, deactivated instances. The check pass gives no room.
void ReadRoom(Reader& r, CRoom* room, bool current, std::unordered_set<int>& ids)
{
    const std::string caption = r.Str();
    const int32_t width = r.S32(), height = r.S32(), speed = r.S32();
    const bool persistent = r.Bool();
    const uint32_t colour = r.U32();
    const bool showColour = r.Bool();
    const std::string marker = r.Str();
    if (room) {
        room->m_pCaption = VXStrDup(caption.c_str());
        room->m_width = width;
        room->m_height = height;
        room->m_speed = speed;
        room->m_persistent = persistent;
        room->m_colour = colour;
        room->m_showColour = showColour;
        // An empty marker is stored as null, while an empty caption is stored as an empty text.
        room->m_pCodeMarker = marker.empty() ? nullptr : VXStrDup(marker.c_str());
    }
    if (!r.apply && r.ok && (width < 0 || height < 0 || speed < 0)) r.Fail("a room of a negative size or speed");
    for (int i = 0; i < 8; ++i) {
        CBackKV bg;
        bg.visible = r.Bool();
        bg.foreground = r.Bool();
        bg.index = r.S32();
        bg.x = r.F32();
        bg.y = r.F32();
        bg.tileH = r.Bool();
        bg.tileV = r.Bool();
        bg.hspeed = r.F32();
        bg.vspeed = r.F32();
        bg.xscale = r.F32();
        bg.yscale = r.F32();
        bg.blend = r.S32();
        bg.alpha = r.F32();
        if (room) room->m_Backgrounds[i] = bg;
    }
    const bool views = r.Bool();
    if (room) room->m_enableViews = views;
    for (int i = 0; i < 8; ++i) {
        CViewKV v;
        v.visible = r.Bool();
        // View positions and sizes are whole numbers in the state, though the view holds them as
        // floats.
        v.viewX = float(r.S32());
        v.viewY = float(r.S32());
        v.viewW = float(r.S32());
        v.viewH = float(r.S32());
        v.portX = r.S32();
        v.portY = r.S32();
        v.portW = r.S32();
        v.portH = r.S32();
        v.angle = r.F32();
        v.borderX = r.S32();
        v.borderY = r.S32();
        v.speedX = r.S32();
        v.speedY = r.S32();
        v.object = r.S32();
        v.surfaceId = r.S32();
        v.cameraId = r.S32();
        if (room) room->m_Views[i] = v;
    }
    // Fourteen fields of four bytes each make the 56.
    const int tiles = r.Count(56, 1 << 26, "tiles");
    for (int i = 0; i < tiles && r.ok; ++i) {
        RTile t;
        t.x = r.F32();
        t.y = r.F32();
        t.index = r.S32();
        t.sourceX = r.S32();
        t.sourceY = r.S32();
        t.width = r.S32();
        t.height = r.S32();
        t.depth = r.F32();
        t.id = r.S32();
        t.xscale = r.F32();
        t.yscale = r.F32();
        t.blend = r.S32();
        t.alpha = r.F32();
        t.visible = r.Bool();
        if (!room || !r.ok) continue;
        const int at = room->AddTile(t);
        // The id is written again after adding, so the saved one stands whatever AddTile gave the
        // tile.
        room->m_pTiles[at].id = t.id;
    }
    std::unordered_set<int> layerIds;
    // Even a layer with no name and no elements exceeds the 60: 48 bytes of fields, the text's end
    // and four counts make 65.
    const int layers = r.Count(60, kMaxLayers, "layers");
    for (int i = 0; i < layers && r.ok; ++i) ReadLayer(r, room, current, layerIds);
    // Instances name their layer by id, so the room's layers have to be in place before the
    // instances are added.
    ReadInstances(r, room, current, false, ids);
    ReadInstances(r, room, current, true, ids);
}

// Holds the runner's globals between reading and applying, so they can be read first and still
// take effect only after the whole state has passed.
struct SGlobalState {
    int32_t version, gameId, currentRoom, newRoom, transition, score;
    bool scoreShow, scoreShowSet;
    std::string scoreCaption;
    int32_t lives;
    bool livesShow;
    std::string livesCaption;
    double health;
    bool healthShow;
    std::string healthCaption;
    int32_t cursorSprite, cursorSubimage;
    bool drawAutomatic;
};

void ReadGlobalState(Reader& r, SGlobalState& g)
{
    g.version = r.S32();
    // Reading stops at a foreign version, because the fields after it may be laid out differently.
    if (r.ok && g.version != kSaveGameVersion) {
        r.Fail("version " + std::to_string(g.version) + ", not " + std::to_string(kSaveGameVersion));
        return;
    }
    g.gameId = r.S32();
    g.currentRoom = r.S32();
    g.newRoom = r.S32();
    g.transition = r.S32();
    g.score = r.S32();
    g.scoreShow = r.Bool();
    g.scoreShowSet = r.Bool();
    g.scoreCaption = r.Str();
    g.lives = r.S32();
    g.livesShow = r.Bool();
    g.livesCaption = r.Str();
    g.health = r.F64();
    g.healthShow = r.Bool();
    g.healthCaption = r.Str();
    g.cursorSprite = r.S32();
    g.cursorSubimage = r.S32();
    g.drawAutomatic = r.Bool();
}

void SetCaption(_RefThing<const char*>*& caption, const std::string& text)
{
    // Gives up only this holder's reference to the old caption; any other holder keeps it.
    if (caption) caption->dec();
    caption = new _RefThing<const char*>(text.c_str());
}

// Must run before the running room is looked up, because that goes by Current_Room.
void ApplyGlobalState(const SGlobalState& g)
{
    Game_Id = g.gameId;
    Current_Room = g.currentRoom;
    New_Room = g.newRoom;
    Transition_Kind = g.transition;
    Score = g.score;
    Score_ShowCaption = g.scoreShow;
    Score_ShowCaptionSet = g.scoreShowSet;
    SetCaption(Score_Caption, g.scoreCaption);
    Lives = g.lives;
    Lives_ShowCaption = g.livesShow;
    SetCaption(Lives_Caption, g.livesCaption);
    Health = g.health;
    Health_ShowCaption = g.healthShow;
    SetCaption(Health_Caption, g.healthCaption);
    Cursor_Sprite = g.cursorSprite;
    Cursor_Subimage = g.cursorSubimage;
    Draw_Automatic = g.drawAutomatic;
}

// Apart from the four special values, a pending room has to exist in the game. ROOM_LOAD_GAME is
// not on the list, so it gets no exception.
bool ValidPendingRoom(int room)
{
    return room == ROOM_NONE || room == ROOM_END_GAME || room == ROOM_RESTART_GAME || room == ROOM_ABORT_GAME ||
           Room_Exists(room);
}

// Takes down every live room and its instances, running no event: the saved rooms replace them.
void TearDownRooms()
{
    // The running room has layer data and particles to clear, which is done while it is still the
    // current one.
    if (CRoom* room = Run_Room) {
        CLayerManager::CleanRoomLayerRuntimeData(room);
        Particles_EndRoom();
    }
    // Goes before the rooms, so the tree does not outlive the instances in it.
    CollisionTree_Discard();
    for (int n = 0; n < Run_Room_LiveCount(); ++n) {
        CRoom* room = Run_Room_Live(n);
        if (!room) continue;
        // The slot is emptied first, so the live list never names a room that is being destroyed.
        Run_Room_SetLive(n, nullptr);
        Room_DestroyLive(room);
    }
    Run_Room_Set(nullptr);
}

}  // namespace

// Order in the state: runner globals, script globals, cameras, the room count and two highest ids,
// the rooms, the virtual keys, then the seal. Once the script globals start to load, every failure
// must go through restore before returning.
bool SaveGame_Read(IBuffer* buffer, std::string* why)
{
    // The last eight bytes are the mark and the checksum, so the state must be the last thing in
    // the buffer. With 1000 bytes used and position 0, the state is 992 bytes, the mark starts at
    // 992 and the checksum at 996.
    const int64_t length = int64_t(buffer->usedSize) - buffer->position - 8;
    if (buffer->position < 0 || length < 4) {
        *why = "it is too short to be a saved game";
        return false;
    }
    const uint8_t* seal = buffer->data + buffer->position + length;
    uint32_t crc = 0;
    // The checksum is stored lowest byte first: 78 56 34 12 gives 0x12345678.
    for (int i = 0; i < 4; ++i) crc |= uint32_t(seal[4 + i]) << (8 * i);
    if (std::memcmp(seal, kSaveGameSeal, 4) != 0 || CalcCRC(buffer->data + buffer->position, int(length)) != crc) {
        *why = "it is cut short or damaged";
        return false;
    }
    // Bounds the virtual keys at the end, so the seal is not taken for part of them.
    const int stateEnd = buffer->position + int(length);
    Reader r{buffer};
    SGlobalState g{};
    ReadGlobalState(r, g);
    // Nothing of the game has changed yet, so this failure needs no restore.
    if (!r.ok) {
        *why = r.why;
        return false;
    }
    // What the globals, cameras and virtual keys held, to put back if the state fails later.
    IBuffer before(1024, eBuffer_Format_Grow, 1);
    // Written in the order in which restore reads them back.
    Variable_Global_Serialise(&before);
    g_CM.Serialize(&before);
    std::vector<uint8_t> keysBefore;
    VirtualKeys_Serialise(keysBefore);
    auto restore = [&] {
        before.Seek(eBuffer_Seek_Start, 0);
        // A failure here is swallowed so that the cameras and keys are still put back.
        try {
            Variable_Global_DeSerialise(&before);
        } catch (...) {
        }
        g_CM.DeSerialize(&before);
        VirtualKeys_DeSerialise(keysBefore.data(), int(keysBefore.size()));
    };
    bool globals = false;
    try {
        // Reads from the buffer directly, not through the reader. Both use the buffer's own
        // position, so the reader carries on after it.
        globals = Variable_Global_DeSerialise(buffer);
    } catch (...) {
        globals = false;
    }
    if (!globals) {
        restore();
        *why = "its script globals are not this game's";
        return false;
    }
    if (!g_CM.DeSerialize(buffer)) {
        restore();
        *why = "its cameras cannot be read";
        return false;
    }
    // Remembered so that the apply pass can read the same rooms a second time.
    const int roomsAt = buffer->position;

    // The check pass over the rooms.
    std::unordered_set<int> ids;
    // An empty slot is just its four-byte flag, and there can be no more slots than the game has
    // rooms.
    const int slots = r.Count(4, CountRooms(), "rooms");
    const int maxId = r.S32();
    // The highest tile id is passed over here and taken in the apply pass.
    r.S32();
    bool currentPresent = false;
    for (int i = 0; i < slots && r.ok; ++i) {
        if (!r.Bool()) continue;
        // This also covers the index's range: a current room that is negative, past the slots or
        // in an empty slot never matches and is refused below.
        if (i == g.currentRoom) currentPresent = true;
        ReadRoom(r, nullptr, i == g.currentRoom, ids);
    }
    if (r.ok && !currentPresent) r.Fail("no running room");
    // New instances take ids above it: one below a saved instance's would hand that id out again.
    for (int id : ids)
        if (r.ok && id > maxId) r.Fail("an instance id above the last one handed out");
    if (r.ok && !ValidPendingRoom(g.newRoom)) r.Fail("a pending room change to no room");
    if (r.ok && g.cursorSprite >= 0 && !Sprite_Exists(g.cursorSprite))
        r.Fail("a cursor of a sprite the game does not have");
    // Left until last because it replaces the keys at once; a state that has already failed does
    // not get this far.
    if (r.ok && !VirtualKeys_DeSerialise(buffer->data + buffer->position, stateEnd - buffer->position))
        r.Fail("its virtual keys cannot be read");
    if (!r.ok) {
        restore();
        *why = r.why;
        return false;
    }

    // The state is whole: the running game gives way to it.
    buffer->Seek(eBuffer_Seek_Start, roomsAt);
    // From here on the same reading code fills real objects. The id set is still passed along but
    // no longer consulted.
    r.apply = true;
    TearDownRooms();
    const int count = r.S32();
    // The highest instance id was already kept in the check pass.
    r.S32();
    const int maxTileId = r.S32();
    for (int i = 0; i < count; ++i) {
        if (!r.Bool()) continue;
        auto* room = new CRoom();
        // The slot number is the room's index, which is how the running room is found below.
        Run_Room_SetLive(i, room);
        ReadRoom(r, room, i == g.currentRoom, ids);
    }
    RoomLife_NoteLiveRooms(count);
    ApplyGlobalState(g);
    // New instances get ids above this, so they cannot collide with the loaded ones.
    room_maxid = maxId;
    room_maxtileid = maxTileId;
    Run_Room_Set(Run_Room_Live(Current_Room));
    Draw_Room_SetSize();
    // The tree was discarded with the old rooms and is rebuilt once the running room is set and
    // all its instances are in place.
    CollisionTree_Rebuild(Run_Room);
    return true;
}
