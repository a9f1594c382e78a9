/*
 * Runs ReplyDecision::decide over a table of cases read from JSON and checks each result against
 * what the case expects. Both sides are first brought to one JSON shape, then compared as text, so
 * a mismatch prints the whole decision. A second test covers the error details, which the shared
 * shape leaves out.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ReplyDecision.h"

namespace {

using eng::ReplyDecision;

// The cases the browser's sender runs too (collector_replies.mjs).
nlohmann::json replyCases() {
    std::ifstream file(std::string(SNAKE_TESTS_DIR) + "/collector_replies.json");
    std::stringstream text;
    text << file.rdbuf();
    // An absent file leaves the text empty, and parse throws on that.
    return nlohmann::json::parse(text.str());
}

// The decision in the table's own words.
nlohmann::json described(const ReplyDecision& d) {
    nlohmann::json events = nlohmann::json::array();
    for (const auto fate : d.events) events.push_back(eng::toString(fate));
    return {{"case", eng::toString(d.what)}, {"events", events}, {"batch", d.halveBatch ? "halved" : "same"},
            {"wait", eng::toString(d.wait)}, {"refused", d.refused},
            {"serverTs", d.serverTs ? nlohmann::json(*d.serverTs) : nlohmann::json()}};
}

// What a case expects, with the table's defaults filled in.
nlohmann::json expected(const nlohmann::json& expect) {
    nlohmann::json full = {{"events", nlohmann::json::array()}, {"batch", "same"}, {"refused", nlohmann::json::array()},
                           {"serverTs", nullptr}};
    // Keys the case names replace the defaults whole. "case" and "wait" have no default, so an
    // entry that omits either cannot match.
    full.update(expect);
    return full;
}

TEST(ReplyDecision, EveryCaseOfTheSharedTable) {
    const auto cases = replyCases().at("cases");
    // With no cases the loop below would pass without checking anything.
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at("name").get<std::string>());
        ReplyDecision::Answer answer;
        answer.call = c.at("call") == "init" ? ReplyDecision::Call::Init : ReplyDecision::Call::Events;
        answer.status = c.value("status", 0L);
        answer.body = c.value("body", "");
        answer.overLimit = c.value("overLimit", false);
        const auto decision = ReplyDecision::decide(answer, c.value("sent", nlohmann::json::array()));
        EXPECT_EQ(described(decision).dump(), expected(c.at("expect")).dump());
    }
}

// What only this side has: the collector's words beside each refused event, for the console.
TEST(ReplyDecision, ARefusedEventKeepsWhatTheCollectorSaidOfIt) {
    const nlohmann::json sent = {{{"event_id", "a"}}, {{"event_id", "b"}}};
    const auto d = ReplyDecision::decide(
        {ReplyDecision::Call::Events, 400,
         R"([{"event": {"event_id": "b"}, "errors": ["bad id"]}, {"event": {"event_id": "a"}}])"},
        sent);
    // The reply names b before a, though a was sent first. The errors follow the reply: entry 0 is
    // b's, and entry 1, for a, is empty.
    ASSERT_EQ(d.errors.size(), 2u);
    EXPECT_EQ(d.errors[0], nlohmann::json::array({"bad id"}));
    EXPECT_FALSE(d.errors[1]);
}

}  // namespace
