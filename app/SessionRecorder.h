#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Key.h"
#include "engine/Events.h"
#include "engine/TouchEvent.h"

// Writes a windowed run as it plays, as a script the headless runner can play again: a header of
// comments holding the command line to replay it and the save files the run started from, then
// every frame's duration on the stepped clock and every touch, key and system event between frames,
// in the order they reached the game. The file is flushed at least once a second of real time, so a
// crash loses at most the last second.
class SessionRecorder {
public:
    // Opens (truncates) the file; check `isOpen`.
    explicit SessionRecorder(const std::filesystem::path& file);
    bool isOpen() const { return static_cast<bool>(out_); }

    // `replayArgs` are the options that make a headless run match this one (seed, device, ...);
    // `summary` lines are written as they stand for whoever reads the file.
    void writeHeader(const std::vector<std::string>& summary, const std::vector<std::string>& replayArgs,
                     const std::filesystem::path& documents);

    void frame(std::int64_t ticks);
    void touch(eng::TouchPhase phase, double x, double y);
    void touchCancelled();  // where the touch last was
    void system(eng::SystemEvent event);
    void key(game::Key key, bool pressed);
    // "# mark N": a moment the tester points at. Returns N.
    int mark();
    // Writes out what is buffered once a second has passed since the last time.
    void flushIfDue();
    void flush();

    // The names the header's lines start with, for the reader.
    static constexpr const char* kArgsPrefix = "# args ";
    static constexpr const char* kFilePrefix = "# file ";

private:
    std::ofstream out_;
    double lastX_ = 0, lastY_ = 0;
    int marks_ = 0;
    std::chrono::steady_clock::time_point lastFlush_;
};
