#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

// What the sender does with the collector's answer to a call: the collector's rules in one place,
// free of the network, the queue and the clock. The browser's sender follows the same rules, and one
// table of cases (tests/analytics/collector_replies.json) holds both to them.
struct ReplyDecision {
    enum class Call { Init, Events };
    // What becomes of one event of the batch: left queued, taken, refused by the collector (told and
    // dropped), or dropped by the sender.
    enum class Fate { Kept, Taken, Refused, Dropped };
    // When the sender goes on: at once with any back-off over, at once with a back-off left as it
    // was, after a longer back-off, or not again this run.
    enum class Wait { None, Unchanged, Longer, Stopped };
    // Which rule applied, for the sender's console line.
    enum class Case { Taken, Disabled, KeysRefused, SomeRefused, BatchRefused, EventTooLarge, EventOverLimit, BatchHalved, NoAnswer };

    struct Answer {
        Call call = Call::Events;
        long status = 0;         // 0: no answer came (no network, refused, timed out)
        std::string body;        // as far as it was read
        bool overLimit = false;  // the batch's body was over the collector's limit, so it was never posted
    };

    Case what = Case::NoAnswer;
    std::vector<Fate> events;          // one for each event sent, in the batch's order
    bool halveBatch = false;
    Wait wait = Wait::Longer;
    std::vector<std::size_t> refused;  // the events the collector refused, in the order it listed them
    std::vector<std::optional<nlohmann::json>> errors;  // beside each of those, what the collector said of it
    std::optional<std::int64_t> serverTs;  // init: the collector's clock, in seconds

    // `sent` is the batch as posted (a JSON array of events); empty for init.
    static ReplyDecision decide(const Answer& answer, const nlohmann::json& sent);
};

const char* toString(ReplyDecision::Case what);
const char* toString(ReplyDecision::Fate fate);
const char* toString(ReplyDecision::Wait wait);

}  // namespace eng
