// labels: room_layers
// links: vx_run
// Effects on a room's layers at run time, through the layer lookup: an instance shared by two
// visible layers steps once a step, an invisible layer's effect is not stepped but still hears
// the room's start and end, and a layer listed twice or missing changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "runner/core/statics.h"
#include "runner/layer/effect_builtins.h"
#include "runner/layer/effect_instance.h"
#include "runner/layer/effect_layers.h"
#include "tests/builtins/builtin_call.h"

namespace {

// Tallies are keyed by host struct, then by method name. The host that Count receives as self is
// the one GetEffectFromRValue returns, so Calls finds the same entry. SetUp clears the map, since
// a new struct may be allocated at an address an earlier test's host had.
std::map<VXObjectBase*, std::map<std::string, int>> s_calls;

// A routine is not told the name it was called by, so the name is a template argument and each
// method gets a function of its own.
template <const char* kName>
void Count(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    result = MakeUndefined();
    ++s_calls[reinterpret_cast<VXObjectBase*>(self)][kName];
}
// Named arrays with static storage, because a string literal cannot be a template argument.
constexpr char kStep[] = "step", kRoomStart[] = "room_start", kRoomEnd[] = "room_end";

void AddMethod(VXObjectBase* o, const char* name, TRoutine fn)
{
    RValue m = MakeUndefined();
    VXSetScriptRef(&m, fn);
    o->Add(name, m.pObj, ERV_Writable);
}

// The effect is held by value and may be something that is not an effect, as the 7 on layer 4
// below.
struct FakeLayer {
    int32_t id;
    bool visible;
    RValue effect;
};
std::vector<FakeLayer> s_layers;

// Hands out a pointer into s_layers, good until the vector is assigned or cleared. For an unknown
// id it returns false and leaves both outputs untouched.
bool Lookup(void*, int32_t id, bool* visible, RValue** effect)
{
    for (FakeLayer& l : s_layers)
        if (l.id == id) {
            *visible = l.visible;
            *effect = &l.effect;
            return true;
        }
    return false;
}

class EffectLayers : public BuiltinCall {
protected:
    void SetUp() override
    {
        BuiltinCall::SetUp();
        s_calls.clear();
        s_layers.clear();
        g_EffectsManager.ClearDefinitions();
        // Answers every script name with a fresh struct, so any script effect can be made here.
        // The struct has three counting methods and no "layer_begin", which the room event test
        // relies on.
        g_EffectHooks.constructScript = [](const char*, VXObjectBase*) -> VXObjectBase* {
            VXObjectBase* o = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
            o->m_objFlags |= OBJF_EXTENSIBLE;
            AddMethod(o, "step", Count<kStep>);
            AddMethod(o, "room_start", Count<kRoomStart>);
            AddMethod(o, "room_end", Count<kRoomEnd>);
            return o;
        };
    }
    void TearDown() override
    {
        // Undoes the rooting done by Effect for whatever the layers still hold; a plain number
        // gives null and is passed over. An effect that was never put in s_layers must be unrooted
        // by its own test.
        for (FakeLayer& l : s_layers)
            if (EffectInstance* e = EffectFromRValue(&l.effect)) RemoveGlobalObject(e);
        s_layers.clear();
        g_EffectHooks = SEffectHooks{};
        g_EffectsManager.Clean();
        g_EffectsManager.ClearDefinitions();
        BuiltinCall::TearDown();
    }
    // A name starting with "_effect_" needs no definition: a script effect is derived from it, and
    // the construct hook makes its host. The instance is rooted because the test's own variables
    // are all that hold it.
    static RValue Effect(const char* name)
    {
        EffectInstance* e = g_EffectsManager.CreateNewEffectInstance(name, false);
        EXPECT_NE(e, nullptr);
        AddGlobalObject(e);
        RValue v = MakeUndefined();
        v.pObj = e;
        v.kind = VALUE_OBJECT;
        return v;
    }
    // A host that was never called gets a zero entry here, so "not stepped" reads as 0.
    static int Calls(const RValue& effect, const char* what) { return s_calls[GetEffectFromRValue(&effect)][what]; }
};

TEST_F(EffectLayers, EachInstanceStepsOnceAStepAndOnlyOnVisibleLayers)
{
    RValue shared = Effect("_effect_shared"), hidden = Effect("_effect_hidden");
    // Layers 1 and 2 hold the same instance, 3 is invisible, and 4 holds a number in place of an
    // effect.
    s_layers = {{1, true, shared}, {2, true, shared}, {3, false, hidden}, {4, true, MakeReal(7)}};
    EffectLayerList list;
    for (int32_t id : {1, 2, 2, 3, 4, 9}) list.Add(id);  // 9 names no layer
    // Six adds leave 1, 2, 3, 4 and 9. The list does not ask whether a layer exists; 9 stays in it
    // and fails at lookup.
    EXPECT_EQ(list.Ids().size(), 5u) << "an id is listed once";
    const int32_t before = g_EffectsManager.m_stepCounter;
    for (int step = 0; step < 3; ++step) Effects_StepForRoom(nullptr, list, Lookup);
    // The counter moves once per call, not per layer: three calls visit the shared effect's two
    // layers six times in all, yet add 3 here and 3 to its step count.
    EXPECT_EQ(g_EffectsManager.m_stepCounter, before + 3);
    EXPECT_EQ(Calls(shared, kStep), 3) << "shared by two layers, stepped once a step";
    EXPECT_EQ(Calls(hidden, kStep), 0);
    // Made visible, it steps from the next step on.
    s_layers[2].visible = true;
    Effects_StepForRoom(nullptr, list, Lookup);
    EXPECT_EQ(Calls(hidden, kStep), 1);
}

TEST_F(EffectLayers, RoomEventsReachInvisibleLayersUnlessOnlyVisibleAreAsked)
{
    RValue shown = Effect("_effect_shown"), hidden = Effect("_effect_hidden");
    s_layers = {{1, true, shown}, {2, false, hidden}};
    EffectLayerList list;
    list.Add(1);
    list.Add(2);
    Effects_ExecuteEventsForRoom("room_start", nullptr, list, Lookup, false);
    // The last argument asks for visible layers alone, so the hidden effect misses this event
    // although it heard "room_start".
    Effects_ExecuteEventsForRoom("room_end", nullptr, list, Lookup, true);
    EXPECT_EQ(Calls(shown, kRoomStart), 1);
    EXPECT_EQ(Calls(hidden, kRoomStart), 1);
    EXPECT_EQ(Calls(shown, kRoomEnd), 1);
    EXPECT_EQ(Calls(hidden, kRoomEnd), 0);
    // A method the effect lacks is skipped; a forgotten layer hears nothing.
    Effects_ExecuteEventsForRoom("layer_begin", nullptr, list, Lookup, false);
    list.Remove(1);
    // The second "room_start" finds layer 2 alone in the list: the hidden count goes from 1 to 2
    // and the shown one stays at 1.
    Effects_ExecuteEventsForRoom("room_start", nullptr, list, Lookup, false);
    EXPECT_EQ(Calls(shown, kRoomStart), 1);
    EXPECT_EQ(Calls(hidden, kRoomStart), 2);
}

// One layer named "fx_layer" (id 5) holding an effect value, and the room's list.
RValue s_layerEffect = MakeUndefined();
// Holds id 5 just while the layer has an effect; the set and clear callbacks below keep the two in
// step.
EffectLayerList s_list;
// Scripts may give a layer by name or by id. A value with no text is compared as a number, so both
// "fx_layer" and 5 match.
bool IsOurLayer(const RValue* layer)
{
    const char* name = VXStringText(layer);
    return name ? std::strcmp(name, "fx_layer") == 0 : layer->val == 5;
}

TEST_F(EffectLayers, LayerBuiltinsPutGetAndClearTheEffect)
{
    // The flag keeps registration to one run even when the test is repeated within one process.
    static bool s_registered = false;
    if (!s_registered) InitEffectFunctions();
    s_registered = true;
    g_EffectLayerAccess.setEffect = [](const RValue* layer, const RValue* fx) {
        if (!IsOurLayer(layer)) return false;
        // The old value is released before the new one is copied over it.
        FREE_RValue(&s_layerEffect);
        COPY_RValue(&s_layerEffect, fx);
        s_list.Add(5);
        return true;
    };
    // The pointer is filled in even for another layer; the false return is what makes the built-in
    // answer -1 for "elsewhere".
    g_EffectLayerAccess.getEffect = [](const RValue* layer, RValue** effect) {
        *effect = &s_layerEffect;
        return IsOurLayer(layer);
    };
    g_EffectLayerAccess.clearEffect = [](const RValue* layer) {
        if (!IsOurLayer(layer)) return false;
        FREE_RValue(&s_layerEffect);
        s_list.Remove(5);
        return true;
    };
    RValue fx = Effect("_effect_on_layer");
    Val fxVal;
    COPY_RValue(&fxVal.v, &fx);
    // The layer is found here, but its value is still undefined, which also reads as -1.
    EXPECT_EQ(Num("layer_get_fx", {"fx_layer"}), -1) << "no effect yet";
    Call("layer_set_fx", {"fx_layer", fxVal});
    EXPECT_EQ(s_list.Ids(), std::vector<int32_t>{5});
    Val got = Call("layer_get_fx", {5});
    // Compares instance pointers: the layer gives back the very effect it was given, not a
    // duplicate.
    EXPECT_EQ(EffectFromRValue(&got.v), EffectFromRValue(&fx));
    // Missing layers are ignored by all three.
    EXPECT_EQ(ErrorOf("layer_set_fx", {"elsewhere", fxVal}), "");
    EXPECT_EQ(Num("layer_get_fx", {"elsewhere"}), -1);
    EXPECT_EQ(ErrorOf("layer_clear_fx", {"elsewhere"}), "");
    Call("layer_clear_fx", {"fx_layer"});
    EXPECT_EQ(Num("layer_get_fx", {"fx_layer"}), -1);
    EXPECT_TRUE(s_list.Ids().empty());
    EXPECT_EQ(ErrorOf("layer_set_fx", {"fx_layer", 3}), "layer_set_fx() - second parameter should be an FX object");
    EXPECT_EQ(ErrorOf("layer_set_fx", {"fx_layer"}), "layer_set_fx() - wrong number of arguments");
    EXPECT_EQ(ErrorOf("layer_get_fx", {}), "layer_get_fx() - wrong number of arguments");
    EXPECT_EQ(ErrorOf("layer_clear_fx", {1, 2}), "layer_clear_fx() - wrong number of arguments");
    // TearDown resets g_EffectHooks but not this table, so the callbacks would otherwise stay in
    // place for later tests.
    g_EffectLayerAccess = SEffectLayerAccess{};
    // This effect was never in s_layers, so TearDown would not unroot it.
    RemoveGlobalObject(EffectFromRValue(&fx));
}

}  // namespace

