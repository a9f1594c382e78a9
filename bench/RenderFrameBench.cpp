#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>

#include "BareFrame.h"
#include "BenchGame.h"
#include "DrawList.h"
#include "FrameTimes.h"
#include "sdl/SdlHandles.h"
#include "sdl/SdlRenderer.h"

namespace {

constexpr int kDeviceWidth = 1080, kDeviceHeight = 2160;

double seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// One game frame (140 tiles, a snake of 50 segments, 20 creatures, HUD, frame bands and the pause board)
// drawn through the engine and the SDL renderer off-screen at 1080 x 2160, and beside it, frame for
// frame, the same quads issued straight to SDL. The time is the engine's frame; "bare_median_us" is SDL's.
void BM_RenderFrame(benchmark::State& state) {
    bench::BenchGame g(game::test::TestApp::screen(640, 1280));  // 1080 x 2160 letter-boxes to this
    g.growSnake(50);
    g.fillCreatures(20);
    g.game().setStatus(game::games::GameStatus::Pause);
    g.run(1000, 1000.0 / 60);  // the board's show and every tween have run out

    eng::sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888));
    eng::sdl::RendererPtr sdl(SDL_CreateSoftwareRenderer(surface.get()));
    eng::sdl::SdlRenderer renderer(sdl.get(), kDeviceWidth, kDeviceHeight, SNAKE_BUNDLE_DIR,
                                   SNAKE_BUNDLE_DIR "/Fonts/1.ttf");
    bench::DrawList list;
    g.app.rt->renderTo(list);
    bench::BareFrame bare(sdl.get(), kDeviceWidth, kDeviceHeight, list, SNAKE_BUNDLE_DIR);

    g.app.rt->renderTo(renderer);  // first frame: pictures and texts are made once
    const int rasterisedBefore = renderer.textRasterisations();
    bench::FrameTimes engineTimes, bareTimes;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        g.app.rt->renderTo(renderer);
        const auto engineDone = std::chrono::steady_clock::now();
        bare.draw();
        const auto bareDone = std::chrono::steady_clock::now();
        state.SetIterationTime(seconds(start, engineDone));
        engineTimes.add(seconds(start, engineDone) * 1e6);
        bareTimes.add(seconds(engineDone, bareDone) * 1e6);
    }
    state.counters["median_us"] = engineTimes.median();
    state.counters["bare_median_us"] = bareTimes.median();
    state.counters["draws"] = static_cast<double>(list.items.size());
    state.counters["quads"] = static_cast<double>(bare.quads());
    state.counters["text_rasterisations"] = renderer.textRasterisations() - rasterisedBefore;
}
BENCHMARK(BM_RenderFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
