#include "engine/plugins/AnalyticsLog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "WriteSteps.h"

namespace {

namespace fs = std::filesystem;

class AnalyticsLogTest : public ::testing::Test {
protected:
    AnalyticsLogTest() {
        std::string pattern = (fs::temp_directory_path() / "snake-log-XXXXXX").string();
        if (::mkdtemp(pattern.data())) folder = pattern;
    }
    ~AnalyticsLogTest() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string text() const {
        std::ifstream in(folder / "analytics.jsonl");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path folder;
};

// The cut puts the newest lines in place as a save is put: synced before the rename, the folder after.
TEST_F(AnalyticsLogTest, TheCutIsPutInPlaceAsASaveIs) {
    ASSERT_FALSE(folder.empty());
    WriteSteps steps;
    eng::AnalyticsLog log(folder / "analytics.jsonl", 3, 2, "Snake Snacks");
    for (int i = 1; i <= 4; ++i) ASSERT_TRUE(log.append(R"({"n":)" + std::to_string(i) + "}"));
    EXPECT_TRUE(steps.writesOf("analytics.jsonl").empty()) << "appends go to the end of the file as they are";
    ASSERT_TRUE(log.append(R"({"n":5})"));  // 3 kept + 2 more: the cut
    EXPECT_EQ(steps.writesOf("analytics.jsonl"), std::vector<WriteSteps::Steps>{WriteSteps::kSynced});
    EXPECT_EQ(text(), "{\"n\":3}\n{\"n\":4}\n{\"n\":5}\n");
    ASSERT_TRUE(log.append(R"({"n":6})"));
    EXPECT_EQ(log.lines(), 4u);
    EXPECT_EQ(text(), "{\"n\":3}\n{\"n\":4}\n{\"n\":5}\n{\"n\":6}\n") << "appends go on in the new file";
}

// Under a file-size limit the append fails, and says so once, beginning with the app's name.
TEST_F(AnalyticsLogTest, AFailedAppendIsToldOnceInTheAppsName) {
    ASSERT_FALSE(folder.empty());
    eng::AnalyticsLog log(folder / "analytics.jsonl", 100, 10, "Snake Snacks");
    // A first line longer than what is said below: the limit stops the log, not the captured message.
    ASSERT_TRUE(log.append(R"({"n":")" + std::string(2000, '1') + "\"}"));
    rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
    rlimit limited = before;
    limited.rlim_cur = static_cast<rlim_t>(fs::file_size(folder / "analytics.jsonl"));
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    testing::internal::CaptureStderr();
    const bool first = log.append(R"({"n":2})"), second = log.append(R"({"n":3})");
    const std::string said = testing::internal::GetCapturedStderr();
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(said.rfind("Snake Snacks: analytics log ", 0), 0u) << said;
    EXPECT_NE(said.find("File too large; events are not logged from here on\n"), std::string::npos) << said;
    EXPECT_EQ(said.find("analytics log", said.find("analytics log") + 1), std::string::npos) << "told once: " << said;
}

}  // namespace
