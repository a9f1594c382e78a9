/*
 * Turns separated text into rows looked up by key and column name. Each line is split and measured
 * against the header; the first misfit ends the parse, with the rows read so far left in the
 * table.
 */
#include "TextTable.h"

#include <sstream>

namespace {
std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    for (char c : line) {
        if (c == separator) {
            if (!field.empty()) fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    if (!field.empty()) fields.push_back(field);
    return fields;
}
} // namespace

TextTable TextTable::parse(const std::string& contents, char separator) {
    TextTable table;
    std::istringstream in(contents);
    std::string line;
    std::size_t lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        auto fields = split(line, separator);
        if (lineNumber == 1) {
            // Stored raw first, so that n is the header's own field count, and again below without
            // the carriage return.
            table.columns_ = fields;
        }
        const std::size_t n = table.columns_.size();
        if (fields.size() >= n && n > 0) {
            auto& last = fields[n - 1];
            if (!last.empty() && last.back() == '\r') last.pop_back();
        }
        // A blank line splits into no fields, so below a header it is an error.
        if (fields.size() != n || (n > 0 && fields[n - 1].empty())) {
            table.error_ = "line " + std::to_string(lineNumber) + " has " + std::to_string(fields.size()) +
                           " fields, the header " + std::to_string(n);
            return table;
        }
        if (lineNumber == 1) {
            table.columns_ = fields;
            continue;
        }
        // Column 0 is the key and gets no entry; a repeated key overwrites the earlier values.
        for (std::size_t i = 1; i < n; ++i) {
            table.rows_[fields[0]][table.columns_[i]] = fields[i];
        }
    }
    return table;
}
