#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestFolder.h"
#include "sdl/SdlHandles.h"

namespace {

// Every command a test runs ends within a minute: timeout(1) kills it past that (status 137).
const std::string kWithinDeadline = "timeout -s KILL 60 ";

int runSnake(const std::string& args) {
    // No display at all: the off-screen run must not need one.
    const std::string command = kWithinDeadline + "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '" + SNAKE_APP + "' " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Ran {
    int status = -1;
    std::string printed;  // what the command wrote to standard output
};

Ran capture(const std::string& command) {
    Ran ran;
    std::FILE* out = popen((kWithinDeadline + command).c_str(), "r");
    if (!out) return ran;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out)) ran.printed += buffer;
    const int status = pclose(out);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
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
    const Ran ran = capture(command);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.printed, "first frame presented\n");
}

// Over ssh there is no display: a window nobody could see is refused, with the way to play without
// one, before anything is written; a video driver the user names (the tests' dummy one) still opens it.
TEST(AppBinary, AWindowWithoutADisplayIsRefusedUnlessAVideoDriverIsNamed) {
    const auto dir = sdltest::testFolder() / "snake-no-display";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto quit = dir / "quit.txt";
    std::FILE* script = std::fopen(quit.c_str(), "w");
    ASSERT_NE(script, nullptr);
    std::fputs("wait 200\nquit\n", script);
    std::fclose(script);
    const std::string window = std::string("'") + SNAKE_APP + "' --data '" + (dir / "data").string() + "' --drive '" +
                               quit.string() + "' 2>&1";

    // SDL_VIDEODRIVER is removed too: one inherited from the test's surroundings would count as a
    // named driver and open the window.
    const Ran refused = capture("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " + window);
    EXPECT_EQ(refused.status, 1) << refused.printed;
    EXPECT_NE(refused.printed.find("no display"), std::string::npos) << refused.printed;
    EXPECT_NE(refused.printed.find("--headless"), std::string::npos) << refused.printed;
    // The test made the outer folder itself for the script, so only the data folder inside it
    // tells whether the game wrote.
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));

    const Ran dummy = capture("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + window);
    EXPECT_EQ(dummy.status, 0) << dummy.printed;
}

TEST(AppBinary, WrongArgumentsExitWithUsage) {
    EXPECT_EQ(runSnake("--device nonsense"), 2);
    EXPECT_EQ(runSnake("--help"), 0);
}

}  // namespace
