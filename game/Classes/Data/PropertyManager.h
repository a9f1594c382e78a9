#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game {

// The read-only data tables of the app bundle, read once at start. The one table in use is "script":
// every board text, by text key and language code.
class PropertyManager {
public:
    using Row = std::vector<std::string>;
    // A table as read from its file: the header's column names and the data rows.
    struct RawTable {
        Row header;
        std::vector<Row> rows;
        // Why the table cannot be used at all ("line 1: ..."); header and rows are then empty.
        std::optional<std::string> error;
    };
    // text key -> language code -> text
    using TextTable = std::map<std::string, std::map<std::string, std::string>>;

    // What divides the fields of the bundle's tables.
    static constexpr char kSeparator = ';';

    PropertyManager();

    // The text of `key` in `lang`; empty when the table lacks either.
    std::string getProperty(const std::string& table, const std::string& key, const std::string& lang) const;

    // Splits the lines of a table file: fields are runs of non-separator characters, the header fixes
    // the column count, a carriage return ending the last column is dropped, and rows of any other
    // length are left out. A table without a header of column names is refused whole.
    static RawTable parse(const std::vector<std::string>& lines, char separator);
    // The bundle path of a table: "Res/" + name + "-1.csv".
    static std::string path(const std::string& name);

private:
    void loadTextTable(const std::string& name, char separator);

    std::map<std::string, TextTable> tables_;
};

}  // namespace game
