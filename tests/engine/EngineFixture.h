#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/Runtime.h"
#include "headless/HeadlessBackend.h"

// A folder of its own for one test, removed afterwards.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("engine_tests_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A runtime on the headless backend, with a bundle folder and a documents folder of its own.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() : runtime(backend, {bundle.path(), documents.path() / "docs", {}}) {}

    // Moves the virtual clock on by `ms` and runs one frame.
    void step(double ms) {
        backend.advance(ms);
        runtime.frame();
    }
    // Runs frames of `frameMs` until `ms` have passed.
    void run(double ms, double frameMs = 10) {
        for (double t = 0; t < ms; t += frameMs) step(frameMs);
    }
    const std::vector<eng::headless::DrawCall>& draw() {
        runtime.render();
        return backend.recorder().lastFrame();
    }

    TempDir bundle, documents;
    eng::headless::HeadlessBackend backend;
    eng::Runtime runtime;
    eng::Group& stage = runtime.stage();
    eng::TweenManager& tweens = runtime.tweens();
};

// Writes a minimal PNG header (signature and IHDR) of the given size: all the recording renderer reads.
void writePngHeader(const std::filesystem::path& path, int width, int height);
