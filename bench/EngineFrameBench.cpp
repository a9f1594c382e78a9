/*
 * Times the engine's frame and render together on a headless backend whose clock is advanced by
 * hand, so tweens and sprites see even 60 fps steps however fast the loop runs. The scene is built
 * once, outside the timed loop.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/Runtime.h"
#include "headless/HeadlessBackend.h"

namespace {

// A busy game screen: a few hundred objects, a hundred running tweens and fifty playing sprites.
void BM_EngineFrameAndRender(benchmark::State& state) {
    eng::headless::HeadlessBackend backend;
    const auto dir = std::filesystem::temp_directory_path();
    eng::Runtime runtime(backend, {dir, dir, {}});
    auto sheet = std::make_shared<eng::ImageSheet>(eng::Texture{1, 256, 256, "sheet"}, 32, 32, 64,
                                                   std::vector<eng::SpriteSequence>{{"run", {1, 2, 3, 4}, 400, 0}});
    eng::Group& field = runtime.newGroup(nullptr);
    // Twenty rectangles to a row, 32 apart: number 45 lands at x 160, y 64.
    for (int i = 0; i < 300; ++i) runtime.newRect(&field, float(i % 20) * 32, float(i / 20) * 32, 30, 30);
    for (int i = 0; i < 50; ++i) runtime.newSprite(&field, sheet, float(i) * 10, 100).play();
    for (auto _ : state) {
        // A tween lasts 500 ms, about 30 frames, so the set is topped up to 100 here, inside the
        // measured time.
        if (runtime.tweens().size() < 100) {
            for (auto& child : field.children()) {
                if (runtime.tweens().size() >= 100) break;
                runtime.tweens().to(*child, {.alpha = 0.5f}, {.time = 500});
            }
        }
        backend.advance(1000.0 / 60);
        runtime.frame();
        runtime.render();
        benchmark::DoNotOptimize(backend.recorder().lastFrame().size());
    }
}
BENCHMARK(BM_EngineFrameAndRender);

}  // namespace
