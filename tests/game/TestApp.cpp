/*
 * Builds and tears down the headless app that the tests run in, and gives them control over its
 * clock, services and save files. Each instance gets a temporary documents folder, so tests do not
 * see each other's saves.
 */
#include "TestApp.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Classes/Data/Services.h"
#include "Scenes/Logo.h"

namespace game::test {

namespace {

// mkdtemp() writes the unique name over the X characters in place, so it needs a writable buffer.
std::filesystem::path makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "snake-docs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary documents folder");
    }
    return pattern;
}

}  // namespace

TestApp::TestApp(eng::DeviceInfo device) : documents(makeTempDir()), backend(std::move(device)) {
    rt = std::make_unique<eng::Runtime>(backend, eng::RuntimeConfig{SNAKE_BUNDLE_DIR, documents, {}});
}

// The runtime goes first, so nothing it does on shutdown meets a deleted folder. The error_code
// overload keeps a failed removal from throwing out of the destructor.
TestApp::~TestApp() {
    rt.reset();
    std::error_code ignored;
    std::filesystem::remove_all(documents, ignored);
}

eng::DeviceInfo TestApp::phone() {
    return screen(640, 1280);
}

eng::DeviceInfo TestApp::screen(float width, float height, std::string platform, std::string language) {
    eng::DeviceInfo info;
    info.platform = std::move(platform);
    info.language = std::move(language);
    info.visibleWidth = info.safeWidth = width;
    info.visibleHeight = info.safeHeight = height;
    return info;
}

void TestApp::advance(double ms) {
    backend.advance(ms);
    rt->frame();
}

// Runs whole steps, so run(25) with steps of 10 moves the clock by 30. The tolerance absorbs
// rounding: ten steps of 0.1 add up to slightly less than 1 and would otherwise cause an eleventh
// frame. stepMs must be positive, or the loop does not end.
void TestApp::run(double ms, double stepMs) {
    for (double done = 0; done + 1e-9 < ms; done += stepMs) {
        advance(stepMs);
    }
}

void TestApp::createServices() {
    Logo::initDataManager();
}

// The order matters: the sound manager takes the saved sound option when it is created, so the
// user manager comes before it.
void TestApp::createCoreServices() {
    add<MetaManager>("metaManager");
    add<SpriteManager>("spriteManager");
    add<PropertyManager>("propertyManager");
    add<UserManager>("userManager");
    add<SoundManager>("soundManager");
}

void TestApp::writeDocument(const std::string& name, const std::string& text) const {
    std::ofstream(documents / name, std::ios::binary) << text;
}

// A missing file reads as an empty string, just like an empty one; hasDocument() tells them apart.
std::string TestApp::readDocument(const std::string& name) const {
    std::ifstream in(documents / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool TestApp::hasDocument(const std::string& name) const {
    return std::filesystem::exists(documents / name);
}

}  // namespace game::test
