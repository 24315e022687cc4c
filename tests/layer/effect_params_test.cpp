// labels: room_layers
// links: vx_run
// Effect instances as scripts make and change them through the fx built-ins: defaults written
// to the host, single values against arrays, sampler names as sprite indices, parameter
// structs both ways, and the argument checks.
#include <gtest/gtest.h>

#include <cstring>

#include "runner/core/array_object.h"
#include "runner/core/gc.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/layer/effect_builtins.h"
#include "runner/layer/effect_filter_host.h"
#include "runner/layer/effect_instance.h"
#include "tests/builtins/builtin_call.h"

namespace {

// Each parameter covers a case: too few defaults, a single float, a single int, a sampler, and no
// default at all. Their order matters, since a test expects "g_Noise" at index 3.
const char* const kTint = R"({"name":"fx_tint","type":"filter","parameters":[
    {"name":"g_Colour","type":"float","elements":4,"defaults":[1,0,0]},
    {"name":"g_Amount","type":"float","elements":1,"default":0.5},
    {"name":"g_Steps","type":"int","elements":1,"default":3},
    {"name":"g_Noise","type":"sampler","elements":1,"default":"spr_noise","options":"repeat"},
    {"name":"g_Unset","type":"float","elements":1}]})";

// A value that is not an array gives {-99}, so a wrong kind fails the comparison instead of being
// read through pRefArray. It reads val, so it suits arrays of reals; int32 elements are checked
// through v32.
std::vector<double> Numbers(const Val& v)
{
    std::vector<double> out;
    if (KIND_RValue(&v.v) != VALUE_ARRAY) return {-99};
    for (int i = 0; i < v.v.pRefArray->m_length; ++i) out.push_back(v.v.pRefArray->m_pArray[i].val);
    return out;
}

class EffectParams : public BuiltinCall {
protected:
    // Registers the built-ins once for the suite, while definitions, shader and hooks are set
    // afresh for each test.
    static void SetUpTestSuite() { InitEffectFunctions(); }
    void SetUp() override
    {
        BuiltinCall::SetUp();
        const char* sources[8] = {};
        const void* extra[6] = {};
        const uint32_t lengths[4] = {};
        // All sources are null: making a filter needs a shader of this name to exist, and these
        // tests never load or draw with it.
        AddShader("fx_tint_shader", 0, sources, extra, lengths, 0, nullptr);
        g_EffectsManager.ClearDefinitions();
        g_EffectsManager.AddEffectInfo("fx_tint", kTint);
        // One known sprite, at index 7; other names give -1.
        g_EffectHooks.spriteFind = [](const char* name) { return std::strcmp(name, "spr_noise") == 0 ? 7 : -1; };
    }
    // Everything SetUp put into globals is taken out again, the shader included, because the next
    // SetUp adds it under the same name.
    void TearDown() override
    {
        g_EffectHooks = SEffectHooks{};
        g_EffectsManager.Clean();
        g_EffectsManager.ClearDefinitions();
        Shader_FreeUserShaders();
        BuiltinCall::TearDown();
    }
};

TEST_F(EffectParams, DefaultsReachTheHostAsTheirTypesStoreThem)
{
    Val fx = Call("fx_create", {"fx_tint"});
    ASSERT_TRUE(IsRValueAnEffect(&fx.v));
    EXPECT_EQ(Str("fx_get_name", {fx}), "fx_tint");
    // The definition's type "filter" decides the host kind; a script effect gets its constructor's
    // struct instead.
    EXPECT_EQ(EffectFromRValue(&fx.v)->m_host->m_objectKind, OBJKIND_FILTER_HOST);

    Val names = Call("fx_get_parameter_names", {fx});
    ASSERT_EQ(KIND_RValue(&names.v), VALUE_ARRAY);
    // The names come from the definition, so "g_Unset" is counted although the host has no
    // variable for it.
    ASSERT_EQ(names.v.pRefArray->m_length, 5);
    EXPECT_STREQ(VXStringText(&names.v.pRefArray->m_pArray[3]), "g_Noise");

    // Three defaults for four elements: the missing last one is zero.
    EXPECT_EQ(Numbers(Call("fx_get_parameter", {fx, "g_Colour"})), (std::vector<double>{1, 0, 0, 0}));
    Val amount = Call("fx_get_parameter", {fx, "g_Amount"});
    // One element is stored as a plain value, not as an array of one. A float reads as a real, an
    // int as an int32 whose number is in v32.
    EXPECT_EQ(KIND_RValue(&amount.v), VALUE_REAL);
    EXPECT_EQ(amount.v.val, 0.5);
    Val steps = Call("fx_get_parameter", {fx, "g_Steps"});
    EXPECT_EQ(KIND_RValue(&steps.v), VALUE_INT32);
    EXPECT_EQ(steps.v.v32, 3);
    Val noise = Call("fx_get_parameter", {fx, "g_Noise"});
    EXPECT_EQ(noise.v.v32, 7) << "a sampler holds the index of the sprite it names";
    // No default: no host variable; a name the effect lacks: -1 and no error.
    EXPECT_EQ(Num("fx_get_parameter", {fx, "g_Unset"}), -1);
    EXPECT_EQ(Num("fx_get_parameter", {fx, "g_Other"}), -1);
}

