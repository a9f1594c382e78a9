#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/plugins/CollectorAddress.h"

// The collector addresses the sender uses and refuses: https:// anywhere, plain http:// only to a
// literal loopback address or localhost.
inline void expectEveryEndpointCase() {
    struct Case {
        std::string endpoint;
        bool usable;
    };
    const Case cases[] = {
        {"https://api.gameanalytics.com", true},
        {"https://sandbox-api.gameanalytics.com/", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.45.6.7:8080", true},
        {"http://localhost:1234", true},
        {"http://localhost:8080", true},
        {"http://[::1]:99", true},
        {"http://[::1]:8080", true},
        {"http://api.gameanalytics.com", false},
        {"http://127.0.0.1.example.com", false},
        {"http://10.0.0.1", false},
        {"http://127.999.0.1:8080", false},  // names that look like addresses go to DNS
        {"http://127.0.0.300:8080", false},
        {"http://127.1:8080", false},
        {"http://0x7f.0.0.1:8080", false},
        {"http://[::2]:8080", false},
        {"ftp://127.0.0.1", false},
        {"https://user@evil.example", false},
        {"https://", false},
        {"https://host/x?y", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!eng::CollectorAddress::endpointProblem(c.endpoint).has_value(), c.usable) << c.endpoint;
}