namespace {

// Same setup and teardown under a suite name of its own; the construct hook is in place here too.
class LayerSetup : public EffectLayers {};

// The names are sized before the numbers are moved from; after the move the size could no longer
// be relied on. Both lists end up equally long.
EffectValues Values(std::vector<double> numbers)
{
    EffectValues v;
    v.present = true;
    v.names.assign(numbers.size(), "");
    v.numbers = std::move(numbers);
    return v;
}

TEST_F(LayerSetup, SettingsOverTheDefaultsAndNamesThatAskForAnEffect)
{
    // Given in full because a definition derived from the name alone has no parameters.
    g_EffectsManager.AddEffectInfo("_effect_glow", R"({"name":"_effect_glow","type":"effect","parameters":[
            {"name":"amount","type":"float","elements":1,"default":1},
            {"name":"tint","type":"int","elements":2,"defaults":[1,2]}]})");
    // Sets "amount" and leaves "tint" out, so one parameter shows the override and the other the
    // default.
    EffectLayerSettings settings{"_effect_glow", {{"amount", EFFECT_PARAM_FLOAT, 1, Values({0.5})}}};
    RValue effect = MakeUndefined();
    ASSERT_TRUE(Effects_SetupLayerEffect("Background", &settings, &effect));
    EffectInstance* e = EffectFromRValue(&effect);
    ASSERT_NE(e, nullptr);
    AddGlobalObject(e);
    EXPECT_EQ(e->GetParamVar("amount")->val, 0.5) << "the setting is written over the default";
    EXPECT_EQ(KIND_RValue(e->GetParamVar("tint")), VALUE_ARRAY) << "the default stays for the others";
    RemoveGlobalObject(e);
    FREE_RValue(&effect);

    struct Case {
        const char* layer;
        bool alreadyHasOne;
        bool made;
    } cases[] = {
        {"effect_rain", false, true},  // derives the script effect "_effect_rain"
        {"effect_rain", true, false},  // keeps the effect it has
        {"filter_blur", false, false},  // no shader "_filter_blur_shader"
        {"Instances", false, false},  // a name that asks for nothing
        {nullptr, false, false},
    };
    for (const Case& c : cases) {
        // The number 1 plays the effect already present: a value that is set is enough to stop the
        // name from making one.
        RValue v = c.alreadyHasOne ? MakeReal(1) : MakeUndefined();
        // With null settings the layer's name alone decides.
        bool made = Effects_SetupLayerEffect(c.layer, nullptr, &v);
        EXPECT_EQ(made, c.made) << (c.layer ? c.layer : "(no name)");
        if (made) {
            // The layer's "effect_rain" gains a leading underscore to become the effect's name.
            EXPECT_EQ(EffectFromRValue(&v)->m_info->name, "_effect_rain");
            FREE_RValue(&v);
        }
    }
    // A missing definition's settings make nothing.
    EffectLayerSettings lost{"fx_nowhere", {}};
    effect = MakeUndefined();
    EXPECT_FALSE(Effects_SetupLayerEffect("Background", &lost, &effect));
}

}  // namespace
