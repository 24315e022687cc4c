// labels: graphics_builtins
// The GPU-state, matrix and light built-ins as scripts call them: blend presets read back, the
// state map restores each sampler on its own, matrix_build composes its rotations and scaling in
// a fixed order, the script matrix stack keeps its limits, and lights are packed for scripts and
// counted for the lit programs. Registration is by generation.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runner/builtins/graphics_builtins.h"
#include "runner/core/array_object.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/variable_names.h"
#include "runner/data/ds_handles.h"
#include "runner/data/ds_native.h"
#include "runner/data/map.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/matrix.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/image_readers.h"
#include "runner/gfx/lights.h"
#include "runner/instance/run_state.h"
#include "tests/builtins/builtin_call.h"

namespace {

// What the two registration runs of SetUpTestSuite left behind, kept so that a test can compare
// them long after the global table and colour have moved on.
struct Registration {
    int oldNames = 0, newNames = 0;
    bool oldHasStack = true;
    uint32_t oldColour = 0, newColour = 0;
    std::vector<std::string> newOrder;
};

Registration& Registered()
{
    static Registration r;
    return r;
}

// A script array of reals.
Val Array(std::initializer_list<double> values)
{
    // The array is stored in the Val at once, so the returned value carries it and the caller has
    // nothing of its own to release.
    Val v;
    v.v.pRefArray = ARRAY_RefAlloc();
    v.v.kind = VALUE_ARRAY;
    v.v.pRefArray->Resize(int(values.size()));
    int i = 0;
    for (double d : values) v.v.pRefArray->m_pArray[i++] = MakeReal(d);
    return v;
}

// Anything but an array comes back as an empty list instead of a crash, so a wrong result shows up
// as a size mismatch in the caller's comparison.
std::vector<double> Elements(const Val& v)
{
    std::vector<double> out;
    if (KIND_RValue(&v.v) != VALUE_ARRAY || !v.v.pRefArray) return out;
    for (int i = 0; i < v.v.pRefArray->m_length; ++i) out.push_back(v.v.pRefArray->m_pArray[i].val);
    return out;
}

// Float settings sit in the state tables as 32-bit patterns. 1.0f is 0x3F800000 there, so
// comparing with the number 1 would fail.
uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

class GraphicsBuiltins : public BuiltinCall {
protected:
    static void SetUpTestSuite()
    {
        Registration& r = Registered();
        // Registering appends to the global function table, so a second pass would shift the
        // counts and record numbers; a filled newNames marks the work as done.
        if (r.newNames) return;
        // A known colour that is not white, so that the runs can show whether registering changes
        // it.
        Draw_Color = 0xFF000000u;
        g_isPelk = false;
        int before = the_numb;
        Init3DFunctions();
        r.oldNames = the_numb - before;
        int id;
        // This lookup has to stay between the two runs, because the second one registers the
        // matrix stack names and would make it succeed.
        r.oldHasStack = Code_Function_Find("matrix_stack_push", &id);
        r.oldColour = Draw_Color;
        g_isPelk = true;
        before = the_numb;
        // The second run adds the whole set again from its first name on, so the order is recorded
        // from the table size taken just before it.
        Init3DFunctions();
        r.newNames = the_numb - before;
        r.newColour = Draw_Color;
        for (int i = before; i < the_numb; ++i) r.newOrder.push_back(the_functions[i].f_name);
    }
    void SetUp() override
    {
        BuiltinCall::SetUp();
        // The render states are global. They are reset before a test for known defaults and again
        // afterwards so that other suites do not inherit them.
        g_States.Reset();
        g_UsingGL2 = 1;
        Call("matrix_stack_clear", {});
    }
    void TearDown() override
    {
        g_States.Reset();
        g_UsingGL2 = 0;
        BuiltinCall::TearDown();
    }
    // Sends a point through a matrix as a script would, which lets the tests compare the effect of
    // a matrix instead of its elements.
    static std::vector<double> Vertex(const Val& m, double x, double y, double z)
    {
        return Elements(Call("matrix_transform_vertex", {m, x, y, z}));
    }
};

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, const std::string& what)
{
    // Stops this helper when the sizes differ, since the loop indexes both lists by the length of
    // the first.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << what << " element " << i;
}

