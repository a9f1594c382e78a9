#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Scenes/Logo.h"
#include "engine/Runtime.h"
#include "sdl/SdlBackend.h"

namespace {

// The documents folder: the one named by SNAKE_BENCH_DOCUMENTS (kept, so that later runs start like a
// returning player's, from save files written before), or a fresh one (a first start, which also
// writes the four save files).
std::filesystem::path givenDocuments() {
    const char* given = std::getenv("SNAKE_BENCH_DOCUMENTS");
    return given ? std::filesystem::path(given) : std::filesystem::path();
}

std::filesystem::path freshDocuments() {
    std::string pattern = (std::filesystem::temp_directory_path() / "snake-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return std::filesystem::temp_directory_path();
    return pattern;
}

// The end of the logo: the ten shared services made and registered, every sheet, sound and the font
// loaded through the SDL backend (off-screen, SDL's dummy sound driver). `./run bench` runs this alone
// in a fresh process, so its one iteration is the cold start a player waits for.
void BM_ServicesStart(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::filesystem::path given = givenDocuments();
    const std::filesystem::path documents = given.empty() ? freshDocuments() : given;
    for (auto _ : state) {
        eng::sdl::SdlBackend::Options screen;
        screen.offscreen = true;
        screen.audio = true;
        screen.bundleDir = SNAKE_BUNDLE_DIR;
        eng::sdl::SdlBackend backend(screen);
        eng::Runtime runtime(backend, {SNAKE_BUNDLE_DIR, documents, {}});
        const auto start = std::chrono::steady_clock::now();
        game::Logo::initDataManager();
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    if (given.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(documents, ignored);
    }
}
BENCHMARK(BM_ServicesStart)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
