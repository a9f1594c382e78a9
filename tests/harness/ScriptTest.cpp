/*
 * Checks the small text language that drives scripted runs. parseScript turns a whole text into
 * either a list of commands or a single ScriptError, never both, and the tests look at one side or
 * the other. The kind of a command tells which of its fields carry meaning, such as ms, count, key
 * or pad. Refused lines are checked by line number and reason, and the names of keys and buttons
 * are checked in both directions.
 */
#include "harness/Script.h"

#include <gtest/gtest.h>

namespace {

using Kind = harness::ScriptCommand::Kind;

// Returns the commands of a script expected to be valid. On an error it records a failure and
// returns an empty list, so callers assert the size before they index. FAIL cannot be used here
// because it returns without a value.
std::vector<harness::ScriptCommand> parseOk(std::string_view text) {
    auto parsed = harness::parseScript(text);
    if (auto* error = std::get_if<harness::ScriptError>(&parsed)) {
        ADD_FAILURE() << error->message();
        return {};
    }
    return std::get<std::vector<harness::ScriptCommand>>(parsed);
}

TEST(Script, ReadsEveryCommandWithItsLine) {
    const auto commands = parseOk(
        "# a whole game\n"
        "wait 3700\n"
        "frames 3   # trailing comment\n"
        "\n"
        "frame 100\r\n"
        "touch began 10.5 -20\n"
        "tap 320 600\n"
        "system suspend\n"
        "ad close\n"
        "dump -\n"
        "screenshot home.png\n"
        "quit");
    ASSERT_EQ(commands.size(), 10u);
    EXPECT_EQ(commands[0].kind, Kind::Wait);
    EXPECT_EQ(commands[0].ms, 3700);
    EXPECT_EQ(commands[0].line, 2);
    EXPECT_EQ(commands[1].kind, Kind::Frames);
    EXPECT_EQ(commands[1].count, 3);
    EXPECT_EQ(commands[2].kind, Kind::Frame);
    EXPECT_EQ(commands[2].ms, 100);
    EXPECT_EQ(commands[2].line, 5);
    EXPECT_EQ(commands[3].kind, Kind::Touch);
    EXPECT_EQ(commands[3].phase, eng::TouchPhase::Began);
    EXPECT_DOUBLE_EQ(commands[3].x, 10.5);
    EXPECT_DOUBLE_EQ(commands[3].y, -20);
    EXPECT_EQ(commands[4].kind, Kind::Tap);
    EXPECT_EQ(commands[5].kind, Kind::System);
    EXPECT_EQ(commands[5].event, eng::SystemEvent::Suspend);
    EXPECT_EQ(commands[6].kind, Kind::AdClose);
    EXPECT_EQ(commands[7].kind, Kind::Dump);
    EXPECT_EQ(commands[7].path, "-");
    EXPECT_EQ(commands[8].kind, Kind::Screenshot);
    EXPECT_EQ(commands[9].kind, Kind::Quit);
}

TEST(Script, EmptyScriptIsValid) { EXPECT_TRUE(parseOk("\n# nothing\n\n").empty()); }

TEST(Script, MalformedLinesAreRefusedWithTheirNumber) {
    struct Case {
        const char* text;
        int line;
        const char* reasonPart;
    };
    // Several cases sit on either side of a boundary. 1e999 is too large for a double and is no
    // duration at all, while 1e308 is a number but too long. 9223372036854775807 is the largest
    // 64-bit signed integer and fails as too many frames, while the longer number after it cannot
    // be read as a count.
    const Case cases[] = {
        {"wait 10\nwiat 10\n", 2, "unknown command 'wiat'"},
        {"wait -5", 1, "not a duration"},
        {"wait ten", 1, "not a duration"},
        {"wait 1e999", 1, "not a duration"},
        {"wait", 1, "takes 1 argument"},
        {"frames 2.5", 1, "not a frame count"},
        {"frames -1", 1, "not a frame count"},
        {"touch pressed 1 2", 1, "unknown touch phase"},
        {"touch began 1", 1, "takes 3 arguments"},
        {"tap 1 nan", 1, "not a coordinate"},
        {"system reboot", 1, "unknown system event"},
        {"ad open", 1, "close"},
        {"dump", 1, "takes 1 argument"},
        {"quit now", 1, "takes 0 arguments"},
        {"\n\n\nframe 16 17", 4, "takes 1 argument"},
        // Beyond the limits a run would never end, or its clock would overflow.
        {"wait 10\nwait 1.6e17\n", 2, "'wait 1.6e17' is longer than a day"},
        {"wait 1e12", 1, "longer than a day"},
        {"frame 1e308", 1, "'frame 1e308' is longer than a day"},
        {"frames 9223372036854775807", 1, "more than a day of frames"},
        {"frames 99999999999999999999", 1, "not a frame count"},
    };
    for (const auto& c : cases) {
        auto parsed = harness::parseScript(c.text);
        auto* error = std::get_if<harness::ScriptError>(&parsed);
        ASSERT_NE(error, nullptr) << c.text;
        EXPECT_EQ(error->line, c.line) << c.text;
        EXPECT_NE(error->reason.find(c.reasonPart), std::string::npos) << c.text << " -> " << error->reason;
        // rfind with position 0 can match only at the start, so this tests the prefix of the
        // message.
        EXPECT_EQ(error->message().rfind("script line " + std::to_string(c.line) + ": ", 0), 0u);
    }
}

TEST(Script, TheLimitsThemselvesAreAllowed) {
    // A day is 24 * 60 * 60 * 1000 = 86400000 ms, and 5184000 frames are a day at 60 per second.
    // The limit holds for each line alone, since these three together are longer than a day.
    const auto commands = parseOk("wait 86400000\nframe 86400000\nframes 5184000\n");
    ASSERT_EQ(commands.size(), 3u);
}

TEST(Script, AnErrorNamesTheFileAndShowsControlBytesOfTheScript) {
    auto parsed = harness::parseScript("wait 1\n\x1b[2Jbeep\x07\n");
    auto* error = std::get_if<harness::ScriptError>(&parsed);
    ASSERT_NE(error, nullptr);
    // The name passed in replaces the word script. Escape and bell come out as readable text, so
    // printing the message cannot send control codes to a terminal.
    EXPECT_EQ(error->message("moves.txt"), "moves.txt line 2: unknown command '\\x1B[2Jbeep\\x07'");
}

}  // namespace