TEST_F(GraphicsBuiltins, OldGameDataGetsOnlyTheFirstTwelveNames)
{
    const Registration& r = Registered();
    EXPECT_EQ(r.oldNames, 12);
    EXPECT_FALSE(r.oldHasStack);
    EXPECT_EQ(r.oldColour, 0xFF000000u);
    EXPECT_EQ(r.newNames, 100);
    EXPECT_EQ(r.newColour, 0xFFFFFFFFu);
    ASSERT_EQ(r.newOrder.size(), 100u);
    // Each block's first and last name: bytecode reaches these by index.
    const std::vector<std::pair<int, const char*>> fixed = {
        {0, "matrix_get"},
        {11, "draw_flush"},
        {12, "matrix_stack_push"},
        {17, "matrix_stack_is_empty"},
        {18, "gpu_set_blendenable"},
        {91, "gpu_set_state"},
        {92, "draw_light_define_ambient"},
        {99, "draw_get_lighting"},
    };
    for (const auto& [i, name] : fixed) EXPECT_EQ(r.newOrder[size_t(i)], name) << "record " << i;
}

TEST_F(GraphicsBuiltins, BlendModeReadsBackOnlyFromMatchingPresets)
{
    struct Case {
        const char* setter;
        std::vector<Val> args;
        double mode;
    };
    // A mode is recognised from the factors in force, not remembered. The pair (5, 2) reads as 1
    // though no preset was chosen, (2, 2) fits no preset and gives -1, and an unknown preset 9
    // ends up as 0. With separate alpha the alpha pair must match too, so (5, 2, 5, 6) is -1.
    const std::vector<Case> cases = {
        {"gpu_set_blendmode", {0}, 0},
        {"gpu_set_blendmode", {1}, 1},
        {"gpu_set_blendmode", {2}, 2},
        {"gpu_set_blendmode", {3}, 3},
        {"gpu_set_blendmode", {9}, 0},
        {"gpu_set_blendmode_ext", {5, 2}, 1},
        {"gpu_set_blendmode_ext", {5, 4}, 2},
        {"gpu_set_blendmode_ext", {1, 4}, 3},
        {"gpu_set_blendmode_ext", {5, 6}, 0},
        {"gpu_set_blendmode_ext", {2, 2}, -1},
        {"gpu_set_blendmode_ext", {Array({5, 2})}, 1},
        {"gpu_set_blendmode_ext_sepalpha", {5, 2, 5, 6}, -1},
        {"gpu_set_blendmode_ext_sepalpha", {5, 2, 5, 2}, 1},
        {"gpu_set_blendmode_ext_sepalpha", {Array({1, 4, 1, 4})}, 3},
    };
    for (const Case& c : cases) {
        int id;
        ASSERT_TRUE(Code_Function_Find(c.setter, &id));
        std::vector<RValue> args;
        for (const Val& a : c.args) args.push_back(a.v);
        Val ignored;
        // The routine is called through its table record because the number of arguments changes
        // from case to case and is only known at run time.
        the_functions[id].f_routine(ignored.v, nullptr, nullptr, int(args.size()), args.data());
        EXPECT_EQ(Num("gpu_get_blendmode", {}), c.mode) << c.setter << " with " << c.args.size() << " values";
    }
}

TEST_F(GraphicsBuiltins, WrongCountsAndArraysRaiseTheirMessagesAndChangeNothing)
{
    // Mode 1 is not the default, so reading it back after the failed setters shows that none of
    // them touched the factors.
    Call("gpu_set_blendmode", {1});
    // A single value that is no array and an array of the wrong length end in the same message.
    EXPECT_EQ(ErrorOf("gpu_set_blendmode_ext", {5}), "gpu_set_blendmode_ext() - invalid array (must be 2 values)");
    EXPECT_EQ(ErrorOf("gpu_set_blendmode_ext", {Array({1})}),
              "gpu_set_blendmode_ext() - invalid array (must be 2 values)");
    EXPECT_EQ(ErrorOf("gpu_set_blendmode_ext_sepalpha", {1, 2, 3}),
              "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters");
    EXPECT_EQ(Num("gpu_get_blendmode", {}), 1);
    EXPECT_EQ(ErrorOf("gpu_set_zwriteenable", {}),
              "gpu_set_zwriteenable() - wrong number of parameters (takes a single true\false parameter)");
    EXPECT_EQ(ErrorOf("gpu_get_blendmode", {1}), "gpu_get_blendmode() - shouldn't take any arguments");
    EXPECT_EQ(ErrorOf("gpu_get_tex_max_aniso_ext", {}), "gpu_get_texmaxaniso_ext() - should take stage index");
    EXPECT_EQ(ErrorOf("gpu_set_state", {}), "gpu_set_state() - wrong number of arguments - should take ds_map");
    EXPECT_EQ(ErrorOf("gpu_set_state", {12345}), "gpu_set_state() - ds_map index is invalid");
}

