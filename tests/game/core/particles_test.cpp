// labels: gamelook game
// links: vx_game
// The particles in the real game headless: the two holders' types as the particle module keeps
// them, the clear, movement and combo bursts counted in the two systems by song section, their
// tints and emitter regions, particles switched off, and a holder's Destroy that leaves its
// particles to live on.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runner/layer/particle_systems.h"
#include "runner/layer/particle_types.h"
#include "tests/game/game_harness.h"
#include "tests/game/game_values.h"
#include "tests/game/one_game.h"
#include "tests/support/test_main.h"

namespace {

using game_harness::Harness;
using game_values::AsGame;
using game_values::Entry;
using game_values::Game;
using game_values::SetGame;
using kvl::Value;

using game_harness::s_game;
const bool s_particlesEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

// Index into the game's user_settings. 1 there lets the bursts make particles, and 0 stops them,
// as the switched-off test below sets it.
constexpr int kParticleSetting = 8;
// A colour laid on a type before a call, so that reading the tint afterwards tells whether that
// call tinted the type. It works only while no palette entry the tests look for has this same
// value.
constexpr uint32_t kSentinel = 0x123456;

int Int(const Value& v) { return kvl::Int(v); }
// Both system handles are read from the game's variables at each use, so nothing here holds on to
// an old handle.
int Fg() { return Int(Game(var::foreground_partsys)); }
int Bg() { return Int(Game(var::background_partsys)); }
int Count(int system) { return Int(Harness::Call("part_particles_count", {Value(system)})); }
int Of(int instance, int v) { return Int(Harness::OfInstance(instance, v)); }
// Looks the type up by the handle kept in the instance's variable. Tint dereferences the result
// unchecked, so the instance must hold a live type by then.
RParticleType* Type(int instance, int v) { return ParticleType_Get(Of(instance, v)); }
// Slot 0 is the whole tint of a type in PT_COLOUR_ONE mode, the mode the holders' types are
// checked to be in.
uint32_t Tint(int instance, int v) { return Type(instance, v)->colour[0]; }
// The holder's part_emit is used as an index into the emitters of the system named by its sys. The
// result is a reference to live state, so a later burst shows through it; a test that needs the
// state from before a call must take a copy.
const RParticleEmitter& Emitter(int instance)
{
    return ParticleSystem_Get(Of(instance, var::sys))->emitters[size_t(Of(instance, var::part_emit))];
}

int Place(int object, const char* layer)
{
    return Int(Harness::Call("instance_create_layer", {Value(0), Value(0), Value(layer), Value(object)}));
}

// One of each holder, as the gameplay start makes them, in song section 0 with both systems empty
// and particles on.
class Particles : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so all the tests share these two holders.
    // Tints and emitter regions set by one test therefore stay on them for the next; SetUp resets
    // only the song section and the particles.
    static void SetUpTestSuite()
    {
        s_clear = Place(obj::block_clear_particle_obj, "ForegroundParticles");
        s_back = Place(obj::background_particle_obj, "BackgroundParticles");
    }
    void SetUp() override
    {
        Section(0);
        Empty();
    }
    // Done here and not at the end of the switched-off test, so that particles come back on even
    // when a test stops early at a failed ASSERT.
    void TearDown() override { kvl::Set(kvl::Object(obj::game_obj), var::user_settings, Value(1), kParticleSetting); }
    static void Section(int s) { kvl::Set(kvl::Object(obj::audio_obj), var::song_section, Value(s)); }
    // Removes the live particles only. The emitters and types stay, so the holders can burst again
    // straight after.
    static void Empty()
    {
        for (int system : {Fg(), Bg()}) Harness::Call("part_particles_clear", {Value(system)});
    }
    // Gives the type one plain colour, which Tint then reads back from slot 0.
    static void Sentinel(int instance, int v)
    {
        Harness::Call("part_type_colour1", {Value(Of(instance, v)), Value(int(kSentinel))});
    }
    // Instance ids, -1 until SetUpTestSuite has placed the holders.
    static inline int s_clear = -1, s_back = -1;
};

