/*
 * Gives plug-in tests a complete engine without a window, a private folder and a clock that moves
 * only when told to. A test passes a device description to the constructor, moves time with step()
 * or run(), injects touches, and reads back the drawn texts or the files under documents().
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Runtime.h"
#include "headless/HeadlessBackend.h"

// A headless runtime for the platform plug-ins, on a device the test chooses, with a documents folder
// of its own that is removed afterwards.
class PluginTest : public ::testing::Test {
protected:
    explicit PluginTest(eng::DeviceInfo device = {})
        : folder(makeFolder()), backend(std::move(device)), runtime(backend, {folder, folder / "docs", {}}) {}
    ~PluginTest() override {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    static eng::DeviceInfo device(std::string platform, float width = 640, float height = 1280) {
        eng::DeviceInfo info;
        info.platform = std::move(platform);
        info.visibleWidth = info.safeWidth = width;
        info.visibleHeight = info.safeHeight = height;
        return info;
    }

    void step(double ms = 10) {
        // The clock moves first, so that the frame already sees the new time.
        backend.advance(ms);
        runtime.frame();
    }
    void run(double ms, double frameMs = 10) {
        // The small tolerance absorbs rounding: ten steps of 0.1 add up to just under 1 and would
        // otherwise cause an eleventh frame. A partial step runs in full, so run(25) takes three
        // frames.
        for (double t = 0; t + 1e-9 < ms; t += frameMs) step(frameMs);
    }
    void tap(double x, double y) {
        runtime.touch().inject(eng::TouchPhase::Began, x, y);
        runtime.touch().inject(eng::TouchPhase::Ended, x, y);
    }
    // The texts drawn by the next render, in draw order.
    std::vector<std::string> drawnTexts() {
        runtime.render();
        std::vector<std::string> texts;
        for (const auto& call : backend.recorder().lastFrame())
            if (call.kind == "text") texts.push_back(call.detail);
        return texts;
    }
    bool drawsText(const std::string& text) {
        const auto texts = drawnTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    std::filesystem::path documents() const { return folder / "docs"; }

    // The order of declaration matters: runtime is built from folder and backend, and is destroyed
    // before them.
    std::filesystem::path folder;
    eng::headless::HeadlessBackend backend;
    eng::Runtime runtime;

private:
    static std::filesystem::path makeFolder() {
        static std::atomic<int> counter{0};
        // The process id separates test processes running side by side, the counter the tests
        // within one process.
        auto path = std::filesystem::temp_directory_path() /
                    ("plugin_tests_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(path / "docs");
        return path;
    }
};
