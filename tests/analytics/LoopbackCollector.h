#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include <nlohmann/json.hpp>

// The stand-in collector (collector.py) on a free port of 127.0.0.1, run for one test: it checks every
// request's signature against its raw body and unpacks gzip; the test sets how it answers and reads
// what arrived.
class LoopbackCollector {
public:
    static constexpr const char* kGameKey = "5c6bcb5402204249437fb5a7a80a4959";
    static constexpr const char* kSecret = "16813a12f718bc5c620f56944e1abc3ea13ccbac";

    explicit LoopbackCollector(int serverOffsetSeconds = 0);
    ~LoopbackCollector();
    LoopbackCollector(const LoopbackCollector&) = delete;
    LoopbackCollector& operator=(const LoopbackCollector&) = delete;

    std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // {"mode": "ok" | "503" | "401" | "413" | "400" | "hang", "largest": N, "refuse": CATEGORY, ...}
    void control(const nlohmann::json& settings);
    nlohmann::json stats();
    // Polls the stats until `test` holds; false on time-out.
    bool waitFor(const std::function<bool(const nlohmann::json&)>& test,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

    // A plain HTTP request to this machine; the status, 0 when none came.
    static long request(const std::string& url, const std::string& body, std::string* answer);

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// Events as text without their `client_ts`, sorted: two lists of events compare as multisets.
std::vector<std::string> withoutTimes(const nlohmann::json& events);
// The whole of a file, empty when there is none.
std::string readAll(const std::filesystem::path& file);
// The events of the analytics log in a documents folder.
nlohmann::json loggedEvents(const std::filesystem::path& documents);
