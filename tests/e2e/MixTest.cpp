#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include <sys/resource.h>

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

// The mix is written beside its place and renamed over it: a write that fails (here a file-size limit
// well below the mix) leaves the old mix as it was and no temporary file behind.
TEST(Mix, AMixThatCannotBeWrittenLeavesTheOldOne) {
    e2e::TempFolder folder;
    const auto mix = folder / "old.wav";
    e2e::writeFile(mix, "the old mix\n");
    // Into a game: its first effects come some 5 s in, and the mix holds everything up to them (1 MB).
    e2e::writeFile(folder / "script.txt", e2e::toHomeWithConsent() + e2e::startGame() + "wait 1000\n");
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 64 * 1024;  // the saves and the analytics log fit, the mix does not
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto run = e2e::runSnake({"--headless", "--script", (folder / "script.txt").string(), "--data",
                                    (folder / "data").string(), "--mix", mix.string()});
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("cannot write the mix: cannot write " + mix.string() + ": File too large"), std::string::npos)
        << run.err;
    EXPECT_TRUE(e2e::readFile(mix) == "the old mix\n") << "the old mix is gone";
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    // Without the limit the new mix takes the old one's place.
    const auto again = e2e::runSnake({"--headless", "--script", (folder / "script.txt").string(), "--data",
                                      (folder / "data").string(), "--mix", mix.string()});
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_EQ(e2e::readFile(mix).substr(0, 4), "RIFF");
}

// A run longer than a WAV file can hold is refused before it starts, with the reason.
TEST(Mix, ARunLongerThanAMixHoldsIsRefusedBeforeItStarts) {
    e2e::TempFolder folder;
    e2e::writeFile(folder / "day.txt", "wait 86400000\n");
    const std::vector<std::vector<std::string>> runs{
        {"--bot", "361"},
        {"--script", (folder / "day.txt").string()},
    };
    for (const auto& args : runs) {
        std::vector<std::string> all{"--headless", "--data", (folder / "data").string(), "--mix",
                                     (folder / "long.wav").string()};
        all.insert(all.end(), args.begin(), args.end());
        const auto run = e2e::runSnake(all);
        EXPECT_EQ(run.exitStatus, 2) << args[0];
        EXPECT_NE(run.err.find("minutes, longer than a mix holds (6 hours, so that its WAV file stays under 4 GiB)"),
                  std::string::npos)
            << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder / "data")) << "nothing started";
        EXPECT_FALSE(std::filesystem::exists(folder / "long.wav"));
    }
}

TEST(Mix, NeedsAHeadlessRun) {
    const auto run = e2e::runSnake({"--mix", "out.wav"});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.err.find("--mix needs --headless"), std::string::npos) << run.err;
}

}  // namespace
