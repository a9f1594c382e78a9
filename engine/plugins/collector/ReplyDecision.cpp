/*
 * Turns one answer from the collector into a decision: which rule applied, what becomes of each
 * event sent, and when to go on. Init answers take their own path; for event batches the size
 * limit is looked at first, then the HTTP status. The functions keep no state and do no sending,
 * so the caller has to carry the decision out.
 */
#include "ReplyDecision.h"

namespace eng {

namespace {

using Case = ReplyDecision::Case;
using Fate = ReplyDecision::Fate;
using Wait = ReplyDecision::Wait;

// Gives every event the same fate; refused, errors and serverTs stay empty for the caller to fill.
ReplyDecision decision(Case what, std::size_t events, Fate fate, Wait wait, bool halve = false) {
    ReplyDecision d;
    d.what = what;
    d.events.assign(events, fate);
    d.wait = wait;
    d.halveBatch = halve;
    return d;
}

ReplyDecision initDecision(const ReplyDecision::Answer& answer) {
    if (answer.status == 401 || answer.status == 400) return decision(Case::KeysRefused, 0, Fate::Kept, Wait::Stopped);
    if (answer.status != 200) return decision(Case::NoAnswer, 0, Fate::Kept, Wait::Longer);
    // Parsing without exceptions: a malformed body becomes a discarded value, which is no object,
    // so a 200 with an unreadable body still counts as Taken.
    const auto reply = nlohmann::json::parse(answer.body, nullptr, false);
    // Only a JSON false disables; a missing key, null or 0 does not. contains() comes first
    // because [] on a const object needs the key to exist.
    if (reply.is_object() && reply.contains("enabled") && reply["enabled"] == false)
        return decision(Case::Disabled, 0, Fate::Kept, Wait::Stopped);
    auto d = decision(Case::Taken, 0, Fate::Kept, Wait::None);
    if (reply.is_object() && reply.contains("server_ts") && reply["server_ts"].is_number_integer())
        d.serverTs = reply["server_ts"].get<std::int64_t>();
    return d;
}

// 400: the collector took the valid events and lists the ones it refused; those are never sent again.
// Counted from our own batch: a listed entry counts only as one of the events we sent.
ReplyDecision refusedDecision(const std::string& body, const nlohmann::json& sent) {
    // All events start as Taken and the list turns some to Refused. For a batch A, A, B and a list
    // A, C, A, the first A marks index 0, C matches nothing, and the second A marks index 1; B
    // stays Taken.
    auto d = decision(Case::BatchRefused, sent.size(), Fate::Taken, Wait::None);
    const auto listed = nlohmann::json::parse(body, nullptr, false);
    for (const auto& entry : listed.is_array() ? listed : nlohmann::json::array()) {
        if (!entry.is_object() || !entry.contains("event")) continue;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            // Skipping events already refused lets equal events be matched one by one. The
            // comparison is by JSON value, so key order does not matter.
            if (d.events[i] == Fate::Refused || sent[i] != entry["event"]) continue;
            d.events[i] = Fate::Refused;
            d.refused.push_back(i);
            // Pushed together with the index, even when empty, so errors[n] keeps belonging to
            // refused[n].
            d.errors.push_back(entry.contains("errors") ? std::optional(entry["errors"]) : std::nullopt);
            break;
        }
    }
    // With no listed event recognised, the whole batch counts as refused and the refused list
    // stays empty. One match is enough for SomeRefused, even if every event ends up listed.
    if (d.refused.empty()) d.events.assign(sent.size(), Fate::Refused);
    else d.what = Case::SomeRefused;
    return d;
}

// Too large for the collector: a batch is halved, a single event dropped.
ReplyDecision tooLarge(Case single, std::size_t events) {
    // A single event cannot be split, and keeping it would bring the same answer again.
    if (events == 1) return decision(single, 1, Fate::Dropped, Wait::Unchanged);
    return decision(Case::BatchHalved, events, Fate::Kept, Wait::Unchanged, true);
}

}  // namespace

ReplyDecision ReplyDecision::decide(const Answer& answer, const nlohmann::json& sent) {
    if (answer.call == Call::Init) return initDecision(answer);
    // A body over the limit is refused, one over twice the limit not even answered: halved first.
    if (answer.overLimit) return tooLarge(Case::EventOverLimit, sent.size());
    switch (answer.status) {
    case 200: return decision(Case::Taken, sent.size(), Fate::Taken, Wait::None);
    case 400: return refusedDecision(answer.body, sent);
    case 401: return decision(Case::KeysRefused, sent.size(), Fate::Kept, Wait::Stopped);
    case 413: return tooLarge(Case::EventTooLarge, sent.size());
    // Covers 0 and every status not named above, server errors included: the batch stays queued
    // for a later try.
    default: return decision(Case::NoAnswer, sent.size(), Fate::Kept, Wait::Longer);
    }
}

const char* toString(ReplyDecision::Case what) {
    switch (what) {
    case Case::Taken: return "taken";
    case Case::Disabled: return "disabled";
    case Case::KeysRefused: return "keysRefused";
    case Case::SomeRefused: return "someRefused";
    case Case::BatchRefused: return "batchRefused";
    case Case::EventTooLarge: return "eventTooLarge";
    case Case::EventOverLimit: return "eventOverLimit";
    case Case::BatchHalved: return "batchHalved";
    case Case::NoAnswer: return "noAnswer";
    }
    // Reached only by a value outside the enum; with no default in the switch, compilers can warn
    // about a case left out.
    return "?";
}

const char* toString(ReplyDecision::Fate fate) {
    switch (fate) {
    case Fate::Kept: return "kept";
    case Fate::Taken: return "taken";
    case Fate::Refused: return "refused";
    case Fate::Dropped: return "dropped";
    }
    return "?";
}

const char* toString(ReplyDecision::Wait wait) {
    switch (wait) {
    case Wait::None: return "none";
    case Wait::Unchanged: return "unchanged";
    case Wait::Longer: return "longer";
    case Wait::Stopped: return "stopped";
    }
    return "?";
}

}  // namespace eng