TEST_F(GraphicsBuiltins, SetterEdgesLeaveTheOtherStatesAlone)
{
    Call("gpu_set_fog", {1, 0x123456, 10, 20});
    // Switching fog off changes only the flag. The new colour and distances are ignored, and the
    // first call's values are still there below.
    Call("gpu_set_fog", {0, 0x00FF00, 30, 40});
    std::vector<double> fog = Elements(Call("gpu_get_fog", {}));
    ASSERT_EQ(fog.size(), 4u);
    EXPECT_EQ(fog[0], 0);
    // The colour comes back with full alpha added: 0x123456 reads as 0xFF123456.
    EXPECT_EQ(fog[1], double(0xFF123456u));
    EXPECT_EQ(fog[2], 10);
    EXPECT_EQ(fog[3], 20);
    EXPECT_EQ(g_States.GetRenderState(eRS_FogStart), Bits(10.0f));

    Call("gpu_set_tex_max_aniso", {4});
    // 0 and 17 are outside the accepted range and are dropped, not clamped; clamping 17 would
    // leave 16 in the stages instead of 4.
    Call("gpu_set_tex_max_aniso", {0});
    Call("gpu_set_tex_max_aniso", {17});
    Call("gpu_set_tex_max_aniso_ext", {2, 17});
    for (int stage = 0; stage < 8; ++stage) EXPECT_EQ(Num("gpu_get_tex_max_aniso_ext", {stage}), 4) << stage;

    double filter = Num("gpu_get_texfilter_ext", {0});
    // The stages are 0 to 7, so 8 and -1 have no sampler. Setters ignore them, and getters give a
    // fixed answer that depends on the state: 0 for the filter, -1 for the mip bias.
    Call("gpu_set_texfilter_ext", {8, true});
    Call("gpu_set_texfilter_ext", {-1, true});
    EXPECT_EQ(Num("gpu_get_texfilter_ext", {0}), filter);
    EXPECT_EQ(Num("gpu_get_texfilter_ext", {8}), 0);
    EXPECT_EQ(Num("gpu_get_tex_mip_bias_ext", {8}), -1);

    // Written through one spelling and read through the other, which shows that both names work on
    // the same state.
    Call("gpu_set_colourwriteenable", {Array({1, 0, 1, 0})});
    EXPECT_EQ(Elements(Call("gpu_get_colorwriteenable", {})), (std::vector<double>{1, 0, 1, 0}));
}

TEST_F(GraphicsBuiltins, DefaultMaximumMipLevelIsSixteen) { EXPECT_EQ(Num("gpu_get_tex_max_mip", {}), 16); }

TEST_F(GraphicsBuiltins, StateMapRestoresEverySamplerOnItsOwn)
{
    for (int stage = 0; stage < 8; ++stage) {
        // Each stage gets values of its own, so a restore that copied one stage to all would be
        // caught. Quarter steps are exact in a float, so the bias can be compared for equality.
        Call("gpu_set_tex_max_aniso_ext", {stage, stage + 1});
        Call("gpu_set_tex_mip_bias_ext", {stage, 0.25 * stage});
        Call("gpu_set_texrepeat_ext", {stage, stage % 2 == 0});
    }
    Call("gpu_set_fog", {1, 0xFF, 2.5, 9});
    double handle = Num("gpu_get_state", {});
    CDS_Map* map = GetDsMap(int(handle));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Size(), 18 + 80);

    // The calls without a stage overwrite all eight samplers; values that match again below can
    // therefore only come from the map.
    Call("gpu_set_tex_max_aniso", {16});
    Call("gpu_set_tex_mip_bias", {-3});
    Call("gpu_set_texrepeat", {false});
    Call("gpu_set_fog", {0, 0, 0, 0});
    Call("gpu_set_state", {handle});

    for (int stage = 0; stage < 8; ++stage) {
        EXPECT_EQ(Num("gpu_get_tex_max_aniso_ext", {stage}), stage + 1) << stage;
        EXPECT_EQ(Num("gpu_get_tex_mip_bias_ext", {stage}), 0.25 * stage) << stage;
        EXPECT_EQ(Num("gpu_get_texrepeat_ext", {stage}), stage % 2 == 0 ? 1 : 0) << stage;
    }
    // The fog colour was given as 0xFF and was stored with full alpha, and the map brings that
    // stored form back unchanged.
    EXPECT_EQ(Elements(Call("gpu_get_fog", {})), (std::vector<double>{1, double(0xFF0000FFu), 2.5, 9}));
}

