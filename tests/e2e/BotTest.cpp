/*
 * Runs the game headless under its bot and checks the exit status, the JSON summary and the saved
 * files, then that a script given beside the bot is refused.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "HarnessRun.h"

namespace {

using nlohmann::json;

TEST(Bot, PlaysSeveralGamesAndPrintsOneSummaryLine) {
    // A new folder, so the save compared below holds this run's results alone.
    e2e::TempFolder data;
    const auto run = e2e::runSnake({"--headless", "--bot", "5", "--seed", "4", "--data", data.path().string()});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // The first newline must also be the last character, so a second line fails.
    ASSERT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line: " << run.out;
    const json summary = json::parse(run.out);
    EXPECT_EQ(summary["frames"], 5 * 60 * 60) << "five minutes of 60 fps frames";
    EXPECT_GE(summary["games"].get<int>(), 3);
    EXPECT_GT(summary["scoreTotal"].get<int>(), 0);
    EXPECT_GE(summary["scoreTotal"].get<int>(), summary["best"].get<int>());
    EXPECT_GE(summary["coins"].get<int>(), 0);
    // Five minutes of play must take under one minute, so the run can't be waiting on a real-time
    // clock.
    EXPECT_LT(summary["wallMs"].get<double>(), 60000);
    // What the bot did went through the game: the save file holds its best score and coins.
    const json games = json::parse(e2e::readFile(data / "gamefile.json"));
    EXPECT_EQ(games["best"], summary["best"]);
    EXPECT_EQ(games["coin"], summary["coins"]);
    EXPECT_EQ(json::parse(e2e::readFile(data / "optionfile.json")).contains("consent"), true);
}

TEST(Bot, RefusesAScriptBesideIt) {
    const auto run = e2e::runSnake({"--headless", "--bot", "1", "--script", "-"});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.err.find("--bot and --script"), std::string::npos) << run.err;
}

}  // namespace
