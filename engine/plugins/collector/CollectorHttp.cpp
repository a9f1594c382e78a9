/*
 * Sends one POST at a time through a curl easy handle driven by a multi handle, so that another
 * thread can end the wait. post() sets up the request afresh, runs the transfer until it finishes
 * or the deadline in abortAt_ passes, and turns curl's result into a Reply. Meanwhile collect()
 * fills the reply's body; route() has chosen the proxy beforehand. Both handles are reused from
 * call to call, so two post() calls on one object must not overlap.
 */
#include "CollectorHttp.h"

#include <cstdlib>
#include <mutex>

#include <curl/curl.h>

namespace eng {

namespace {
CURL* handle(void* curl) { return static_cast<CURL*>(curl); }
CURLM* multiHandle(void* multi) { return static_cast<CURLM*>(multi); }
}  // namespace

// The deadline starts at the clock's largest value, so nothing is cut short until abortAt() sets
// another.
CollectorHttp::CollectorHttp(std::chrono::milliseconds timeout)
    : timeout_(timeout), abortAt_(std::chrono::steady_clock::time_point::max().time_since_epoch().count()) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    curl_ = curl_easy_init();
    multi_ = curl_multi_init();
}

CollectorHttp::~CollectorHttp() {
    curl_multi_cleanup(multiHandle(multi_));
    curl_easy_cleanup(handle(curl_));
}

void CollectorHttp::abortAt(std::chrono::steady_clock::time_point deadline) {
    // Stored before the wakeup, so that the loop in post() sees the new deadline when its poll
    // returns.
    abortAt_ = deadline.time_since_epoch().count();
    curl_multi_wakeup(multiHandle(multi_));
}

bool CollectorHttp::aborted() const {
    return std::chrono::steady_clock::now().time_since_epoch().count() >= abortAt_;
}

std::size_t CollectorHttp::collect(char* data, std::size_t size, std::size_t count, void* reply) {
    auto& body = static_cast<Reply*>(reply)->body;
    const std::size_t bytes = size * count;
    // Past the bound the transfer stops: a reply of gigabytes is never read to its end.
    if (body.size() + bytes > kLongestReply) {
        // Only what still fits is kept: with 60,000 bytes held, a chunk of 16,384 adds 5,536.
        // Returning 0 makes curl end with CURLE_WRITE_ERROR, which post() tells apart by the full
        // body.
        body.append(data, kLongestReply - body.size());
        return 0;
    }
    body.append(data, bytes);
    return bytes;
}

CollectorHttp::Route CollectorHttp::route(const std::string& url) {
    Route route;
    route.plain = url.rfind("http://", 0) == 0;
    if (route.plain) return route;
    // The first variable that is set and not empty wins, so an empty https_proxy falls through to
    // the next name.
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            route.proxy = value;
            route.proxyFrom = name;
            break;
        }
    }
    return route;
}

CollectorHttp::Reply CollectorHttp::post(const std::string& url, const std::string& body, bool gzipped,
                                         const std::string& authorization) {
    Reply reply;
    CURL* curl = handle(curl_);
    CURLM* multi = multiHandle(multi_);
    if (!curl || !multi) {
        reply.error = "no HTTP client";
        return reply;
    }
    curl_easy_reset(curl);
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json");
    if (gzipped) headers = curl_slist_append(headers, "Content-Encoding: gzip");
    headers = curl_slist_append(headers, ("Authorization: " + authorization).c_str());
    headers = curl_slist_append(headers, "Expect:");  // no waiting for "100 Continue"
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    const Route way = route(url);
    // Set here, never left to the environment: plain HTTP goes straight to loopback, and "localhost"
    // is this machine's 127.0.0.1 whatever a resolver says.
    curl_easy_setopt(curl, CURLOPT_PROXY, way.proxy.c_str());
    curl_slist* connectTo = curl_slist_append(nullptr, "localhost::127.0.0.1:");
    curl_easy_setopt(curl, CURLOPT_CONNECT_TO, connectTo);
    // Keeps curl from using signals for its timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // curl keeps this pointer without copying, so `body` has to outlive the transfer. The size is
    // given apart because a gzipped body may hold zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_.count()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min<long long>(timeout_.count(), 10000)));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CollectorHttp::collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    // Remains the result when the loop ends without a finished transfer, and is then reported as
    // cut short.
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    curl_multi_add_handle(multi, curl);
    for (int running = 1; running > 0 && !aborted();) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) break;
        if (running == 0) {
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left))
                if (message->msg == CURLMSG_DONE) result = message->data.result;
            break;
        }
        // Waits for network activity, a wakeup or 100 ms, so a deadline that lies ahead is noticed
        // at most about that much late.
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    // Detaches the handle, finished or not, before the lists it refers to are freed and so that
    // the next call can add it again.
    curl_multi_remove_handle(multi, curl);
    if (result == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    } else {
        reply.error = result == CURLE_ABORTED_BY_CALLBACK ? "cut short: the app ends"
                      : error[0]                          ? error
                                                          : curl_easy_strerror(result);
    }
    if (result == CURLE_WRITE_ERROR && reply.body.size() >= kLongestReply) {
        // The answer came; only its end was not read.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
        reply.error.clear();
    }
    curl_slist_free_all(headers);
    curl_slist_free_all(connectTo);
    return reply;
}

}  // namespace eng