TEST_F(EffectParams, SetSingleValuesArraysAndStructs)
{
    Val fx = Call("fx_create", {"fx_tint"});
    // The four elements are passed as separate arguments and stored as one array.
    Call("fx_set_parameter", {fx, "g_Colour", 1, 0, 0, 1});
    EXPECT_EQ(Numbers(Call("fx_get_parameter", {fx, "g_Colour"})), (std::vector<double>{1, 0, 0, 1}));
    Call("fx_set_parameter", {fx, "g_Amount", 0.25});
    // 0.25 is exact as f32 and as double, so equality holds whichever width it passed through; 0.1
    // would not be a fit value here.
    EXPECT_EQ(Num("fx_get_parameter", {fx, "g_Amount"}), 0.25);
    // A name that is not a parameter is not stored.
    Call("fx_set_parameter", {fx, "g_Other", 9});
    EXPECT_EQ(Num("fx_get_parameter", {fx, "g_Other"}), -1);

    // The struct carries every parameter; writing one back sets the members it has.
    Val all = Call("fx_get_parameters", {fx});
    ASSERT_EQ(KIND_RValue(&all.v), VALUE_OBJECT);
    VXObjectBase* s = all.v.pObj;
    EXPECT_STREQ(s->m_classTag, "EffectParameterObject");
    ASSERT_NE(s->m_protoObject, nullptr);
    // The struct carries its own class tag while its prototype has the bracketed one and holds
    // "toString".
    EXPECT_STREQ(s->m_protoObject->m_classTag, "[[EffectParameterObject]]");
    EXPECT_TRUE(s->m_protoObject->HasValue("toString"));
    ASSERT_NE(s->FindValue("g_Amount"), nullptr);
    // The struct shows the value set above, not the default 0.5.
    EXPECT_EQ(s->FindValue("g_Amount")->val, 0.25);

    Val other = Call("fx_create", {"fx_tint"});
    // Two instances of one definition still have separate ids.
    EXPECT_NE(EffectFromRValue(&other.v)->m_effectID, EffectFromRValue(&fx.v)->m_effectID);
    // The second effect starts from the defaults, so 0.25 and the colour's final 1 can have come
    // from the struct alone.
    Call("fx_set_parameters", {other, all});
    EXPECT_EQ(Num("fx_get_parameter", {other, "g_Amount"}), 0.25);
    EXPECT_EQ(Numbers(Call("fx_get_parameter", {other, "g_Colour"})), (std::vector<double>{1, 0, 0, 1}));
    // The instances do not share their values.
    Call("fx_set_parameter", {other, "g_Amount", 2});
    EXPECT_EQ(Num("fx_get_parameter", {fx, "g_Amount"}), 0.25);
}