TEST_F(GraphicsBuiltins, StateMapKeysAreMatchedExactlyOrBySamplerPrefix)
{
    struct Case {
        const char* key;
        double value;
    };
    // A sampler key is a prefix plus a stage digit: maxaniso3 is stage 3, and maxaniso alone is
    // stage 0. maxaniso9 names no stage and is skipped. Other states need the exact name, so
    // zfunc2 does not reach zfunc.
    const std::vector<Case> cases = {
        {"maxaniso3", 9}, {"maxaniso", 5}, {"maxaniso9", 11}, {"zfunc2", 1}, {"fogstart", 10}, {"mipbias7", 1.5},
    };
    uint32_t zfunc = g_States.GetRenderState(eRS_ZFunc);
    CDS_Map* map = new CDS_Map();
    for (const Case& c : cases) map->Add(c.key, c.value, nullptr);
    // A key that is a number cannot name a state; the call has to pass over it and still apply the
    // text keys.
    RValue numberKey = MakeReal(4), value = MakeReal(2);
    map->Add(&numberKey, &value);
    int handle;
    {
        // The table of maps is shared, so the lock is held while the map is entered and its handle
        // handed out.
        DS_AutoMutex lock;
        handle = DS_TableAdd(themaps, map);
    }
    Call("gpu_set_state", {handle});
    EXPECT_EQ(g_States.GetSamplerState(3, eSS_MaxAniso), 9u);
    EXPECT_EQ(g_States.GetSamplerState(0, eSS_MaxAniso), 5u);
    EXPECT_EQ(g_States.GetRenderState(eRS_ZFunc), zfunc);
    EXPECT_EQ(g_States.GetRenderState(eRS_FogStart), Bits(10.0f));
    EXPECT_EQ(g_States.GetSamplerState(7, eSS_MipBias), Bits(1.5f));
    // Stages 0 and 3 were checked by value above; this makes sure that the 11 meant for stage 9
    // did not land on one of the others.
    for (int stage : {1, 2, 4, 5, 6, 7}) EXPECT_NE(g_States.GetSamplerState(stage, eSS_MaxAniso), 11u) << stage;
}

TEST_F(GraphicsBuiltins, PushAndPopRestoreTheStates)
{
    Call("gpu_set_blendmode", {1});
    Call("gpu_push_state", {});
    Call("gpu_set_blendmode", {3});
    Call("gpu_set_cullmode", {2});
    Call("gpu_pop_state", {});
    EXPECT_EQ(Num("gpu_get_blendmode", {}), 1);
    // Cull mode was not set before the push, so 0 is the default from the reset in SetUp. The pop
    // restores the whole set of states, not just those that had been set.
    EXPECT_EQ(Num("gpu_get_cullmode", {}), 0);
}

