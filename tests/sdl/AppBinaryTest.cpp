#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "sdl/SdlHandles.h"

namespace {

int runSnake(const std::string& args) {
    // No display at all: the off-screen run must not need one.
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '") + SNAKE_APP + "' " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AppBinary, ScreenshotRunsOffScreenAndWritesTheDeviceScreen) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "snake-shot";
    std::filesystem::remove_all(dir);
    const auto file = dir / "square.png";
    ASSERT_EQ(runSnake("--device square --data '" + dir.string() + "' --screenshot '" + file.string() + "' --after 200"),
              0);
    eng::sdl::SurfacePtr shot(IMG_Load(file.string().c_str()));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->w, 1000);
    EXPECT_EQ(shot->h, 1000);
}

TEST(AppBinary, WrongArgumentsExitWithUsage) {
    EXPECT_EQ(runSnake("--device nonsense"), 2);
    EXPECT_EQ(runSnake("--help"), 0);
}

}  // namespace
