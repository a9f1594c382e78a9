#pragma once

#include <optional>
#include <string_view>

namespace game::homes {

// The statuses of the home screen. They print as "none", "consent", "doing", "option", "change"; being
// an enum, an unknown status cannot be asked for.
enum class HomeStatus { None, Consent, Doing, Option, Change };

constexpr const char* toString(HomeStatus status) {
    switch (status) {
        case HomeStatus::None: return "none";
        case HomeStatus::Consent: return "consent";
        case HomeStatus::Doing: return "doing";
        case HomeStatus::Option: return "option";
        case HomeStatus::Change: return "change";
    }
    return "none";
}

}  // namespace game::homes
