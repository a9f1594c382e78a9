#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A small command-line parser: options are registered with their help line and a handler, so each
// front end (the window, the headless runner) adds the ones it understands.
class CommandLine {
public:
    // Takes the option's value; returns an error message when the value is no good.
    using ValueHandler = std::function<std::optional<std::string>(const std::string& value)>;

    void addFlag(std::string name, std::string help, std::function<void()> onSet);
    void addOption(std::string name, std::string valueName, std::string help, ValueHandler onValue);

    // Parses the arguments after the program name; an error message for an unknown option, a missing
    // value or a value its handler refuses. Both "--name value" and "--name=value" are accepted.
    std::optional<std::string> parse(const std::vector<std::string>& args) const;
    std::string usage(const std::string& program) const;

private:
    struct Option {
        std::string name, valueName, help;
        std::function<void()> onSet;
        ValueHandler onValue;
    };
    const Option* find(const std::string& name) const;
    std::optional<std::string> parseRaw(const std::vector<std::string>& args) const;
    std::vector<Option> options_;
};