TEST_F(GraphicsBuiltins, MatrixBuildTurnsAboutYThenXThenZThenScalesThenMoves)
{
    struct Case {
        double x, y, z, xr, yr, zr, xs, ys, zs;
    };
    // Single turns with uneven scaling come first because they show a swapped order most plainly;
    // the mixed rows add movement, negative angles and a mirrored axis.
    const std::vector<Case> cases = {
        {0, 0, 0, 0, 0, 90, 1, 1, 1}, {0, 0, 0, 0, 0, 90, 2, 1, 1},    {0, 0, 0, 90, 0, 0, 1, 3, 1},
        {0, 0, 0, 0, 45, 0, 1, 1, 2}, {4, -2, 7, 30, 60, 15, 2, 3, 4}, {1, 2, 3, -20, 110, 75, 0.5, 1, -1},
    };
    for (const Case& c : cases) {
        vxMatrix ry, rx, rz, scale, a, b, want;
        vxMatrix::SetYRotation(&ry, float(c.yr));
        vxMatrix::SetXRotation(&rx, float(c.xr));
        vxMatrix::SetZRotation(&rz, float(c.zr));
        scale.SetIdentity();
        // Elements 0, 5 and 10 are the diagonal, the scale along x, y and z.
        scale.m[0] = float(c.xs);
        scale.m[5] = float(c.ys);
        scale.m[10] = float(c.zs);
        // The left factor acts on a point first, so the products are built in the order in which
        // the steps take effect.
        vxMatrix::Multiply(&a, &ry, &rx);
        vxMatrix::Multiply(&b, &a, &rz);
        vxMatrix::Multiply(&want, &b, &scale);
        // The position is written in last, as elements 12 to 14, so neither the turn nor the
        // scaling affects it.
        want.m[12] = float(c.x);
        want.m[13] = float(c.y);
        want.m[14] = float(c.z);
        Val built = Call("matrix_build", {c.x, c.y, c.z, c.xr, c.yr, c.zr, c.xs, c.ys, c.zs});
        std::vector<double> got = Elements(built);
        std::vector<double> expect(want.m, want.m + 16);
        ExpectNear(got, expect,
                   "rotations " + std::to_string(c.xr) + " " + std::to_string(c.yr) + " " + std::to_string(c.zr));
    }
    // The scaling acts after the turn, along the world axes.
    Val turned = Call("matrix_build", {0, 0, 0, 0, 0, 90, 2, 1, 1});
    // The turn takes (1, 0, 0) to (0, -1, 0), where doubling x finds nothing to double. Scaling
    // before the turn would have given (0, -2, 0).
    ExpectNear(Vertex(turned, 1, 0, 0), {0, -1, 0}, "turn then scale");
}

TEST_F(GraphicsBuiltins, MatrixMultiplyAppliesTheFirstMatrixFirst)
{
    Val move = Call("matrix_build", {5, 0, 0, 0, 0, 0, 1, 1, 1});
    Val grow = Call("matrix_build", {0, 0, 0, 0, 0, 0, 2, 2, 2});
    // The origin goes to 5 and is then doubled to 10. The other way round doubling leaves it at 0
    // and the move gives 5.
    ExpectNear(Vertex(Call("matrix_multiply", {move, grow}), 0, 0, 0), {10, 0, 0}, "move then grow");
    ExpectNear(Vertex(Call("matrix_multiply", {grow, move}), 0, 0, 0), {5, 0, 0}, "grow then move");
    EXPECT_EQ(ErrorOf("matrix_multiply", {move}), "Illegal argument count expected 2 got 1");
    // A value that is no array and an array of the wrong length get different messages here, while
    // matrix_transform_vertex reports the short array as a wrong type.
    EXPECT_EQ(ErrorOf("matrix_multiply", {move, 3}), "Illegal argument type expected array");
    EXPECT_EQ(ErrorOf("matrix_multiply", {move, Array({1, 2})}), "Illegal matrix expected array with 16 elements");
    EXPECT_EQ(ErrorOf("matrix_get", {3}), "Illegal matrix type");
    EXPECT_EQ(ErrorOf("matrix_get", {-1}), "Illegal matrix type");
    EXPECT_EQ(ErrorOf("matrix_transform_vertex", {Array({1, 2}), 0, 0, 0}), "Illegal argument type");
}

TEST_F(GraphicsBuiltins, MatrixStackHoldsFiftyAboveItsBase)
{
    for (int i = 0; i < 50; ++i) ASSERT_EQ(ErrorOf("matrix_stack_push", {}), "") << "push " << i + 1;
    EXPECT_EQ(ErrorOf("matrix_stack_push", {}), "matrix_stack_push() - stack is full");
    // The refused push leaves the top where it was. The base sits at 0, so a top of 50 means fifty
    // pushed matrices above it.
    EXPECT_EQ(g_matstacktop, 50);
    Call("matrix_stack_clear", {});
    EXPECT_EQ(Num("matrix_stack_is_empty", {}), 1);
    Call("matrix_stack_push", {});
    EXPECT_EQ(Num("matrix_stack_is_empty", {}), 0);
}