TEST_F(EffectParams, EffectsThatCannotBeMadeGiveMinusOne)
{
    // A filter without its shader, a script effect without its script, a definition of kind none.
    g_EffectsManager.AddEffectInfo("fx_lost", R"({"name":"fx_lost","type":"filter"})");
    // "shader" is not a known type, so the definition is accepted with kind none and there is no
    // host to make.
    g_EffectsManager.AddEffectInfo("fx_none", R"({"name":"fx_none","type":"shader"})");
    // "_effect_missing" is derived as a script effect, but no construct hook is set at this point,
    // so its constructor cannot be found.
    for (const char* name : {"fx_lost", "_effect_missing", "fx_none"}) EXPECT_EQ(Num("fx_create", {name}), -1) << name;
    // A script effect's host is its constructor's struct, with the defaults and a dispose member.
    g_EffectsManager.AddEffectInfo(
        "fx_wave",
        R"({"name":"fx_wave","type":"effect","parameters":[{"name":"amp","type":"int","elements":2,"defaults":[4,5]}]})");
    // Knows one script and returns null for others, which stands for a script that does not exist.
    g_EffectHooks.constructScript = [](const char* script, VXObjectBase*) -> VXObjectBase* {
        if (std::strcmp(script, "fx_wave") != 0) return nullptr;
        VXObjectBase* o = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
        o->m_objFlags |= OBJF_EXTENSIBLE;
        return o;
    };
    Val wave = Call("fx_create", {"fx_wave"});
    ASSERT_TRUE(IsRValueAnEffect(&wave.v));
    VXObjectBase* host = GetEffectFromRValue(&wave.v);
    EXPECT_EQ(host->m_objectKind, OBJKIND_STRUCT);
    // The hook added no members, so this one was put on the struct while the effect was being
    // made.
    EXPECT_TRUE(host->HasValue("@@Dispose@@"));
    Val amp = Call("fx_get_parameter", {wave, "amp"});
    ASSERT_EQ(KIND_RValue(&amp.v), VALUE_ARRAY);
    EXPECT_EQ(KIND_RValue(&amp.v.pRefArray->m_pArray[0]), VALUE_INT32) << "ints stay int32 inside arrays";
    // The element is an int32, so its number is read from v32 and not from val.
    EXPECT_EQ(amp.v.pRefArray->m_pArray[1].v32, 5);
}

TEST_F(EffectParams, TheInstanceKeepsItsHostAlive)
{
    // Made directly, not through fx_create, so that no script value holds the instance and the
    // root added below is what keeps it.
    EffectInstance* e = g_EffectsManager.CreateNewEffectInstance("fx_tint", false);
    ASSERT_NE(e, nullptr);
    AddGlobalObject(e);
    // The weak reference observes the host without keeping it, so what the collections leave is
    // decided by the instance alone.
    CWeakRef* watch = Watch(e->m_host);
    CollectEverything();
    EXPECT_NE(watch->Target(), nullptr) << "the host went while its instance lived";
    // With the root gone nothing reaches the instance, and one collection takes the host with it.
    RemoveGlobalObject(e);
    CollectEverything();
    EXPECT_EQ(watch->Target(), nullptr);
    Unwatch(watch);
}

TEST_F(EffectParams, ArgumentChecks)
{
    // A valid effect, so that a row using it fails on the argument under test.
    Val fx = Call("fx_create", {"fx_tint"});
    struct Case {
        const char* name;
        // Each list refers to an array that lives as long as cases; a list copied out of this test
        // would be left dangling.
        std::initializer_list<Val> args;
        const char* error;
    } cases[] = {
        {"fx_create", {}, "fx_create() - wrong number of arguments"},
        {"fx_get_name", {fx, 1}, "fx_get_name() - wrong number of arguments"},
        {"fx_get_name", {3}, "fx_get_name() - parameter should be an FX object"},
        {"fx_get_parameter_names", {"x"}, "fx_get_parameter_names() - parameter should be an FX object"},
        {"fx_get_parameter", {fx}, "fx_get_parameter() - wrong number of arguments"},
        {"fx_get_parameter", {1, "a"}, "fx_get_parameter() - first parameter should be an FX object"},
        {"fx_get_parameters", {}, "fx_get_parameters() - wrong number of arguments"},
        {"fx_get_parameters", {Val()}, "fx_get_parameters() - parameter should be an FX object"},
        {"fx_set_parameter", {fx, "g_Amount"}, "fx_set_parameter() - wrong number of arguments"},
        {"fx_set_parameter", {2, "g_Amount", 1}, "fx_set_parameter() - first parameter should be an FX object"},
        {"fx_set_parameters", {fx}, "fx_set_parameters() - wrong number of arguments"},
        {"fx_set_parameters", {4, fx}, "fx_set_parameters() - first parameter should be an FX object"},
        {"fx_set_parameters", {fx, 5}, "fx_set_parameters() - second parameter should be a parameter struct"},
    };
    // Rows with a wrong count expect the count message, and {4, fx} expects the first argument to
    // be named although the second is no parameter struct either.
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.name, c.args), c.error) << c.name;
    // An empty struct is refused too.
    VXObjectBase* empty = NewStruct();
    Val emptyVal;
    emptyVal.v.pObj = empty;
    emptyVal.v.kind = VALUE_OBJECT;
    // Rooted during the call, then released below so the collector can take it.
    AddGlobalObject(empty);
    // Same message as for the number 5: a struct without members does not count as a parameter
    // struct.
    EXPECT_EQ(ErrorOf("fx_set_parameters", {fx, emptyVal}),
              "fx_set_parameters() - second parameter should be a parameter struct");
    RemoveGlobalObject(empty);
}

}  // namespace
