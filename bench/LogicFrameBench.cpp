#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchGame.h"
#include "FrameTimes.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60;
// Creatures come and go and the snake eats: after this many frames the field is filled afresh, off
// the clock, so that every measured frame sees about the population it was asked for.
constexpr int kFramesPerFill = 60;

// One frame of play ("doing": units, HUD, controls), for (creatures, body segments).
void BM_LogicFrame(benchmark::State& state) {
    const auto creatures = static_cast<int>(state.range(0));
    const auto segments = static_cast<int>(state.range(1));
    bench::BenchGame g;
    g.growSnake(segments);
    int sinceFill = kFramesPerFill;
    bench::FrameTimes times;
    for (auto _ : state) {
        if (sinceFill == kFramesPerFill) {
            g.fillCreatures(creatures);
            g.trimSnake(segments);
            sinceFill = 0;
        }
        ++sinceFill;
        g.steer();
        g.app.backend.advance(kFrameMs);
        g.app.rt->frame();  // tweens and sprite animations: the engine's share, not measured here
        const auto start = std::chrono::steady_clock::now();
        g.game().updateFrame();
        const auto stop = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(stop - start).count();
        state.SetIterationTime(seconds);
        times.add(seconds * 1e6);
    }
    state.counters["median_us"] = times.median();
    state.counters["units"] = static_cast<double>(g.units().units.size());
    state.counters["segments"] = static_cast<double>(g.snake().marks.size());
}
BENCHMARK(BM_LogicFrame)
    ->ArgNames({"creatures", "segments"})
    ->Args({10, 5})
    ->Args({100, 100})
    ->Args({1000, 1000})
    ->Args({10000, 1000})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
