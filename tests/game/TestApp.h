#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Runtime.h"
#include "headless/HeadlessBackend.h"

namespace game::test {

// A headless runtime over the real app bundle and a fresh, empty documents folder of its own.
class TestApp {
public:
    explicit TestApp(eng::DeviceInfo device = phone());
    ~TestApp();
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;

    // A 1:2 phone whose safe area is its visible area.
    static eng::DeviceInfo phone();
    static eng::DeviceInfo screen(float width, float height, std::string platform = "desktop",
                                  std::string language = "EN");

    // Moves the virtual clock and runs one frame.
    void advance(double ms);
    // Runs frames of `stepMs` until `ms` have passed.
    void run(double ms, double stepMs = 10);
    double now() { return backend.nowMs(); }

    // Creates and registers every shared service, as the end of the logo does.
    void createServices();
    // Registers the services up to sound (layout, sprites, texts, save data, sound), without
    // analytics and advertising, for widgets that need no more.
    void createCoreServices();
    // Registers one service under its key, for tests that need only the first few.
    template <class T, class... Args>
    T& add(const std::string& key, Args&&... args) {
        return rt->registry().set(key, std::make_unique<T>(std::forward<Args>(args)...));
    }

    // Save files of the documents folder.
    void writeDocument(const std::string& name, const std::string& text) const;
    std::string readDocument(const std::string& name) const;
    bool hasDocument(const std::string& name) const;

    std::filesystem::path documents;
    eng::headless::HeadlessBackend backend;
    std::unique_ptr<eng::Runtime> rt;
};

}  // namespace game::test