TEST_F(GraphicsBuiltins, MatrixStackPushAppliesTheNewMatrixBeforeTheTop)
{
    // With nothing pushed, set replaces the base itself, here with a move by 1.
    Call("matrix_stack_set", {Call("matrix_build", {1, 0, 0, 0, 0, 0, 1, 1, 1})});
    Call("matrix_stack_push", {Call("matrix_build", {0, 0, 0, 0, 0, 0, 2, 2, 2})});
    // The pushed matrix acts first: 1 is doubled to 2 and then moved to 3. The opposite order
    // would give (1 + 1) * 2 = 4.
    ExpectNear(Vertex(Call("matrix_stack_top", {}), 1, 0, 0), {3, 0, 0}, "grow then move");
    Call("matrix_stack_pop", {});
    ExpectNear(Vertex(Call("matrix_stack_top", {}), 1, 0, 0), {2, 0, 0}, "the base alone");
    // Popping the empty stack gives the base back as the identity.
    Call("matrix_stack_pop", {});
    ExpectNear(Vertex(Call("matrix_stack_top", {}), 1, 0, 0), {1, 0, 0}, "identity again");

    EXPECT_EQ(ErrorOf("matrix_stack_push", {"no"}), "matrix_stack_push() - argument must be matrix");
    // A push with an unusable argument raises its error with the top already moved up, so the
    // stack is no longer empty; after the second such error the top is 2.
    EXPECT_EQ(Num("matrix_stack_is_empty", {}), 0);
    EXPECT_EQ(ErrorOf("matrix_stack_push", {Array({1})}), "matrix_stack_push() - matrix not valid");
    EXPECT_EQ(g_matstacktop, 2);
    EXPECT_EQ(ErrorOf("matrix_stack_set", {Array({1})}), "matrix_stack_set() - Illegal matrix");
    EXPECT_EQ(ErrorOf("matrix_stack_set", {}), "matrix_stack_set() - expects matrix");
}

TEST_F(GraphicsBuiltins, LightsArePackedForScriptsAndCountedForTheLitPrograms)
{
    // The starting ambient colour is white with full alpha, 0xFFFFFFFF.
    EXPECT_EQ(Num("draw_light_get_ambient", {}), 4294967295.0);
    Call("draw_light_define_direction", {0, 0, 0, 10, 0x00FF00});
    std::vector<double> light = Elements(Call("draw_light_get", {0}));
    // The script's view of a light: enabled flag, type, three coordinates, one more value and the
    // colour. The direction's length of 10 is brought to 1, and its sign is turned compared with
    // g_LightPos. The colour is 0xFF00FF00, green with alpha added.
    EXPECT_EQ(light, (std::vector<double>{0, 0, 0, 0, -1, 1, 4278255360.0}));
    EXPECT_FLOAT_EQ(g_LightPos[0][2], 1.0f);
    EXPECT_FLOAT_EQ(g_LightColour[0][1], 1.0f);

    Call("draw_light_define_direction", {1, 1, 0, 0, 0xFF});
    Call("draw_light_define_point", {5, 10, 20, 30, 0, 0xFF0000});
    EXPECT_EQ(g_Light_Point[5][3], 0.0f);
    // A range of 0 is kept as given for scripts but becomes 0.001 in the array for the lit
    // programs, so the two must not be expected to agree.
    EXPECT_FLOAT_EQ(g_LightRange[5], 0.001f);
    EXPECT_EQ(Elements(Call("draw_light_get", {5})), (std::vector<double>{0, 1, 10, 20, 30, 0, 4294901760.0}));
    // Two directional lights and one point light, in slots that are not next to each other, so
    // that the counts and the highest slot differ.
    for (int i : {0, 1, 5}) Call("draw_light_enable", {i, true});
    EXPECT_EQ(g_HighestUsedLight, 5);
    EXPECT_EQ(g_NumUsedDirectionalLights, 2);
    EXPECT_EQ(g_NumUsedPointLights, 1);
    // The larger of the two counts, 2 and 1, not their sum. It falls to 1 once both directional
    // lights are off.
    EXPECT_EQ(g_MaxUsedLights, 2);
    // One bit for each enabled slot: 1 + 2 + 32 for slots 0, 1 and 5.
    EXPECT_EQ(g_LightFlags, 0x23u);
    Call("draw_light_enable", {0, false});
    Call("draw_light_enable", {1, false});
    EXPECT_EQ(g_MaxUsedLights, 1);
    Call("draw_light_enable", {5, false});
    // 0 is the answer both for no light at all and for light 0 alone, so only the counts can tell
    // these apart.
    EXPECT_EQ(g_HighestUsedLight, 0);
    EXPECT_EQ(g_MaxUsedLights, 0);

    EXPECT_EQ(ErrorOf("draw_light_enable", {8, true}),
              "Light index out of range - must be between 0 and 7 (inclusive)");
    EXPECT_EQ(ErrorOf("draw_light_get", {-1}), "draw_light_get() - light index out of range");
    EXPECT_EQ(ErrorOf("draw_light_get", {}), "draw_light_get() - wrong number of arguments - should take light index");
    Call("draw_light_define_ambient", {0x102030});
    // Ambient is given back as it was set, without the alpha that the colours of the other lights
    // gain.
    EXPECT_EQ(Num("draw_light_get_ambient", {}), double(0x102030));
    // Red is the low byte, 0x30, and is scaled to the range 0 to 1.
    EXPECT_FLOAT_EQ(g_LightAmbient[0], 0x30 / 255.0f);
}

}  // namespace

