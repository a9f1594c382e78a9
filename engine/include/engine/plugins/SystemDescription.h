#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

// The system an event comes from as the collector's SDKs describe it, within the collector's value
// rules: `platform` a name it knows ("ios", "android", "linux", ...), `osVersion` that name, a space and
// up to three numbers ("ios 17.4.1"), `device` and `manufacturer` short plain texts, "unknown" when
// not known.
struct SystemDescription {
    std::string platform;
    std::string osVersion;
    std::string device = "unknown";
    std::string manufacturer = "unknown";

    // From a browser's user agent: the system it says it runs on (an iPhone's Safari is "ios", an
    // Android phone's Chrome "android"); "webgl" when it names none the collector knows.
    static SystemDescription fromUserAgent(const std::string& userAgent);
    // Linux from the kernel's release (`uname -r`) and, when the firmware tells them, the machine's
    // product name and maker.
    static SystemDescription forLinux(const std::string& kernelRelease, const std::string& product,
                                      const std::string& vendor);
    // This machine, read from uname(2) and /sys/class/dmi/id (regular files only, a few bytes each).
    static SystemDescription ofThisLinux();

    // As a recording carries it: {"platform", "osVersion", "device", "manufacturer"}.
    nlohmann::json toJson() const;
    // Back from a file that may be hostile: exactly those four strings, each within the rules above
    // (a platform the collector knows, its version as written here, short plain texts); the reason
    // otherwise.
    static std::optional<SystemDescription> fromJson(const nlohmann::json& json, std::string& problem);
};

}  // namespace eng