namespace {

TEST(Script, KeysGoDownAndUpByTheirGameNames) {
    const auto commands = parseOk("key right down\nkey pause up\nkey enter down\nkey n up\n");
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].kind, Kind::Key);
    EXPECT_EQ(commands[0].key, game::Key::Right);
    EXPECT_TRUE(commands[0].pressed);
    EXPECT_EQ(commands[1].key, game::Key::Pause);
    EXPECT_FALSE(commands[1].pressed);
    EXPECT_EQ(commands[2].key, game::Key::Enter);
    EXPECT_EQ(commands[3].key, game::Key::N);
    // Turning a key into its name and back must give the same key. The list is written by hand, so
    // a new key has to be added here to be covered.
    for (auto key : {game::Key::Right, game::Key::Down, game::Key::Left, game::Key::Up, game::Key::Pause,
                     game::Key::Enter, game::Key::Space, game::Key::Y, game::Key::N}) {
        EXPECT_EQ(harness::keyFromName(harness::keyName(key)), key);
    }
}

TEST(Script, MalformedKeysAreRefused) {
    // An unknown key, a missing action, an unknown action, and a capital letter: names must match
    // in case.
    for (const char* line : {"key F9 down", "key right", "key right pressed", "key Right down"}) {
        EXPECT_TRUE(std::holds_alternative<harness::ScriptError>(harness::parseScript(line))) << line;
    }
}

}  // namespace

namespace {

TEST(Script, ControllerLinesPressButtonsTiltTheStickAndUnplug) {
    using Change = harness::ScriptCommand::PadChange;
    // 2147483647 is the largest controller number accepted; the next one up is refused in the test
    // below.
    const auto commands = parseOk("pad 0 a down\npad 3 start up\npad 0 stick -0.5 1\npad 2147483647 gone\n");
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].kind, Kind::Pad);
    EXPECT_EQ(commands[0].padChange, Change::Button);
    EXPECT_EQ(commands[0].padButton, eng::GamepadState::A);
    EXPECT_TRUE(commands[0].pressed);
    EXPECT_EQ(commands[1].pad, 3);
    EXPECT_EQ(commands[1].padButton, eng::GamepadState::Start);
    EXPECT_FALSE(commands[1].pressed);
    EXPECT_EQ(commands[2].padChange, Change::Stick);
    EXPECT_EQ(commands[2].x, -0.5);
    EXPECT_EQ(commands[2].y, 1);
    EXPECT_EQ(commands[3].padChange, Change::Gone);
    EXPECT_EQ(commands[3].pad, 2147483647);
    // A button goes down and up again on a state that keeps the others and the stick.
    eng::GamepadState state{eng::GamepadState::Left, 0.25, 0};
    state = harness::padAfter(commands[0], state);
    // Buttons are bits in one value, so pressing A adds its bit to Left and leaves the stick at
    // 0.25.
    EXPECT_EQ(state, (eng::GamepadState{eng::GamepadState::Left | eng::GamepadState::A, 0.25, 0}));
    state = harness::padAfter(commands[2], state);
    // A stick line replaces both axes together and leaves the held buttons alone.
    EXPECT_EQ(state, (eng::GamepadState{eng::GamepadState::Left | eng::GamepadState::A, -0.5, 1}));
    for (const auto button : harness::kPadButtons) {
        EXPECT_EQ(harness::padButtonFromName(harness::padButtonName(button)), button);
    }
}

TEST(Script, MalformedControllerLinesAreRefused) {
    // The values just past the limits are here: controller -1 and 2147483648, and a stick at 1.01
    // where 1 is still allowed. The rest have unknown names, wrong case, or too few or too many
    // words.
    for (const char* line : {"pad", "pad 0", "pad -1 a down", "pad 2147483648 a down", "pad x a down", "pad 0 x down",
                             "pad 0 a", "pad 0 a pressed", "pad 0 A down", "pad 0 stick 0", "pad 0 stick 1.01 0",
                             "pad 0 stick 0 nan", "pad 0 stick 0 0 0", "pad 0 gone now"}) {
        EXPECT_TRUE(std::holds_alternative<harness::ScriptError>(harness::parseScript(line))) << line;
    }
}

}  // namespace