// ---- the holders --------------------------------------------------------------------------------

TEST_F(Particles, TheHoldersTypesAreKeptAsTheirTablesGiveThem)
{
    // Size, speed and direction are given as minimum, maximum, change per step and wiggle; alpha
    // as start, middle and end; life as minimum and maximum steps; gravity as amount and
    // direction. For example, the sparks' part1 lives 10 to 60 steps and is pulled by 0.05 towards
    // 270, which is down.
    struct Case {
        int instance, v;
        float size[4], speed[4], alpha[3], direction[4];
        int life[2];
        float gravity[2];
    };
    const Case cases[] = {
        {s_clear, var::part1, {1, 1, 0, 0}, {0, 0.5f, -0.01f, 0}, {2, 9, 0.1f}, {0, 359, 0, 0}, {10, 60}, {0.05f, 270}},
        {s_clear,
         var::part2,
         {1, 1, 0, 0},
         {1, 3, -0.1f, 0},
         {2, 0.9f, 0.1f},
         {0, 359, -0.5f, 0},
         {40, 60},
         {0.1f, 270}},
        {s_back,
         var::part_wave,
         {1, 1, 0, 0},
         {1, 2, -0.01f, 0},
         {0.1f, 0.5f, 0.5f},
         {0, 360, 0, 0},
         {60, 60},
         {0, 270}},
        {s_back, var::part2, {1, 1, 0, 0}, {1, 2, 0, 0}, {1, 0.9f, 0.1f}, {0, 359, 1, 0}, {60, 120}, {0, 270}},
        {s_back, var::part3, {1, 1, 0, 0}, {1, 2, 0, 0}, {1, 0.9f, 0.1f}, {0, 359, 1.2f, 0}, {80, 240}, {0, 270}},
        {s_back, var::part4, {1, 1, 0, 0}, {3, 5, -0.05f, 0}, {1, 0.9f, 0.8f}, {0, 359, 0, 0}, {30, 60}, {0, 270}},
        {s_back, var::part5, {1, 1, 0, 0}, {0.1f, 1, 0, 0}, {0.8f, 0.5f, 0.1f}, {0, 359, -1, 3}, {60, 240}, {0, 270}},
    };
    // Collects the distinct handles. Two variables sharing one type would leave fewer handles than
    // cases, and tinting one would then tint the other.
    std::set<int> handles;
    for (const Case& c : cases) {
        const RParticleType* t = Type(c.instance, c.v);
        ASSERT_NE(t, nullptr) << c.v;
        handles.insert(Of(c.instance, c.v));
        SCOPED_TRACE(::testing::Message() << "instance " << c.instance << ", variable " << c.v);
        EXPECT_EQ(t->shape, PT_SHAPE_PIXEL);
        // The four values are compared as one vector, built on the expected side from the pointer
        // range c.size to c.size + 4, so a failure prints the whole row.
        EXPECT_EQ((std::vector<float>{t->sizeMin, t->sizeMax, t->sizeIncr, t->sizeWiggle}),
                  std::vector<float>(c.size, c.size + 4));
        EXPECT_EQ((std::vector<float>{t->speedMin, t->speedMax, t->speedIncr, t->speedWiggle}),
                  std::vector<float>(c.speed, c.speed + 4));
        EXPECT_EQ((std::vector<float>{t->alphaStart, t->alphaMiddle, t->alphaEnd}),
                  std::vector<float>(c.alpha, c.alpha + 3));
        EXPECT_EQ((std::vector<float>{t->dirMin, t->dirMax, t->dirIncr, t->dirWiggle}),
                  std::vector<float>(c.direction, c.direction + 4));
        EXPECT_EQ(t->lifeMin, c.life[0]);
        EXPECT_EQ(t->lifeMax, c.life[1]);
        EXPECT_EQ(t->gravity, c.gravity[0]);
        EXPECT_EQ(t->gravityDir, c.gravity[1]);
        EXPECT_FALSE(t->additive);
        EXPECT_EQ(t->colourMode, PT_COLOUR_ONE);
        EXPECT_EQ(t->colour[0], Entry(2));
        // Only the flecks leave anything when they die: two wobbling motes each.
        const bool flecks = c.instance == s_back && c.v == var::part4;
        EXPECT_EQ(t->deathNumber, flecks ? 2 : 0);
        // The death type is a handle, so it must equal the one this same holder keeps in part5. A
        // type with equal settings but another handle would fail.
        if (flecks) EXPECT_EQ(t->deathType, Of(s_back, var::part5));
    }
    EXPECT_EQ(handles.size(), std::size(cases)) << "every type its own";
    EXPECT_EQ(Of(s_clear, var::sys), Fg());
    EXPECT_EQ(Of(s_back, var::sys), Bg());
    for (int h : {s_clear, s_back}) {
        EXPECT_EQ(uint32_t(Of(h, var::part_color)), Entry(2));
        EXPECT_TRUE(
            kvl::Truthy(Harness::Call("part_emitter_exists", {Value(Of(h, var::sys)), Value(Of(h, var::part_emit))})));
    }
}