namespace {

// A name that was never registered has no slot, so the slot is checked before it is used; a
// missing member then gives false and not a bad read.
bool Has(const Val& v, const char* name)
{
    if (KIND_RValue(&v.v) != VALUE_OBJECT || !v.v.pObj) return false;
    int slot = Code_Variable_Find_Slot_From_Name(nullptr, name);
    return slot >= 0 && v.v.pObj->InternalReadVXVar(slot) != nullptr;
}

// The pointer leads into the struct that v holds, so it is good only while v lives and the member
// is not replaced. Null means that there is no such member.
const RValue* Member(const Val& v, const char* name)
{
    if (!Has(v, name)) return nullptr;
    return v.v.pObj->InternalReadVXVar(Code_Variable_Find_Slot_From_Name(nullptr, name));
}

class AssetInfo : public BuiltinCall {
protected:
    static void SetUpTestSuite()
    {
        // The registration outlives the suite's setup, so the flag keeps a repeated run from
        // adding the names a second time.
        static bool s_done = false;
        if (!s_done) InitAssetInfoFunctions();
        s_done = true;
    }
    void SetUp() override
    {
        BuiltinCall::SetUp();
        Sprite_Init();
    }
    void TearDown() override
    {
        Sprite_Free();
        BuiltinCall::TearDown();
    }
};

TEST_F(AssetInfo, SpriteInfoDescribesABitmapSpriteMemberByMember)
{
    std::vector<uint8_t> rgba(8 * 4 * 4, 0xFF);
    // The 8 x 4 strip is split into two images, so each is 4 wide. The last two arguments are the
    // origin, which comes back as xoffset and yoffset.
    int sprite = Sprite_Add_BIN(rgba.data(), 8, 4, 2, false, false, 1, 2);
    ASSERT_GE(sprite, 0);
    Val info = Call("sprite_get_info", {sprite});
    ASSERT_EQ(KIND_RValue(&info.v), uint32_t(VALUE_OBJECT));
    struct Want {
        const char* key;
        double value;
    };
    // Member by member: slot ids depend on every name registered before, so the struct's own
    // order says nothing.
    const std::vector<Want> numbers = {
        {"width", 4}, {"height", 4},        {"xoffset", 1},      {"yoffset", 2},
        {"type", 0},  {"num_subimages", 2}, {"frame_speed", -1}, {"frame_type", -1},
    };
    for (const Want& w : numbers) {
        const RValue* m = Member(info, w.key);
        ASSERT_NE(m, nullptr) << w.key;
        EXPECT_EQ(REAL_RValue_Ex(m), w.value) << w.key;
    }
    for (const char* key : {"transparent", "smooth", "preload", "bbox_left", "bbox_top", "bbox_right", "bbox_bottom",
                            "name", "use_mask", "num_masks", "frames", "nineslice"})
        EXPECT_TRUE(Has(info, key)) << key;
    // These members are left out altogether for this sprite, not set to undefined, so a script has
    // to test for them before reading.
    EXPECT_FALSE(Has(info, "num_atlas"));
    EXPECT_FALSE(Has(info, "messages"));
    EXPECT_FALSE(Has(info, "frame_info"));
    const RValue* frames = Member(info, "frames");
    ASSERT_EQ(KIND_RValue(frames), uint32_t(VALUE_ARRAY));
    ASSERT_EQ(frames->pRefArray->m_length, 2);
    Val frame;
    // The second frame is copied into a Val of its own, because Has and Member take a Val.
    COPY_RValue(&frame.v, &frames->pRefArray->m_pArray[1]);
    for (const char* key : {"x", "y", "w", "h", "x_offset", "y_offset", "crop_width", "crop_height", "original_width",
                            "original_height", "texture"})
        EXPECT_TRUE(Has(frame, key)) << key;
    // The width of one frame, 4, and not the 8 of the strip it was cut from.
    EXPECT_EQ(REAL_RValue_Ex(Member(frame, "original_width")), 4);

    // An id without an asset gives undefined here, whereas sprite_get_uvs below raises an error
    // for one.
    Val missing = Call("sprite_get_info", {sprite + 10});
    EXPECT_EQ(KIND_RValue(&missing.v), uint32_t(VALUE_UNDEFINED));
    Val noFont = Call("font_get_info", {-1});
    EXPECT_EQ(KIND_RValue(&noFont.v), uint32_t(VALUE_UNDEFINED));
}

TEST_F(AssetInfo, UvArraysWithoutAPageEntryAreTheWholeTexture)
{
    const std::vector<double> whole = {0, 0, 1, 1, 0, 0, 1, 1};
    EXPECT_EQ(Elements(Call("texture_get_uvs", {-1})), whole);
    EXPECT_EQ(Elements(Call("texture_get_uvs", {0})), whole);
    EXPECT_EQ(ErrorOf("sprite_get_uvs", {99, 0}), "Trying to get texture from non-existing sprite.");
}

TEST_F(AssetInfo, GlobalTextureScaleTakesOnlyPowersOfTwo)
{
    Call("texture_global_scale", {2});
    EXPECT_EQ(g_TextureScale, 2);
    const char* message = "texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)";
    // 3 and 6 are whole but no powers of two, 2.5 is not whole, and 0 and -4 are not positive. The
    // scale is still 2 afterwards, so a refused value is not stored.
    for (double bad : {3.0, 0.0, -4.0, 2.5, 6.0}) EXPECT_EQ(ErrorOf("texture_global_scale", {bad}), message) << bad;
    EXPECT_EQ(g_TextureScale, 2);
    // 1 is a power of two as well, and setting it puts the global scale back for the tests that
    // follow.
    Call("texture_global_scale", {1});
    EXPECT_EQ(g_TextureScale, 1);
}

}  // namespace

