// The text-table reader on arbitrary file contents: it must never fail, and every row it keeps must
// have exactly the header's fields, none empty and none holding the separator; a table is either
// refused whole (a reason, nothing kept) or has a header.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/Data/PropertyManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Cut into lines the way the bundle reader does: on "\n", keeping a "\r".
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    constexpr char separator = ';';
    const auto table = game::PropertyManager::parse(lines, separator);
    auto wellFormed = [&](const game::PropertyManager::Row& row) {
        for (const std::string& field : row)
            if (field.empty() || field.find(separator) != std::string::npos) return false;
        return true;
    };
    if (table.error ? !table.header.empty() || !table.rows.empty() : table.header.empty()) std::abort();
    if (!wellFormed(table.header)) std::abort();
    for (const auto& row : table.rows)
        if (row.size() != table.header.size() || !wellFormed(row)) std::abort();
    return 0;
}
