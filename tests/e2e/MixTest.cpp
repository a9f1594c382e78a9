#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "HarnessRun.h"

namespace {

using nlohmann::json;

// The loudest sample of a 16-bit PCM WAV file, dB of full scale.
double peakDbfs(const std::string& wav) {
    const auto at = wav.find("data");
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos) return 0;
    int peak = 0;
    for (std::size_t i = at + 8; i + 1 < wav.size(); i += 2) {
        std::int16_t v = 0;
        std::memcpy(&v, wav.data() + i, 2);
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    return peak > 0 ? 20 * std::log10(peak / 32767.0) : -200;
}

// A bot's games, their bites, deaths and jingles heaping effects on each other: the mix stays under
// -1 dB of full scale, and the same run gives the same file.
TEST(Mix, ABotGameMixedAsHeardNeverPassesMinusOneDecibel) {
    e2e::TempFolder folder;
    const auto mixOnce = [&](const std::string& name) {
        const auto run = e2e::runSnake({"--headless", "--bot", "2.5", "--seed", "7", "--data", (folder / name).string(),
                                        "--mix", (folder / (name + ".wav")).string()});
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        std::istringstream lines(run.out);
        std::string line, last;
        while (std::getline(lines, line)) last = line;
        return json::parse(last, nullptr, false);
    };
    const json first = mixOnce("a");
    ASSERT_TRUE(first.contains("peakDbfs")) << first;
    EXPECT_GT(first["starts"].get<int>(), 100);
    const std::string wav = e2e::readFile(folder / "a.wav");
    const double peak = peakDbfs(wav);
    EXPECT_LE(peak, -1.0);
    EXPECT_GT(peak, -6.0) << "the effects are still heard at their level";
    EXPECT_NEAR(first["peakDbfs"].get<double>(), peak, 0.01);
    EXPECT_GE(wav.size(), 44 + 4 * std::size_t{44100} * 150) << "the whole 150 s of play";
    mixOnce("b");
    EXPECT_TRUE(wav == e2e::readFile(folder / "b.wav")) << "the same run mixes to the same file";
}

TEST(Mix, NeedsAHeadlessRun) {
    const auto run = e2e::runSnake({"--mix", "out.wav"});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.err.find("--mix needs --headless"), std::string::npos) << run.err;
}

}  // namespace
