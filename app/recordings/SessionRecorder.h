#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/Data/UserManager.h"
#include "Key.h"
#include "engine/Events.h"
#include "engine/Gamepad.h"
#include "engine/TouchEvent.h"
#include "engine/plugins/SystemDescription.h"

// Writes a windowed run as it plays, as a script the headless runner can play again: a header of
// comments holding the game options to replay it and the save files the run started from, then
// every frame's duration on the stepped clock and every touch, key, controller and system event between
// frames,
// in the order they reached the game. The file is flushed at least once a second of real time, so a
// crash loses at most the last second.
class SessionRecorder {
public:
    // Opens (truncates) the file; check `isOpen`.
    explicit SessionRecorder(const std::filesystem::path& file);
    bool isOpen() const { return fd_ >= 0; }
    // Writes out what is still buffered, as the file stream would on its own.
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // `replayArgs` are the options that make a headless run match this one (seed, device, ...);
    // `summary` lines are written as they stand for whoever reads the file; `system` is the system the
    // run's analytics describe, which its replay describes too.
    void writeHeader(const std::vector<std::string>& summary, const std::vector<std::string>& replayArgs,
                     const std::filesystem::path& documents,
                     const std::optional<eng::SystemDescription>& system = std::nullopt);

    void frame(std::int64_t ticks);
    void touch(eng::TouchPhase phase, double x, double y);
    void touchCancelled();  // where the touch last was
    void system(eng::SystemEvent event);
    void key(game::Key key, bool pressed);
    // A game controller's new state (none: unplugged), written as what changed since its last one: its
    // buttons one line each, then the stick.
    void pad(int pad, const std::optional<eng::GamepadState>& state);
    // "# mark N": a moment the tester points at. Returns N.
    int mark();
    // Writes out what is buffered once a second has passed since the last time.
    void flushIfDue();
    // Writes out what is buffered; false once any write has failed (full disk, I/O error).
    bool flush();
    // Why the recording is cut short, once a write has failed: the run goes on, but the recording is
    // no longer the whole session.
    const std::optional<std::string>& failure() const { return failure_; }

    // The files of the documents folder a replay starts from.
    static constexpr std::array<const char*, 4> kSaveFiles{game::UserManager::optionFile, game::UserManager::versionFile,
                                                           game::UserManager::gameFile, game::UserManager::mapFile};
    // The names the header's lines start with, for the reader.
    static constexpr const char* kArgsPrefix = "# args ";
    static constexpr const char* kFilePrefix = "# file ";
    static constexpr const char* kSystemPrefix = "# system ";

private:
    std::filesystem::path file_;
    int fd_ = -1;
    std::optional<std::string> failure_;
    // Whole lines wait here until a flush: the file only ever ends after a complete line, so a crash
    // leaves a recording that still replays.
    std::ostringstream pending_;
    double lastX_ = 0, lastY_ = 0;
    std::map<int, eng::GamepadState> pads_;
    int marks_ = 0;
    std::chrono::steady_clock::time_point lastFlush_;
};
