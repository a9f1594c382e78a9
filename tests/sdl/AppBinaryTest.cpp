#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestFolder.h"
#include "sdl/SdlHandles.h"

namespace {

int runSnake(const std::string& args) {
    // No display at all: the off-screen run must not need one.
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '") + SNAKE_APP + "' " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AppBinary, ScreenshotRunsOffScreenAndWritesTheDeviceScreen) {
    const auto dir = sdltest::testFolder() / "snake-shot";
    std::filesystem::remove_all(dir);
    const auto file = dir / "square.png";
    ASSERT_EQ(runSnake("--device square --data '" + dir.string() + "' --screenshot '" + file.string() + "' --after 200"),
              0);
    eng::sdl::SurfacePtr shot(IMG_Load(file.string().c_str()));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->w, 1000);
    EXPECT_EQ(shot->h, 1000);
}

TEST(AppBinary, FramesRunsOffScreenAndSaysWhenTheFirstFrameIsShown) {
    const auto dir = sdltest::testFolder() / "snake-frames";
    std::filesystem::remove_all(dir);
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY '") + SNAKE_APP + "' --frames 3 --data '" +
                                dir.string() + "' 2>/dev/null";
    std::FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string printed;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out)) printed += buffer;
    const int status = pclose(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(printed, "first frame presented\n");
}

TEST(AppBinary, WrongArgumentsExitWithUsage) {
    EXPECT_EQ(runSnake("--device nonsense"), 2);
    EXPECT_EQ(runSnake("--help"), 0);
}

}  // namespace
