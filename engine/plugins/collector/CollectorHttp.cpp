#include "CollectorHttp.h"

#include <mutex>

#include <curl/curl.h>

namespace eng {

namespace {
constexpr std::size_t kLongestReply = 1 << 20;

CURL* handle(void* curl) { return static_cast<CURL*>(curl); }
CURLM* multiHandle(void* multi) { return static_cast<CURLM*>(multi); }
}  // namespace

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
    abortAt_ = deadline.time_since_epoch().count();
    curl_multi_wakeup(multiHandle(multi_));
}

bool CollectorHttp::aborted() const {
    return std::chrono::steady_clock::now().time_since_epoch().count() >= abortAt_;
}

std::size_t CollectorHttp::collect(char* data, std::size_t size, std::size_t count, void* reply) {
    auto& body = static_cast<Reply*>(reply)->body;
    const std::size_t bytes = size * count;
    body.append(data, std::min(bytes, kLongestReply - std::min(kLongestReply, body.size())));
    return bytes;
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
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_.count()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min<long long>(timeout_.count(), 10000)));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CollectorHttp::collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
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
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    curl_multi_remove_handle(multi, curl);
    if (result == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    } else {
        reply.error = result == CURLE_ABORTED_BY_CALLBACK ? "cut short: the app ends"
                      : error[0]                          ? error
                                                          : curl_easy_strerror(result);
    }
    curl_slist_free_all(headers);
    return reply;
}

}  // namespace eng
