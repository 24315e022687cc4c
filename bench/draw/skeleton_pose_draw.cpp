// links: EGL vx_gamedata_writer
// 500 instances of a 20-bone skeleton sprite (one region a bone, every bone keyed, one bounding
// polygon), each posed at its next frame and drawn into the batch: time per game frame for all
// 500, posing alone and posing with drawing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/core/gc.h"
#include "runner/draw/skeleton_instance.h"
#include "runner/draw/skeleton_sprite.h"
#include "runner/draw/sprite.h"
#include "runner/gfx/display.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/image_readers.h"
#include "runner/gfx/texture_table.h"
#include "tests/gfx/gl_context.h"
#include "tools/gamedata/skeleton_writer.h"

namespace {

constexpr int kInstances = 500, kBones = 20;

// Four JSON lists are grown side by side and joined at the end. Slots, attachments and timelines
// refer to bones and slots by name, so the "b" and "s" numbering has to agree across all of them.
std::string SkeletonJson()
{
    std::string bones = R"({"name": "b0"})", slots, attachments, timelines;
    for (int i = 1; i < kBones; ++i) {
        // Two chains of limbs from the root, each bone 8 along its parent.
        const int parent = i <= 2 ? 0 : i - 2;
        // For i = 5 this appends bone b5 with parent b3, x 8 and rotation 35. The leading comma
        // needs no test because b0 is already in the list, and a parent is listed before its
        // children.
        bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string(parent) +
                 R"(", "x": 8, "rotation": )" + std::to_string(i * 7) + "}";
    }
    for (int i = 0; i < kBones; ++i) {
        const std::string n = std::to_string(i);
        // These three lists start empty, unlike the bones, so the separator is left out for i = 0.
        // Every slot shows an attachment called "a", the one region the atlas defines.
        slots +=
            std::string(i ? ", " : "") + R"({"name": "s)" + n + R"(", "bone": "b)" + n + R"(", "attachment": "a"})";
        attachments +=
            std::string(i ? ", " : "") + R"({"slot": "s)" + n + R"(", "name": "a", "type": "region", "x": 4})";
        timelines += std::string(i ? ", " : "") + R"({"bone": "b)" + n +
                     R"(", "type": "rotate", "keys": [[0, 0], [0.5, 20], [1, 0]]})";
    }
    // The polygon gets a slot of its own on the root bone, which makes 21 slots for 20 bones; the
    // root also has a translate timeline beside its rotate one.
    slots += R"(, {"name": "hit", "bone": "b0", "attachment": "box"})";
    attachments += R"(, {"slot": "hit", "name": "box", "type": "box", "vertices": [-20, 0, 20, 0, 20, 60, -20, 60]})";
    timelines += R"(, {"bone": "b0", "type": "translate", "keys": [[0, 0, 0], [0.5, 0, 3], [1, 0, 0]]})";
    return R"({"bones": [)" + bones + R"(], "slots": [)" + slots + R"(], "skins": [{"attachments": [)" + attachments +
           R"(]}], "animations": [{"name": "move", "timelines": [)" + timelines + "]}]}";
}

// Members are destroyed in reverse order, so the GL context, declared first, goes last and is
// still there while the destructor body and the other members clean up.
struct Scene {
    OffscreenGL gl;
    std::vector<uint8_t> block;
    CSprite sprite;
    std::vector<std::unique_ptr<CSkeletonInstance>> instances;
    bool ok = false;

    // Each early return leaves ok false, and callers must test it before using the sprite or the
    // instances. The destructor still runs then, so its steps also have to cope with a half-built
    // scene.
    Scene()
    {
        if (!gl.Create(256, 256)) return;
        g_fGarbageCollection = false;
        g_DeviceWidth = g_DeviceHeight = 256;
        g_GraphicsInitialised = true;
        g_RenderTargetActive = 1;
        Graphics::SetViewPort(0, 0, 256, 256);
        GR_D3D_Set_View_Area(0, 0, 256, 256, 0);
        // The skeleton is written to a block in memory and read back by the sprite's own loader,
        // so no asset file is needed. The image is 8 x 8 to match the page line of the atlas.
        gamedata::SkeletonBlock s;
        s.json = SkeletonJson();
        s.atlas = "page p.png 8 8\nregion a 0 0 8 4\n";
        gamedata::SkeletonImage im;
        im.width = im.height = 8;
        std::vector<uint8_t> px(8 * 8 * 4, 0xFF);
        if (!EncodePNG32(px.data(), 8, 8, &im.bytes)) return;
        s.images.push_back(im);
        gamedata::ChunkBody b(0);
        gamedata::WriteSkeletonBlock(b, s);
        // Kept as a member so the bytes stay in place for as long as the sprite exists.
        block = b.Bytes();
        if (!sprite.LoadSkeletonBlock(block.data(), block.data() + block.size()) || !sprite.m_skeleton ||
            !sprite.m_skeleton->HasData())
            return;
        for (int i = 0; i < kInstances; ++i)
            instances.push_back(std::make_unique<CSkeletonInstance>(sprite.m_skeleton));
        ok = true;
    }
    ~Scene()
    {
        // The instances were made from the sprite's skeleton, so they go before it is freed.
        instances.clear();
        sprite.FreeSkeleton();
        GR_Texture_End();
        g_GraphicsInitialised = false;
    }
};

// Adding i staggers the animation, so instances in one call are at different frames: at frame 1,
// instance 0 takes frame 1 and instance 29 wraps to 0. Positions form a grid 25 wide; i / 25 is an
// integer division, so the last instance, 499, lands at x = 240, y = 228, inside the 256 x 256
// view.
void PoseAll(Scene& scene, int frame)
{
    for (int i = 0; i < kInstances; ++i)
        scene.instances[size_t(i)]->SetAnimationTransform(float((frame + i) % 30), float(i % 25) * 10,
                                                          float(i / 25) * 12, 1, 1, 0, nullptr, &scene.sprite);
}

void BM_SkeletonPose500(benchmark::State& state)
{
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("no offscreen GL or no skeleton");
        return;
    }
    int frame = 0;
    // The frame advances on each pass, so no instance is asked for the same frame twice running.
    for (auto _ : state) PoseAll(scene, ++frame);
    state.counters["bones"] = kBones;
}
BENCHMARK(BM_SkeletonPose500)->Unit(benchmark::kMicrosecond);

// The posing is the same as in the benchmark above, so the difference between the two times is
// roughly the cost of drawing.
void BM_SkeletonPoseAndDraw500(benchmark::State& state)
{
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("no offscreen GL or no skeleton");
        return;
    }
    int frame = 0;
    auto poseAndDraw = [&] {
        PoseAll(scene, ++frame);
        for (auto& inst : scene.instances) scene.sprite.m_skeleton->DrawSkeleton(inst->Skeleton(), 0xFFFFFF, 1);
        // Flushed once per frame, after all 500 draws, so that no pass leaves its geometry for the
        // next one to submit.
        Graphics::Flush();
    };
    // The first frame builds the program and the driver's code for it: not what a frame costs.
    poseAndDraw();
    for (auto _ : state) poseAndDraw();
    state.counters["bones"] = kBones;
}
BENCHMARK(BM_SkeletonPoseAndDraw500)->Unit(benchmark::kMicrosecond);

}  // namespace
