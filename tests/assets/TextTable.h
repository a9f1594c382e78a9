#pragma once

#include <map>
#include <string>
#include <vector>

// Reads a semicolon table the way the game's property service does: a field is a maximal run of
// non-separator characters (so empty fields vanish), the header fixes the column count, a carriage
// return is dropped from the last field, and every row must have as many fields as the header.
class TextTable {
public:
    // Splits the contents; `error` names the first bad line, empty when the table is well formed.
    static TextTable parse(const std::string& contents, char separator);

    const std::vector<std::string>& columns() const { return columns_; }
    // Text by key, then by column name.
    const std::map<std::string, std::map<std::string, std::string>>& rows() const { return rows_; }
    const std::string& error() const { return error_; }

private:
    std::vector<std::string> columns_;
    std::map<std::string, std::map<std::string, std::string>> rows_;
    std::string error_;
};
