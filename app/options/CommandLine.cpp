/*
 * Matches arguments against a list of registered options and runs the handler of each match.
 * Options must be registered before parsing. Handlers run as the arguments are read, so when a
 * later argument is refused the earlier ones have already taken effect.
 */
#include "options/CommandLine.h"

#include <algorithm>

#include "engine/PlainText.h"

void CommandLine::addFlag(std::string name, std::string help, std::function<void()> onSet) {
    options_.push_back({std::move(name), "", std::move(help), std::move(onSet), nullptr});
}

void CommandLine::addOption(std::string name, std::string valueName, std::string help, ValueHandler onValue) {
    options_.push_back({std::move(name), std::move(valueName), std::move(help), nullptr, std::move(onValue)});
}

// The pointer leads into options_, so it holds only until another option is added. With two
// options of one name, the first registered wins.
const CommandLine::Option* CommandLine::find(const std::string& name) const {
    const auto it = std::find_if(options_.begin(), options_.end(), [&](const Option& o) { return o.name == name; });
    return it == options_.end() ? nullptr : &*it;
}

std::optional<std::string> CommandLine::parse(const std::vector<std::string>& args) const {
    // What was typed is echoed in the message: control bytes are shown, never sent to the terminal.
    if (auto error = parseRaw(args)) return eng::plainText::printable(*error);
    return std::nullopt;
}

std::optional<std::string> CommandLine::parseRaw(const std::vector<std::string>& args) const {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Cut at the first '=' only: "--script=a=b" gives the value "a=b". "--script=" gives an
        // empty value, which still counts as given and goes to the handler.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        const Option* option = find(name);
        if (!option) return "unknown option " + name;
        // A set onSet is what marks a flag; addOption leaves it empty, so its options go on to
        // look for a value.
        if (option->onSet) {
            if (inlineValue) return name + " takes no value";
            option->onSet();
            continue;
        }
        if (!inlineValue && i + 1 >= args.size()) return name + " needs a value (" + option->valueName + ")";
        // The next argument is taken whatever it looks like: in "--script --headless" the second
        // word becomes the file name. The check above keeps the step within the list.
        const std::string value = inlineValue ? *inlineValue : args[++i];
        if (auto error = option->onValue(value)) return name + ": " + *error;
    }
    return std::nullopt;
}

std::string CommandLine::usage(const std::string& program) const {
    std::string text = "usage: " + program + " [options]\n";
    for (const Option& o : options_) {
        std::string left = "  " + o.name + (o.valueName.empty() ? "" : " " + o.valueName);
        // Help starts at column 28, or one space after a longer left part: "  --headless" has 12
        // characters and gets 16 spaces, while one of 30 characters gets a single space.
        left.resize(std::max<std::size_t>(left.size() + 1, 28), ' ');
        text += left + o.help + "\n";
    }
    return text;
}
