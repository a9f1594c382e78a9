/*
 * Builds and checks a small description of the machine the game runs on: platform, system version,
 * device and maker. It is filled from a browser's user agent or from Linux's kernel release and
 * DMI files, and travels as a JSON object of four strings. The helpers for versions and short
 * texts shape what the builders produce, and fromJson runs received values through the same
 * helpers, refusing those that would come out changed. A change to a helper therefore changes what
 * is accepted as well as what is produced.
 */
#include "engine/plugins/SystemDescription.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/SafeFile.h"

#if defined(__linux__)
#include <sys/utsname.h>
#endif

namespace eng {

namespace {
constexpr std::size_t kShortString = 32;

// Up to three numbers of at most five digits from the start of `text`, joined by dots; `separators`
// are what stands between them there ("_" in an iPhone's user agent).
std::string version(const std::string& text, const std::string& separators = ".") {
    // With "_." as separators, "17_5_1 like" gives "17.5.1"; "6.8.0-45-generic" gives "6.8.0", as
    // the third number ends the loop.
    std::string out;
    std::size_t at = 0;
    for (int part = 0; part < 3; ++part) {
        std::size_t digits = 0;
        // The cast matters: isdigit is undefined for negative char values. A sixth digit is no
        // separator, so "123456" ends as "12345".
        while (at + digits < text.size() && std::isdigit(static_cast<unsigned char>(text[at + digits])) && digits < 5)
            ++digits;
        // The dot is added only once a digit is found, so a trailing separator leaves none: "10."
        // gives "10".
        if (digits == 0) break;
        if (part > 0) out += '.';
        out.append(text, at, digits);
        at += digits;
        if (at >= text.size() || separators.find(text[at]) == std::string::npos) break;
        ++at;
    }
    return out.empty() ? "0" : out;
}

// What follows `marker` in `text`, empty when it is not there.
std::string after(const std::string& text, const std::string& marker) {
    const auto at = text.find(marker);
    return at == std::string::npos ? std::string() : text.substr(at + marker.size());
}

bool has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A short plain text: printable ASCII, trimmed, at most 32 characters; "unknown" for nothing.
std::string shortText(const std::string& text) {
    std::string out;
    // Bytes of a UTF-8 character fail this test whether char is signed or not, so they are left
    // out, not replaced.
    for (const char c : text)
        if (c >= 0x20 && c < 0x7f) out += c;
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "unknown";
    out = out.substr(first, out.find_last_not_of(' ') - first + 1).substr(0, kShortString);
    return out;
}

std::string firstLine(const std::string& path) {
    const auto read = SafeFile::read(path, 256, "larger than 256 bytes", SafeFile::Links::Follow);
    // A failed read becomes an empty text, which forLinux turns into "unknown".
    if (!read.text) return {};
    return read.text->substr(0, read.text->find('\n'));
}
}  // namespace

// The order of the tests matters: Android browsers also name Linux, so Android is tried first.
// Fields a branch doesn't set keep their initial values.
SystemDescription SystemDescription::fromUserAgent(const std::string& ua) {
    SystemDescription d;
    if (has(ua, "iPhone") || has(ua, "iPad") || has(ua, "iPod")) {
        d.platform = "ios";
        d.osVersion = "ios " + version(after(ua, " OS "), "_.");
        // An iPod's user agent may also say "iPhone OS", so iPhone is only the remaining case.
        d.device = has(ua, "iPad") ? "iPad" : has(ua, "iPod") ? "iPod" : "iPhone";
        d.manufacturer = "apple";
    } else if (has(ua, "Android")) {
        d.platform = "android";
        const std::string rest = after(ua, "Android ");
        d.osVersion = "android " + version(rest);
        // "Android 14; Pixel 7)": the model, unless the browser keeps it back ("K").
        const auto from = rest.find("; "), to = rest.find(')');
        // For "14; Pixel 7)" from is 2 and to is 11, so the seven characters from index 4 are the
        // model. A ")" before the "; " means no model is there.
        if (from != std::string::npos && to != std::string::npos && from < to) {
            std::string model = rest.substr(from + 2, to - from - 2);
            model = model.substr(0, model.find(" Build/"));
            if (model != "K") d.device = shortText(model);
        }
    } else if (has(ua, "Windows NT ")) {
        d.platform = "windows";
        d.osVersion = "windows " + version(after(ua, "Windows NT "));
    } else if (has(ua, "Mac OS X ")) {
        d.platform = "mac_osx";
        d.osVersion = "mac_osx " + version(after(ua, "Mac OS X "), "_.");
        d.manufacturer = "apple";
    } else if (has(ua, "Linux") || has(ua, "CrOS")) {
        d.platform = "linux";
        d.osVersion = "linux 0";
    } else {
        d.platform = "webgl";
        d.osVersion = "webgl 0";
    }
    return d;
}

SystemDescription SystemDescription::forLinux(const std::string& kernelRelease, const std::string& product,
                                              const std::string& vendor) {
    SystemDescription d;
    d.platform = "linux";
    d.osVersion = "linux " + version(kernelRelease);
    d.device = shortText(product);
    d.manufacturer = shortText(vendor);
    return d;
}

SystemDescription SystemDescription::ofThisLinux() {
    std::string release;
#if defined(__linux__)
    utsname names{};
    // If this fails, release stays empty and the version becomes "linux 0".
    if (::uname(&names) == 0) release = names.release;
#endif
    return forLinux(release, firstLine("/sys/class/dmi/id/product_name"), firstLine("/sys/class/dmi/id/sys_vendor"));
}

nlohmann::json SystemDescription::toJson() const {
    return {{"platform", platform}, {"osVersion", osVersion}, {"device", device}, {"manufacturer", manufacturer}};
}

std::optional<SystemDescription> SystemDescription::fromJson(const nlohmann::json& json, std::string& problem) {
    static constexpr std::array<const char*, 6> kPlatforms{"ios", "android", "windows", "mac_osx", "linux", "webgl"};
    static constexpr std::array<const char*, 4> kFields{"platform", "osVersion", "device", "manufacturer"};
    // Set ahead for both shape checks below; later checks replace it, and success clears it.
    problem = "expected a JSON object of four strings: platform, osVersion, device, manufacturer";
    // Exactly four members, with all four names found below, leaves no room for an unknown one.
    if (!json.is_object() || json.size() != kFields.size()) return std::nullopt;
    for (const char* field : kFields) {
        // Presence is tested first, because indexing a const JSON object with a missing key is
        // undefined.
        if (!json.contains(field) || !json[field].is_string()) return std::nullopt;
    }
    SystemDescription d;
    d.platform = json["platform"].get<std::string>();
    d.osVersion = json["osVersion"].get<std::string>();
    d.device = json["device"].get<std::string>();
    d.manufacturer = json["manufacturer"].get<std::string>();
    if (std::find_if(kPlatforms.begin(), kPlatforms.end(), [&](const char* p) { return d.platform == p; }) ==
        kPlatforms.end()) {
        problem = "the platform is not one the collector knows (ios, android, windows, mac_osx, linux, webgl)";
        return std::nullopt;
    }
    const std::string prefix = d.platform + " ";
    // The prefix test must come first, since substr throws when the text is shorter than the
    // prefix. "linux 6.8.0" passes, while "linux 6.8.0-45" and a bare "linux " do not.
    if (d.osVersion.rfind(prefix, 0) != 0 || d.osVersion != prefix + version(d.osVersion.substr(prefix.size()))) {
        problem = "the system version is not the platform followed by up to three numbers";
        return std::nullopt;
    }
    for (const std::string* text : {&d.device, &d.manufacturer}) {
        // An empty text is refused too, as it would become "unknown".
        if (*text != shortText(*text)) {
            problem = "the device and its maker are plain texts of at most 32 characters";
            return std::nullopt;
        }
    }
    problem.clear();
    return d;
}

}  // namespace eng
