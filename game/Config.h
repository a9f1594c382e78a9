#pragma once

// The game's start-up settings, read by the app before any scene runs. The app's name, package id and
// build number are build settings (CMake cache variables) handed in as compile definitions; the
// fallbacks only serve code built outside the project's CMake.

#ifndef SNAKE_APP_VERSION
#define SNAKE_APP_VERSION "1.0.1"
#endif
#ifndef SNAKE_DISPLAY_NAME
#define SNAKE_DISPLAY_NAME "Snake Snacks"
#endif
#ifndef SNAKE_PACKAGE_ID
#define SNAKE_PACKAGE_ID "com.snakesnacks.game"
#endif
#ifndef SNAKE_BUILD_NUMBER
#define SNAKE_BUILD_NUMBER "1"
#endif

namespace game {

enum class Scaling { Letterbox };  // the whole canvas visible, the screen extending past its longer side

struct Config {
    static constexpr int kCanvasWidth = 640;
    static constexpr int kCanvasHeight = 640;
    static constexpr Scaling kScaling = Scaling::Letterbox;
    static constexpr int kFramesPerSecond = 60;
    // Uncaught errors go to the analytics service and the log, never to a pop-up.
    static constexpr bool kShowRuntimeErrors = false;
    static constexpr const char* kAppVersion = SNAKE_APP_VERSION;
    static constexpr const char* kDisplayName = SNAKE_DISPLAY_NAME;
    static constexpr const char* kPackageId = SNAKE_PACKAGE_ID;
    static constexpr const char* kBuildNumber = SNAKE_BUILD_NUMBER;
    static constexpr const char* kBuildMode = "release";
};

}  // namespace game
