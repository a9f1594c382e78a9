/*
 * Runs the snake binary as a child process and gathers its exit status, standard output and
 * standard error for the tests. runHeadless puts the script into a scratch file and hands over to
 * runSnake, which forks, sends the child's streams to files and waits. Those files are read back
 * into strings before the scratch folder is removed, so a result outlives its run.
 */
#include "HarnessRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

// Nested braces are indented and don't end a document. Other text on standard output would join
// the next document and make the parse throw.
std::vector<nlohmann::json> RunResult::dumps() const {
    std::vector<nlohmann::json> documents;
    std::istringstream in(out);
    std::string text, line;
    // Each dump is one pretty-printed document whose closing brace starts a line.
    while (std::getline(in, line)) {
        text += line + "\n";
        if (line == "}") {
            documents.push_back(nlohmann::json::parse(text));
            text.clear();
        }
    }
    return documents;
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "snake-e2e-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

RunResult runHeadless(const std::vector<std::string>& args, const std::string& script) {
    TempFolder scratch;
    const auto scriptFile = scratch / "script.txt";
    writeFile(scriptFile, script);
    std::vector<std::string> all{"--headless"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("--script");
    all.push_back(scriptFile.string());
    return runSnake(all);
}

RunResult runSnake(const std::vector<std::string>& args, const std::filesystem::path& input) {
    TempFolder scratch;
    const auto outFile = scratch / "out.txt";
    const auto errFile = scratch / "err.txt";
    std::vector<std::string> argv{SNAKE_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());

    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        // _exit leaves without flushing the buffers copied from the parent, which would print the
        // test's pending output twice.
        if (!freopen(outFile.c_str(), "w", stdout) || !freopen(errFile.c_str(), "w", stderr)) _exit(127);
        if (!input.empty() && !freopen(input.c_str(), "r", stdin)) _exit(127);
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    RunResult result;
    // A child killed by signal 9 gives 137, as a shell would report it.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = readFile(outFile);
    result.err = readFile(errFile);
    return result;
}

std::string toHomeWithConsent() {
    // The logo runs 3200 ms and fades to home in 500 ms; the consent board then takes 500 ms to open.
    return "wait 4500\n"
           "tap 320 569   # yes\n"
           "wait 1000\n";
}

std::string startGame() {
    return "tap 320 900\nwait 500\n";
}

}  // namespace e2e
