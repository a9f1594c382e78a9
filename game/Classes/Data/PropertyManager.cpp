#include "Classes/Data/PropertyManager.h"

#include <iostream>

#include "engine/Runtime.h"

namespace game {

namespace {

PropertyManager::Row splitFields(const std::string& line, char separator) {
    PropertyManager::Row fields;
    std::string field;
    for (char c : line) {
        if (c == separator) {
            if (!field.empty()) {
                fields.push_back(std::move(field));
                field.clear();
            }
        } else {
            field.push_back(c);
        }
    }
    if (!field.empty()) {
        fields.push_back(std::move(field));
    }
    // A separator at the end of a CRLF line leaves the bare line end as a field of its own; it is no
    // more a field than the empty rest of an LF line would be.
    if (!fields.empty() && fields.back() == "\r") {
        fields.pop_back();
    }
    return fields;
}

// The line end belongs to the row's last field only: a row with more fields than the header keeps them
// all, and so keeps its wrong length, whatever they hold.
void dropCarriageReturn(PropertyManager::Row& row, std::size_t lastColumn) {
    if (row.size() == lastColumn + 1 && !row[lastColumn].empty() && row[lastColumn].back() == '\r') {
        row[lastColumn].pop_back();
        // A field that was nothing but the line end is no field: texts are never empty.
        if (row[lastColumn].empty()) {
            row.erase(row.begin() + static_cast<std::ptrdiff_t>(lastColumn));
        }
    }
}

}  // namespace

PropertyManager::PropertyManager() {
    loadTextTable("script", kSeparator);
}

std::string PropertyManager::path(const std::string& name) {
    return "Res/" + name + "-1.csv";
}

PropertyManager::RawTable PropertyManager::parse(const std::vector<std::string>& lines, char separator) {
    RawTable table;
    bool haveHeader = false;
    std::size_t lineNumber = 0;
    for (const std::string& line : lines) {
        ++lineNumber;
        Row row = splitFields(line, separator);
        if (!haveHeader) {
            if (row.empty()) {
                continue;
            }
            dropCarriageReturn(row, row.size() - 1);
            if (row.empty()) {
                // Every row is measured against the header: without a column there is nothing to measure.
                table.error = "line " + std::to_string(lineNumber) + ": the header names no column";
                return table;
            }
            table.header = std::move(row);
            haveHeader = true;
            continue;
        }
        const std::size_t columns = table.header.size();
        dropCarriageReturn(row, columns - 1);
        if (row.size() == columns) {
            table.rows.push_back(std::move(row));
        } else if (!row.empty()) {
            std::cerr << "table row with " << row.size() << " fields instead of " << columns << ": " << line
                      << '\n';
        }
    }
    if (!haveHeader) {
        table.error = lineNumber == 0 ? "no header line (the file is empty)"
                                      : "no header line (" + std::to_string(lineNumber) + " lines, none with a field)";
    }
    return table;
}

void PropertyManager::loadTextTable(const std::string& name, char separator) {
    TextTable& texts = tables_[name];
    const auto lines = eng::rt().files().readLines(path(name));
    if (!lines) {
        std::cerr << "table " << path(name) << " is missing from the app bundle\n";
        return;
    }
    const RawTable raw = parse(*lines, separator);
    if (raw.error) {
        std::cerr << "table " << path(name) << ": " << *raw.error << "; its texts are left out\n";
        return;
    }
    for (const Row& row : raw.rows) {
        auto& byLanguage = texts[row[0]];
        for (std::size_t column = 1; column < row.size(); ++column) {
            byLanguage[raw.header[column]] = row[column];
        }
    }
}

std::string PropertyManager::getProperty(const std::string& table, const std::string& key,
                                         const std::string& lang) const {
    auto t = tables_.find(table);
    if (t == tables_.end()) {
        return {};
    }
    auto k = t->second.find(key);
    if (k == t->second.end()) {
        return {};
    }
    auto l = k->second.find(lang);
    return l == k->second.end() ? std::string{} : l->second;
}

}  // namespace game
