#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

namespace eng {

// One connection's worth of HTTP to the collector through libcurl (its TLS checks on): a signed POST
// and its answer. Used from the sender's worker; `abortAt` may be called from any thread.
class CollectorHttp {
public:
    struct Reply {
        long status = 0;    // 0: no answer (no network, refused, timed out, cut short)
        std::string body;   // the first kLongestReply bytes at most: reading stops there
        std::string error;  // why there was no answer
    };
    static constexpr std::size_t kLongestReply = 64 * 1024;  // the collector's answers are a few KiB
    // Plain http:// (only ever to this machine) never goes through a proxy; https:// takes the one the
    // environment names (https_proxy, then all_proxy, as curl reads them), which `proxy` tells.
    struct Route {
        bool plain = false;
        std::string proxy;      // empty: straight to the collector
        std::string proxyFrom;  // the variable that named it
    };
    static Route route(const std::string& url);
    explicit CollectorHttp(std::chrono::milliseconds timeout);
    ~CollectorHttp();
    CollectorHttp(const CollectorHttp&) = delete;
    CollectorHttp& operator=(const CollectorHttp&) = delete;

    Reply post(const std::string& url, const std::string& body, bool gzipped, const std::string& authorization);
    // A request still running at this moment gives up.
    void abortAt(std::chrono::steady_clock::time_point deadline);

private:
    static std::size_t collect(char* data, std::size_t size, std::size_t count, void* reply);
    bool aborted() const;

    void* curl_;
    void* multi_;  // drives the transfer so that `abortAt` can cut it short at once
    std::chrono::milliseconds timeout_;
    std::atomic<std::chrono::steady_clock::rep> abortAt_;
};

}  // namespace eng