// ---- the bursts ---------------------------------------------------------------------------------

TEST_F(Particles, AClearBurstsMoreAsTheSongMovesOn)
{
    // The particle counts expected in each system from one clear with one holder of each kind.
    // Section 0 gives 20 sparks in front and 30 particles behind.
    struct Case {
        int section, fg, bg;
    } cases[] = {{0, 20, 30}, {1, 30, 45}, {2, 40, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        Section(c.section);
        // Without this the counts would pile up over the sections: the second round would find 20
        // + 30 = 50 in front where 30 is expected.
        Empty();
        AsGame(scr::clear_particle_burst, {Value(100), Value(60), Value(3)});
        EXPECT_EQ(Count(Fg()), c.fg);
        EXPECT_EQ(Count(Bg()), c.bg);
        // Sparks around the cell's centre, motes at it.
        const RParticleSystem* fg = ParticleSystem_Get(Fg());
        // The cell's centre is given as (100, 60), and the sparks may lie up to 4 away on each
        // axis, so x runs from 96 to 104 and y from 56 to 64. No step is run after the burst, so
        // these are still the places of birth.
        for (int i = 0; i < fg->count; ++i) {
            EXPECT_GE(fg->particles[size_t(i)].x, 96);
            EXPECT_LE(fg->particles[size_t(i)].x, 104);
            EXPECT_GE(fg->particles[size_t(i)].y, 56);
            EXPECT_LE(fg->particles[size_t(i)].y, 64);
        }
        const RParticleSystem* bg = ParticleSystem_Get(Bg());
        for (int i = 0; i < bg->count; ++i) {
            EXPECT_EQ(bg->particles[size_t(i)].x, 100);
            EXPECT_EQ(bg->particles[size_t(i)].y, 60);
        }
        // The emitter keeps the region and shape of its last burst, so they can be read after the
        // call.
        EXPECT_EQ(Emitter(s_clear).shape, PS_SHAPE_ELLIPSE);
        EXPECT_EQ(Emitter(s_clear).distribution, PS_DISTR_GAUSSIAN);
        // The block's colour, entry 3 for colour 3, stays on the types it tinted.
        EXPECT_EQ(Tint(s_clear, var::part2), Entry(3));
        EXPECT_EQ(Tint(s_back, var::part4), Entry(3));
        EXPECT_EQ(Tint(s_back, var::part5), Entry(3));
        EXPECT_EQ(Tint(s_clear, var::part1), Entry(2));
        EXPECT_EQ(Tint(s_back, var::part2), Entry(2));
    }
    // Each fleck leaves two motes where it dies: after the longest fleck's life only motes remain,
    // none of them old enough to die.
    Empty();
    // Ten flecks are burst directly and the system is updated by hand, without stepping the game.
    // A fleck lives 30 to 60 steps, so 61 updates outlast them all. The first motes appear after
    // about 30 updates and live at least 60, so none has died yet: 10 flecks times 2 motes gives
    // 20.
    Harness::Call("part_emitter_burst",
                  {Value(Bg()), Value(Of(s_back, var::part_emit)), Value(Of(s_back, var::part4)), Value(10)});
    for (int step = 0; step < 61; ++step) Harness::Call("part_system_update", {Value(Bg())});
    EXPECT_EQ(Count(Bg()), 20);
    const RParticleSystem* bg = ParticleSystem_Get(Bg());
    for (int i = 0; i < bg->count; ++i) EXPECT_EQ(bg->particles[size_t(i)].type, Of(s_back, var::part5));
    // The clears left entry 3 on the shared types, so the palette is applied again to bring back
    // the tint of entry 2.
    AsGame(scr::apply_palette);
}

TEST_F(Particles, AMoveScattersMotesOnlyOnceTheSongHasMovedOn)
{
    std::set<uint32_t> entries;
    // Entry 0, the colour the background is drawn in, is left out, so a mote tinted to vanish into
    // the background would fail.
    for (int k = 1; k <= 5; ++k) entries.insert(Entry(k));
    for (int section : {0, 1, 2}) {
        SCOPED_TRACE(section);
        Section(section);
        // The place, colour and number vary from call to call, so the bounds are tried over twenty
        // calls in each section.
        for (int call = 0; call < 20; ++call) {
            // Laid again before each call; otherwise a tint left by the previous call would pass
            // for one made by this one.
            Sentinel(s_back, var::part5);
            const int before = Count(Bg());
            AsGame(scr::movement_particle_burst);
            // No step runs between the two counts, so nothing can die and the difference is
            // exactly what the call made. Particles of earlier calls may stay in the system.
            const int made = Count(Bg()) - before;
            EXPECT_GE(made, 0);
            // The upper bound grows with the section: 0, then 30, then 60.
            EXPECT_LE(made, 30 * section);
            if (section == 2) EXPECT_EQ(made % 2, 0) << made;
            if (section == 0) EXPECT_EQ(made, 0);
            // A point of the screen and an entry from 1 to 5, drawn in every section.
            EXPECT_TRUE(entries.count(Tint(s_back, var::part5))) << std::hex << Tint(s_back, var::part5);
            // A region of zero width and height is a single point, which must lie within the 320
            // by 180 screen.
            const RParticleEmitter& e = Emitter(s_back);
            EXPECT_EQ(e.xmin, e.xmax);
            EXPECT_EQ(e.ymin, e.ymax);
            EXPECT_GE(e.xmin, 0);
            EXPECT_LT(e.xmin, 320);
            EXPECT_GE(e.ymin, 0);
            EXPECT_LT(e.ymin, 180);
        }
    }
    EXPECT_EQ(Count(Fg()), 0) << "the sparks' holder takes no part";
}

TEST_F(Particles, AComboRingsTheScreensCentreWithTheCountItIsGiven)
{
    std::set<uint32_t> entries;
    for (int k = 2; k <= 5; ++k) entries.insert(Entry(k));
    // With a count of 0 no mote is made, yet the type must still be tinted and the emitter placed,
    // as the checks below hold for both counts.
    for (int count : {0, 50}) {
        SCOPED_TRACE(count);
        Empty();
        Sentinel(s_back, var::part5);
        AsGame(scr::combo_particle_burst, {Value(count)});
        EXPECT_EQ(Count(Bg()), count);
        EXPECT_TRUE(entries.count(Tint(s_back, var::part5)));
        const RParticleEmitter& e = Emitter(s_back);
        // The region reaches 128 each way from the centre (160, 90): 160 - 128 = 32 and 160 + 128
        // = 288 across, 90 - 128 = -38 and 90 + 128 = 218 down. It thus runs past the screen's top
        // and bottom by 38.
        EXPECT_EQ((std::vector<float>{e.xmin, e.xmax, e.ymin, e.ymax}), (std::vector<float>{32, 288, -38, 218}));
        EXPECT_EQ(e.shape, PS_SHAPE_DIAMOND);
        EXPECT_EQ(e.distribution, PS_DISTR_INVGAUSSIAN);
    }
    EXPECT_EQ(Count(Fg()), 0);
}

TEST_F(Particles, SwitchedOffNoBurstTouchesATypeOrAnEmitter)
{
    kvl::Set(kvl::Object(obj::game_obj), var::user_settings, Value(0), kParticleSetting);
    const int types[][2] = {{s_clear, var::part1}, {s_clear, var::part2}, {s_back, var::part2},
                            {s_back, var::part3},  {s_back, var::part4},  {s_back, var::part5}};
    for (const auto& t : types) Sentinel(t[0], t[1]);
    // Copies, not references: Emitter returns live state, and a reference would show any change on
    // both sides of the comparison below.
    const RParticleEmitter clearBefore = Emitter(s_clear), backBefore = Emitter(s_back);
    // In section 0 a move makes no motes even with particles on, so the check would prove nothing
    // about the switch. Section 2 allows the most.
    Section(2);
    AsGame(scr::clear_particle_burst, {Value(100), Value(60), Value(1)});
    AsGame(scr::movement_particle_burst);
    AsGame(scr::combo_particle_burst, {Value(40)});
    EXPECT_EQ(Count(Fg()), 0);
    EXPECT_EQ(Count(Bg()), 0);
    for (const auto& t : types) EXPECT_EQ(Tint(t[0], t[1]), kSentinel) << t[1];
    for (const auto& [h, before] : {std::pair{s_clear, clearBefore}, std::pair{s_back, backBefore}}) {
        const RParticleEmitter& e = Emitter(h);
        EXPECT_EQ((std::vector<float>{e.xmin, e.xmax, e.ymin, e.ymax}),
                  (std::vector<float>{before.xmin, before.xmax, before.ymin, before.ymax}));
    }
    AsGame(scr::apply_palette);
}

// ---- a holder's end -----------------------------------------------------------------------------

TEST_F(Particles, ADestroyedHolderTakesItsEmitterButLeavesItsParticlesAndTypes)
{
    // A second pair beside the fixture's, so that destroying it leaves s_clear and s_back for the
    // other tests. With two sparks' holders in section 0 the clear makes 2 times 20 sparks.
    const int sparks = Place(obj::block_clear_particle_obj, "ForegroundParticles");
    const int motes = Place(obj::background_particle_obj, "BackgroundParticles");
    AsGame(scr::clear_particle_burst, {Value(160), Value(90), Value(2)});
    const int fg = Count(Fg()), bg = Count(Bg());
    EXPECT_EQ(fg, 40) << "both sparks' holders burst";
    for (int h : {sparks, motes}) {
        // The handles are read before the instance is destroyed, since its variables cannot be
        // relied on afterwards.
        const int sys = Of(h, var::sys), emit = Of(h, var::part_emit), type = Of(h, var::part2);
        Harness::Call("instance_destroy", {Value(h)});
        EXPECT_FALSE(kvl::Truthy(Harness::Call("part_emitter_exists", {Value(sys), Value(emit)})));
        EXPECT_TRUE(kvl::Truthy(Harness::Call("part_type_exists", {Value(type)})));
    }
    EXPECT_EQ(Count(Fg()), fg);
    EXPECT_EQ(Count(Bg()), bg);
    // Five steps are fewer than the shortest life in the holders' table, which is 10, so particles
    // that outlive their holder are still there to be counted.
    ASSERT_TRUE(s_game->Step(5));
    EXPECT_GT(Count(Fg()), 0) << "the sparks live out their lives";
    EXPECT_EQ(Count(Bg()), bg) << "no mote lives less than 60 steps";
    // A holder whose emitter is already gone is destroyed without a word.
    const int gone = Place(obj::background_particle_obj, "BackgroundParticles");
    // Takes the emitter away first, so the holder's Destroy meets a handle that no longer exists.
    // The step after it shows that the game still runs.
    Harness::Call("part_emitter_destroy", {Value(Bg()), Value(Of(gone, var::part_emit))});
    Harness::Call("instance_destroy", {Value(gone)});
    ASSERT_TRUE(s_game->Step(1));
    EXPECT_EQ(Of(s_clear, var::sys), Fg()) << "the fixture's holders remain";
}

// ---- in the running game ------------------------------------------------------------------------

// Play put in its first state with the board and the holders as the gameplay start makes them, in
// the song's middle section and the application surface at the view's size as the screen ratio
// keeps it: the piece's spins and side moves on the default keys scatter motes, and the window,
// glow included, matches the stored pictures at set frames.
TEST_F(Particles, ThePiecesMovesInTheRunningGameScatterMotes)
{
    constexpr int kKeyX = 88, kKeyLeftArrow = 37, kKeyRightArrow = 39;
    const kvl::Target game = kvl::Object(obj::game_obj);
    Harness::Call("instance_create_layer", {Value(160), Value(160), Value("Blocks"), Value(int(obj::board_obj))});
    // The gameplay start leaves no menu: the first page would draw its warning over the board.
    Harness::Call("instance_destroy", {Value(int(obj::menu_obj))});
    // A player, whose statistics the play timer writes.
    kvl::Set(game, var::player_data, Harness::Call("ds_map_create", {}));
    kvl::Set(game, var::current_player, Value("Rook"));
    kvl::Set(game, var::game_mode, Value(1));
    kvl::Set(game, var::level, Value(0));
    // State 6 brings in a new piece, and a single step must lead to state 7, where the piece falls
    // and answers the keys.
    kvl::Set(game, var::state, Value(6));
    // Section 0 would scatter nothing on a move, so the count at the end could not rise above 0.
    Section(1);
    Harness::SurfaceAtView();
    ASSERT_TRUE(s_game->Step(1));
    ASSERT_EQ(kvl::Real(Game(var::state)), 7) << "a piece is falling";
    const int at = s_game->Frame();
    const int keys[] = {kKeyX, kKeyRightArrow, kKeyX, kKeyLeftArrow, kKeyLeftArrow, kKeyX};
    // Key i goes down at frame at + 4i and up one frame later, so the six presses start at 0, 4,
    // 8, 12, 16 and 20 frames after at. Each round of the loop below steps 4 frames and so covers
    // one press.
    for (int i = 0; i < int(std::size(keys)); ++i) {
        s_game->KeyDownAt(at + 4 * i, keys[i]);
        s_game->KeyUpAt(at + 4 * i + 1, keys[i]);
    }
    int made = 0;
    for (int i = 0; i < int(std::size(keys)); ++i) {
        // The rise in the count equals the motes made, because none dies meanwhile: the six rounds
        // last 24 steps, and the shortest life among the background types is 30.
        const int before = Count(Bg());
        ASSERT_TRUE(s_game->Step(4));
        made += Count(Bg()) - before;
        // Pictures are taken after the third and the sixth key, that is after 12 and 24 steps, and
        // named by the round: particles_moves_2 and particles_moves_5.
        if (i == 2 || i == 5) {
            std::string report;
            const std::string name = "particles_moves_" + std::to_string(i);
            EXPECT_TRUE(game_harness::MatchesScreen(Harness::WindowPicture(), name, 8, ::testing::TempDir(), &report))
                << report;
        }
    }
    EXPECT_GT(made, 0) << "the moves burst motes in the song's middle section";
    EXPECT_EQ(Count(Fg()), 0) << "no clear";
    // The game object is shared by the tests, so it must leave the falling state here; a later
    // step would otherwise run play with neither board nor player.
    kvl::Set(game, var::state, Value(1));
    kvl::Set(kvl::Object(obj::audio_obj), var::state, Value(0));
    Harness::Call("instance_destroy", {Value(int(obj::board_obj))});
    // The map was made by this test and is not freed by itself. It is destroyed before the
    // variable is cleared, since that variable holds the only handle to it here.
    Harness::Call("ds_map_destroy", {Game(var::player_data)});
    kvl::Set(game, var::player_data, kvl::Undefined());
    kvl::Set(game, var::current_player, kvl::Undefined());
}

}  // namespace