namespace {

TEST(Frustum, SpheresAreCulledOnlyWhenWhollyOutsideOnePlane)
{
    vxMatrix projection;
    vxMatrix::OrthoLH(&projection, 100, 100, 1, 10);
    // The planes are worked out here and kept in a global that Frustum_TestSphere reads, so this
    // has to come before any sphere is tested.
    BuildFrustum(&projection);
    // The box reaches 50 each way in x and y, and from 1 to 10 in z. A sphere at x -60 with radius
    // 5 ends at -55 and is culled; with radius 15 it reaches -45 and stays. At z 10.5 a radius of
    // 1 reaches back to 9.5 and stays, while at z 12 it stops at 11.
    struct Row {
        float x, y, z, radius;
        float inside;
    } rows[] = {
        {0, 0, 5, 1, 1},    {-60, 0, 5, 5, 0},  {-60, 0, 5, 15, 1}, {60, 0, 5, 5, 0},    {0, 60, 5, 5, 0},
        {0, -60, 5, 11, 1}, {0, 0, 0, 0.5f, 0}, {0, 0, 12, 1, 0},   {0, 0, 10.5f, 1, 1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Frustum_TestSphere(r.x, r.y, r.z, r.radius), r.inside) << r.x << " " << r.y << " " << r.z;
    // The radius is compared with the distance to a plane, and that distance is in world units
    // only if each normal has length 1.
    for (const auto& plane : g_Frustrum)
        EXPECT_NEAR(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2], 1.0f, 1e-5f);
}

}  // namespace
