/*
 * Starts a Python collector as a child process, learns its port through a pipe and talks to it
 * over HTTP with libcurl, so that a test can steer it and read back what it received. The
 * constructor returns only once the port is known, because control and stats build their URLs from
 * it. Both go through request and throw on a status other than 200, and waitFor repeats stats. The
 * free functions at the end turn events and files into values a test can compare.
 */
#include "LoopbackCollector.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include <curl/curl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
// libcurl may hand over one body in several pieces, so each is appended. Returning a count other
// than the one given would make it abort the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* into) {
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
}
}  // namespace

LoopbackCollector::LoopbackCollector(int serverOffsetSeconds) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string script = std::string(SNAKE_TESTS_DIR) + "/collector.py";
    const std::string offset = std::to_string(serverOffsetSeconds);
    const char* argv[] = {"python3", script.c_str(), "--key", kGameKey, "--secret", kSecret,
                          "--server-offset", offset.c_str(), nullptr};
    const int spawned = posix_spawnp(&pid_, "python3", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) throw std::runtime_error("cannot start python3");
    // It says its port within seconds, or it is not going to.
    pollfd said{out[0], POLLIN, 0};
    // A child that exits early also ends the wait, since a hang-up counts as an event; the read
    // below then finds no port line. On a time-out the child is killed and reaped here, because no
    // destructor runs for a constructor that throws.
    if (::poll(&said, 1, 10000) != 1) {
        ::close(out[0]);
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        throw std::runtime_error("the collector did not say its port within 10 s");
    }
    FILE* in = ::fdopen(out[0], "r");
    char line[64] = {};
    if (!in || !std::fgets(line, sizeof line, in) || std::sscanf(line, "port %d", &port_) != 1)
        throw std::runtime_error("the collector did not start");
    std::fclose(in);
}

LoopbackCollector::~LoopbackCollector() {
    // Without this check a pid of -1 would send the signal to every process this user may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

// An empty body makes a GET, any other a POST. The status stays 0 when the transfer fails, and the
// answer then holds whatever had arrived by that time.
long LoopbackCollector::request(const std::string& url, const std::string& body, std::string* answer) {
    CURL* curl = curl_easy_init();
    std::string text;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXY, "");  // the test's own requests never take a proxy it sets
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
    // libcurl keeps only the pointer, so the body has to live until the transfer is done.
    if (!body.empty()) curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (answer) *answer = text;
    return status;
}

void LoopbackCollector::control(const nlohmann::json& settings) {
    if (request(endpoint() + "/control", settings.dump(), nullptr) != 200)
        throw std::runtime_error("the collector took no control");
}

nlohmann::json LoopbackCollector::stats() {
    std::string text;
    if (request(endpoint() + "/stats", "", &text) != 200) throw std::runtime_error("the collector gave no stats");
    return nlohmann::json::parse(text);
}

bool LoopbackCollector::waitFor(const std::function<bool(const nlohmann::json&)>& test,
                                std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (test(stats())) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last look, so a change during the final sleep still counts and a zero time-out still
    // tests once.
    return test(stats());
}

std::vector<std::string> withoutTimes(const nlohmann::json& events) {
    std::vector<std::string> out;
    // Each event is copied because erase changes it. The dump writes keys in sorted order, so
    // equal events give equal text.
    for (nlohmann::json event : events) {
        event.erase("client_ts");
        out.push_back(event.dump());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

nlohmann::json loggedEvents(const std::filesystem::path& documents) {
    nlohmann::json events = nlohmann::json::array();
    std::ifstream in(documents / "analytics.jsonl");
    // A line that is not whole JSON makes parse throw; a log that is absent gives an empty array.
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    return events;
}
