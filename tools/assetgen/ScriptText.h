#pragma once

#include <string>
#include <vector>

// The text table of the boards: every text key with its English and Korean text, written as
// "Res/script-1.csv" (semicolon-separated, CR LF line ends, header "key;EN;KO").
class ScriptText {
public:
    struct Row {
        std::string key;
        std::string english;
        std::string korean;
    };

    static const std::vector<Row>& rows();
    // The file's contents, header first.
    static std::string csv();
};
