// The compiled code of the script-built sequence game: its one instance builds a sequence from
// built-ins and properties (a graphic track whose position sub-track moves between two
// keyframes), hands it to the sequence instance playing on the room's asset layer, and reads the
// position of the track's evaluation node each step; it also reads a curve through the curve
// built-ins.
#include <string>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/value.h"
#include "runner/sequence/sequence_instance.h"
#include "runner/sequence/sequence_manager.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Arg;

namespace {

int s_steps = 0;
kvl::Value s_sequence;

void Trace(CInstance* self, const std::string& text) { test_game::Print(self, "trace: " + text); }

kvl::Value Get(const RValue& obj, int v, int index = ARRAY_INDEX_NO_INDEX) { return kvl::Get(kvl::Of(obj), v, index); }
void Set(const RValue& obj, int v, const RValue& value) { kvl::Set(kvl::Of(obj), v, value); }

// A built-in's result, owned by the value.
kvl::Value CallV(CInstance* self, int fn, std::initializer_list<Arg> args)
{
    RValue raw = test_game::Call(self, fn, args);
    return kvl::Adopt(raw);
}

kvl::Value New(CInstance* self, int fn, int type) { return CallV(self, fn, {Arg(type)}); }

// A script array of these values.
kvl::Value ArrayOf(std::initializer_list<const RValue*> items)
{
    kvl::Value a;
    a.pRefArray = ARRAY_RefAlloc();
    a.kind = VALUE_ARRAY;
    a.pRefArray->Resize(int(items.size()));
    int i = 0;
    for (const RValue* v : items) COPY_RValue(&a.pRefArray->m_pArray[i++], v);
    return a;
}

std::string Num(const RValue& v) { return std::to_string(int(kvl::Real(v))); }

// A real keyframe at frame with an x and a y key.
kvl::Value PositionKeyframe(CInstance* self, int frame, int x, int y)
{
    kvl::Value kf = New(self, fn::sequence_keyframe_new, 3);
    Set(kf, var::frame, kvl::Value(frame));
    Set(kf, var::length, kvl::Value(1));
    kvl::Value kx = New(self, fn::sequence_keyframedata_new, 3);
    Set(kx, var::channel, kvl::Value(0));
    Set(kx, var::value, kvl::Value(x));
    kvl::Value ky = New(self, fn::sequence_keyframedata_new, 3);
    Set(ky, var::channel, kvl::Value(1));
    Set(ky, var::value, kvl::Value(y));
    // Given y first: the channels read back by channel number.
    Set(kf, var::channels, ArrayOf({&ky, &kx}));
    return kf;
}

}  // namespace

void kvl_Object_obj_builder_Create_0(CInstance* self, CInstance*)
{
    s_sequence = CallV(self, fn::sequence_create, {});
    const kvl::Value& s = s_sequence;
    Set(s, var::name, kvl::Value("seq_built"));
    Set(s, var::length, kvl::Value(40));
    Set(s, var::loopmode, kvl::Value(1));
    Set(s, var::playbackSpeed, kvl::Value(1));
    Set(s, var::playbackSpeedType, kvl::Value(1));

    kvl::Value mover = New(self, fn::sequence_track_new, 1);
    Set(mover, var::name, kvl::Value("mover"));
    kvl::Value position = New(self, fn::sequence_track_new, 3);
    Set(position, var::name, kvl::Value("Position"));
    Set(position, var::interpolation, kvl::Value(1));
    kvl::Value k0 = PositionKeyframe(self, 0, 0, 10);
    kvl::Value k1 = PositionKeyframe(self, 20, 40, 50);
    Set(position, var::keyframes, ArrayOf({&k0, &k1}));
    Set(mover, var::tracks, ArrayOf({&position}));
    Set(s, var::tracks, ArrayOf({&mover}));

    kvl::Value channels = Get(k0, var::channels);
    Trace(self, "built " + std::string(kvl::Text(CallV(self, fn::sequence_get_name, {Arg(s)}))) + " length " +
                    Num(Get(s, var::length)) + " subType " + Num(Get(position, var::subType)) + " keyframes " +
                    Num(CallV(self, fn::sequence_track_get_numkeyframes, {Arg(position)})) + " channels " +
                    Num(Get(kvl::Slot(channels, 0), var::channel)) + "," +
                    Num(Get(kvl::Slot(channels, 1), var::channel)));
    const double map = test_game::Num(self, fn::sequence_track_get_keyframe, {Arg(position), Arg(1)});
    Trace(self, "keyframe 1 at " + Num(CallV(self, fn::ds_map_find_value, {Arg(map), Arg("key")})) + " value " +
                    Num(CallV(self, fn::ds_map_find_value, {Arg(map), Arg("value")})));

    // The game data's curve, found by id, its channel by name.
    kvl::Value curve = CallV(self, fn::animcurve_get, {Arg(0)});
    kvl::Value down = CallV(self, fn::animcurve_get_channel, {Arg(curve), Arg("down")});
    Trace(self, "curve down index " + Num(CallV(self, fn::animcurve_get_channel_index, {Arg(curve), Arg("down")})) +
                    " at 0.3 " +
                    std::to_string(test_game::Num(self, fn::animcurve_channel_evaluate, {Arg(down), Arg(0.3)})));
}

// The sequence instance of the asset layer's element plays the built sequence from step 1; the
// update before each step's events has evaluated its node.
void kvl_Object_obj_builder_Step_0(CInstance* self, CInstance*)
{
    ++s_steps;
    CSequenceInstance* si = g_SequenceManager.GetInstanceFromID(0);
    if (!si) return;
    kvl::Value instance;
    instance.pObj = si;
    instance.kind = VALUE_OBJECT;
    if (s_steps == 1) {
        Set(instance, var::sequence, s_sequence);
        Set(instance, var::headPosition, kvl::Value(0));
        instance.kind = VALUE_UNDEFINED;
        return;
    }
    kvl::Value nodes = Get(instance, var::activeTracks);
    if (s_steps == 2) Trace(self, "shown by element " + Num(Get(instance, var::elementID)));
    instance.kind = VALUE_UNDEFINED;
    if (s_steps == 3 || s_steps == 12 || s_steps == 22) {
        kvl::Value node = kvl::Slot(nodes, 0);
        kvl::Value track = Get(node, var::track);
        Trace(self, "step " + std::to_string(s_steps) + " nodes " + std::to_string(kvl::Length(nodes)) + " " +
                        kvl::Text(Get(track, var::name)) + " at " + Num(Get(node, var::posx)) + "," +
                        Num(Get(node, var::posy)) + " matrix x " + Num(Get(node, var::matrix, 12)));
    }
    if (s_steps == 24) {
        s_sequence = kvl::Value();
        test_game::GameEnd(self);
    }
}
