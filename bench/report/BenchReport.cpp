// Runs every benchmark of the game, each in the process it needs, and prints one table of figures
// beside their budgets; the same table goes to a JSON file. Exits with 1 when a budget is missed.
//   bench_report BUILD_DIR OUT_JSON [WEB_FIGURES_JSON]
// The browser's figures are measured in headless Chromium (bench/web/webBench.mjs), which writes them
// as rows { figure, value (null: not measured), bound "atMost" | "atLeast", budget, unit }.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BudgetTable.h"
#include "ProcessRun.h"

namespace {

using bench::BudgetTable;
using bench::ProcessRun;
using Bound = BudgetTable::Bound;

constexpr int kStartRuns = 5;  // start-up figures are the lowest of this many fresh processes
constexpr int kFrameRepetitions = 5;  // frame benchmarks run this often; the least disturbed run counts

// A new, empty documents folder; in memory (tmpfs) when asked and the machine has one.
std::filesystem::path freshFolder(bool inMemory = false) {
    std::error_code error;
    const std::filesystem::path parent = inMemory && std::filesystem::is_directory("/dev/shm", error)
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
    std::string pattern = (parent / "snake-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// The least disturbed of several runs: other processes on the machine only ever add time.
std::optional<double> lowest(const std::vector<double>& values) {
    if (values.empty()) return std::nullopt;
    return *std::min_element(values.begin(), values.end());
}

// Google Benchmark's JSON report: the runs of each benchmark (one per repetition), by name.
using Results = std::map<std::string, std::vector<nlohmann::json>>;

Results benchmarks(const ProcessRun& run) {
    Results byName;
    if (run.exitStatus != 0) {
        std::cerr << "bench: the benchmarks failed (status " << run.exitStatus << ")\n";
        return byName;
    }
    // The spread of a counter that is 0 in every repetition comes out as NaN, which is no JSON.
    const std::string text = std::regex_replace(run.output, std::regex(R"(: -?(nan|NaN|inf|Infinity)\b)"), ": null");
    const auto report = nlohmann::json::parse(text, nullptr, false);
    if (report.is_discarded() || !report.contains("benchmarks")) {
        std::cerr << "bench: the benchmarks printed no report\n";
        return byName;
    }
    for (const auto& b : report["benchmarks"]) {
        if (b.value("run_type", "iteration") == "iteration") byName[b.value("name", "")].push_back(b);
    }
    return byName;
}

// The time of a benchmark in the unit it reports: its mean, the lowest over the repetitions.
std::optional<double> timeOf(const Results& results, const std::string& name) {
    auto it = results.find(name);
    if (it == results.end() || it->second.empty()) return std::nullopt;
    double best = it->second.front().value("real_time", 0.0);
    for (const auto& run : it->second) best = std::min(best, run.value("real_time", 0.0));
    return best;
}

// A counter of a benchmark, the lowest over the repetitions: other processes on the machine only ever
// add time, so the least disturbed repetition is the one that tells what the game costs.
// With `highest`, the highest instead: for counts that must hold in every run.
std::optional<double> counterOf(const Results& results, const std::string& name, const std::string& counter,
                                bool highest = false) {
    auto it = results.find(name);
    if (it == results.end()) return std::nullopt;
    std::optional<double> best;
    for (const auto& run : it->second) {
        if (!run.contains(counter)) continue;
        const double value = run[counter].get<double>();
        best = !best ? value : highest ? std::max(*best, value) : std::min(*best, value);
    }
    return best;
}

void addOrMiss(BudgetTable& table, const std::string& figure, std::optional<double> value, Bound bound,
               double budget, const std::string& unit) {
    if (value) {
        table.add(figure, *value, bound, budget, unit);
    } else {
        table.missing(figure, bound, budget, unit);
    }
}

struct BotRun {
    std::optional<double> timesRealTime;
    std::optional<double> peakMb;
};

BotRun runBot(const std::filesystem::path& snake, int minutes) {
    // The save files go to memory: every save is forced to the disk, and on this machine's disk those
    // waits, not the game, would set the pace (a 10 minute run saves about 80 times).
    const std::filesystem::path data = freshFolder(true);
    const ProcessRun run = ProcessRun::run(
        {snake.string(), "--headless", "--bot", std::to_string(minutes), "--seed", "7", "--data", data.string()});
    std::filesystem::remove_all(data);
    if (run.exitStatus != 0) {
        std::cerr << "bench: the bot run of " << minutes << " minutes failed (status " << run.exitStatus << ")\n";
        return {};
    }
    // The whole process, start-up included, against the game time it played.
    return {minutes * 60'000.0 / run.wallMs, run.peakResidentMb};
}

// The browser's rows; a file that is missing or not such rows leaves one figure missing in their place.
void addWebFigures(BudgetTable& table, const std::filesystem::path& file) {
    std::ifstream in(file);
    const auto rows = nlohmann::json::parse(in, nullptr, false);
    if (!rows.is_array()) {
        std::cerr << "bench: no browser figures in " << file << "\n";
        table.missing("Web figures (bench/web/webBench.mjs)", Bound::AtMost, 0, "");
        return;
    }
    for (const auto& row : rows) {
        const auto bound = row.value("bound", "atMost") == "atLeast" ? Bound::AtLeast : Bound::AtMost;
        std::optional<double> value;
        if (row.contains("value") && row["value"].is_number()) value = row["value"].get<double>();
        addOrMiss(table, row.value("figure", "?"), value, bound, row.value("budget", 0.0), row.value("unit", ""));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: bench_report BUILD_DIR OUT_JSON [WEB_FIGURES_JSON]\n";
        return 2;
    }
    const std::filesystem::path build = argv[1];
    const std::filesystem::path benchBinary = build / "bench" / "snake_bench";
    const std::filesystem::path snake = build / "snake";
    // No display and no sound card: SDL's dummy drivers and its software renderer.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    BudgetTable table;

    // 1. Logic frames, and 3. the render frame beside the bare SDL loop, in one process.
    std::cerr << "bench: logic and render frames...\n";
    const auto frames = benchmarks(ProcessRun::run(
        {benchBinary.string(), "--benchmark_filter=BM_LogicFrame|BM_RenderFrame", "--benchmark_format=json",
         "--benchmark_repetitions=" + std::to_string(kFrameRepetitions)}));
    const std::string logic = "BM_LogicFrame/creatures:";
    // Frame figures are medians (see FrameTimes): a shared machine now and then takes a core away.
    const auto small = counterOf(frames, logic + "10/segments:5/manual_time", "median_us");
    const auto medium = counterOf(frames, logic + "100/segments:100/manual_time", "median_us");
    const auto large = counterOf(frames, logic + "1000/segments:1000/manual_time", "median_us");
    const auto huge = counterOf(frames, logic + "10000/segments:1000/manual_time", "median_us");
    constexpr double kFrameShare = 167;  // 1% of a 60 fps frame, in µs
    addOrMiss(table, "Logic frame, 10 creatures, 5 segments", small, Bound::AtMost, kFrameShare, "us");
    addOrMiss(table, "Logic frame, 100 creatures, 100 segments", medium, Bound::AtMost, kFrameShare, "us");
    addOrMiss(table, "Logic frame, 1000 creatures, 1000 segments", large, Bound::AtMost, kFrameShare, "us");
    if (large) {
        addOrMiss(table, "Logic frame, 10000 creatures, 1000 segments (12 x the 1000)", huge, Bound::AtMost, 12 * *large,
                  "us");
    } else {
        table.missing("Logic frame, 10000 creatures, 1000 segments (12 x the 1000)", Bound::AtMost, 0, "us");
    }

    // 2. and 5. The bot on the headless game.
    std::cerr << "bench: bot runs...\n";
    const BotRun bot10 = runBot(snake, 10);
    const BotRun bot5 = runBot(snake, 5);
    const BotRun bot60 = runBot(snake, 60);
    addOrMiss(table, "Whole game, headless bot, 10 min of play (saves in RAM)", bot10.timesRealTime, Bound::AtLeast, 2000,
              "x real");

    const auto engineFrame = counterOf(frames, "BM_RenderFrame/manual_time", "median_us");
    const auto bareFrame = counterOf(frames, "BM_RenderFrame/manual_time", "bare_median_us");
    std::optional<double> ratio;
    std::string renderFigure = "Render 1080x2160, engine / bare SDL";
    if (engineFrame && bareFrame && *bareFrame > 0) {
        ratio = *engineFrame / *bareFrame;
        renderFigure += " (" + std::to_string(static_cast<int>(*engineFrame)) + " / " +
                        std::to_string(static_cast<int>(*bareFrame)) + " us)";
    }
    addOrMiss(table, renderFigure, ratio, Bound::AtMost, 1.3, "x");
    addOrMiss(table, "Render, texts rasterised in an unchanged frame",
              counterOf(frames, "BM_RenderFrame/manual_time", "text_rasterisations", true), Bound::AtMost, 0, "texts");

    // 4. Start-up, each run in a fresh process.
    std::cerr << "bench: start-up...\n";
    std::vector<double> services, firstFrames;
    // The player's usual start: the save files exist, written by a first start that is not counted.
    const std::filesystem::path startDocuments = freshFolder();
    setenv("SNAKE_BENCH_DOCUMENTS", startDocuments.c_str(), 1);
    ProcessRun::run({benchBinary.string(), "--benchmark_filter=BM_ServicesStart", "--benchmark_format=json"});
    for (int i = 0; i < kStartRuns; ++i) {
        const auto cold = benchmarks(ProcessRun::run(
            {benchBinary.string(), "--benchmark_filter=BM_ServicesStart", "--benchmark_format=json"}));
        if (auto ms = timeOf(cold, "BM_ServicesStart/iterations:1/manual_time")) services.push_back(*ms);
        const std::filesystem::path data = freshFolder();
        const ProcessRun run = ProcessRun::run({snake.string(), "--frames", "1", "--data", data.string()});
        std::filesystem::remove_all(data);
        if (run.exitStatus == 0 && run.firstLineMs >= 0) firstFrames.push_back(run.firstLineMs);
    }
    unsetenv("SNAKE_BENCH_DOCUMENTS");
    std::filesystem::remove_all(startDocuments);
    addOrMiss(table, "Start-up, the ten services, cold",
              lowest(services), Bound::AtMost, 100, "ms");
    addOrMiss(table, "Start-up, process start to first presented frame",
              lowest(firstFrames), Bound::AtMost, 150, "ms");

    // 5. Memory.
    std::cerr << "bench: memory...\n";
    addOrMiss(table, "Memory, peak of a 10 min headless bot run", bot10.peakMb, Bound::AtMost, 40, "MB");
    {
        // Five seconds off-screen: the logo, every service made, the home screen.
        const std::filesystem::path data = freshFolder();
        const ProcessRun run = ProcessRun::run({snake.string(), "--frames", "300", "--data", data.string()});
        std::filesystem::remove_all(data);
        addOrMiss(table, "Memory, peak of the off-screen SDL run at 1080x2160",
                  run.exitStatus == 0 ? std::optional(run.peakResidentMb) : std::nullopt, Bound::AtMost, 100, "MB");
    }
    std::optional<double> growth;
    if (bot5.peakMb && bot60.peakMb) growth = *bot60.peakMb - *bot5.peakMb;
    addOrMiss(table, "Memory, 60 min of bot play above 5 min", growth, Bound::AtMost, 2, "MB");

    // 6. Sound: a bot's 10 minutes of play mixed as the game plays them (the same mixer as the window's).
    std::cerr << "bench: the mix...\n";
    {
        const std::filesystem::path data = freshFolder(true);
        const ProcessRun run = ProcessRun::run({snake.string(), "--headless", "--bot", "10", "--seed", "7", "--data",
                                                data.string(), "--mix", (data / "mix.wav").string()});
        std::filesystem::remove_all(data);
        std::optional<double> peak;
        const auto lastLine = run.output.find_last_of('\n', run.output.size() >= 2 ? run.output.size() - 2 : 0);
        const auto line = nlohmann::json::parse(
            run.output.substr(lastLine == std::string::npos ? 0 : lastLine + 1), nullptr, false);
        if (run.exitStatus == 0 && line.is_object() && line.contains("peakDbfs")) peak = line["peakDbfs"].get<double>();
        addOrMiss(table, "Sound, peak of a 10 min bot game's mix", peak, Bound::AtMost, -1, "dBFS");
    }

    if (argc == 4) addWebFigures(table, argv[3]);

    std::cout << "\n";
    table.print(std::cout);
    std::ofstream(argv[2]) << table.json().dump(2) << "\n";
    std::cout << "\nwritten to " << argv[2] << "\n";
    return table.allHold() ? 0 : 1;
}
