// The window-to-room conversion behind every mouse read (mouse_x and mouse_y convert on each
// access): two overlapping views through rotated cameras, the pointer over the lower one, so
// both views are tried. Reports the cost of one conversion; it reads the prepared records and
// the cameras' cached inverses, so it should stay well under a microsecond.
#include <benchmark/benchmark.h>

#include "runner/layer/camera_manager.h"
#include "runner/layer/window_views.h"

namespace {

void BM_ViewsConvertThroughCameras(benchmark::State& state)
{
    g_CameraHooks.roomSize = [](int* w, int* h) {
        *w = 2000;
        *h = 2000;
        return true;
    };
    g_pfnWindowDisplay = [](SWindowDisplay* d) { *d = {1280, 720, 1280, 720, 1280, 720, true, true}; };
    g_ViewsThroughCameras = true;
    for (int i = 0; i < 2; ++i) {
        CCamera* c = g_CM.CreateCamera();
        c->SetViewX(100.0f * float(i));
        c->SetViewY(50);
        c->SetViewWidth(640);
        c->SetViewHeight(360);
        c->SetViewAngle(12.5f * float(i + 1));
        c->SetViewDirty();
        c->BuildView();
        GR_Window_View_Define(i, 640.0f * float(i), 0, 640, 720, 0, 0, 640, 360, 0, -1, c->GetID());
    }
    int x = 0;
    for (auto _ : state) {
        int rx = 0, ry = 0;
        GR_Window_Views_Convert(100 + (x++ & 255), 300, &rx, &ry);
        benchmark::DoNotOptimize(rx);
        benchmark::DoNotOptimize(ry);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ViewsConvertThroughCameras);

}  // namespace
