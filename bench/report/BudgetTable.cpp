/*
 * Collects figures with their budgets and reports them as an aligned text table or as JSON. Rows
 * are appended in call order, and both reports keep that order. The verdict is not stored: it is
 * worked out from the row whenever it is asked for, so the table, the JSON and the overall result
 * agree.
 */
#include "BudgetTable.h"

#include <algorithm>
#include <cstdio>

namespace bench {

namespace {

// Keeps about three significant digits: 123.4 prints as "123", 12.34 as "12.3" and 1.234 as
// "1.23".
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, v >= 100 ? "%.0f" : v >= 10 ? "%.1f" : "%.2f", v);
    return text;
}

// Text at or over the width is kept whole, so a long value pushes its row out of line rather than
// losing characters.
std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

}  // namespace

void BudgetTable::add(std::string figure, double value, Bound bound, double budget, std::string unit) {
    rows_.push_back({std::move(figure), value, true, bound, budget, std::move(unit)});
}

void BudgetTable::missing(std::string figure, Bound bound, double budget, std::string unit) {
    rows_.push_back({std::move(figure), 0, false, bound, budget, std::move(unit)});
}

// An empty table holds, as all_of is true for no rows.
bool BudgetTable::allHold() const {
    return std::all_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.holds(); });
}

void BudgetTable::print(std::ostream& out) const {
    std::size_t width = 6;
    for (const Row& r : rows_) width = std::max(width, r.figure.size());
    out << padded("Figure", width) << "  " << padded("Value", 14) << "  " << padded("Budget", 16) << "  Holds\n";
    // The final 7 covers the two spaces and the word "Holds".
    out << std::string(width + 2 + 14 + 2 + 16 + 7, '-') << "\n";
    for (const Row& r : rows_) {
        const std::string value = r.measured ? number(r.value) + " " + r.unit : "not measured";
        const std::string budget = (r.bound == Bound::AtMost ? "<= " : ">= ") + number(r.budget) + " " + r.unit;
        out << padded(r.figure, width) << "  " << padded(value, 14) << "  " << padded(budget, 16) << "  "
            << (r.holds() ? "yes" : "NO") << "\n";
    }
}

nlohmann::json BudgetTable::json() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Row& r : rows_) {
        nlohmann::json row{{"figure", r.figure},
                           {"budget", r.budget},
                           {"bound", r.bound == Bound::AtMost ? "at most" : "at least"},
                           {"unit", r.unit},
                           {"holds", r.holds()}};
        // A null value tells an unmeasured figure from a measured 0.
        row["value"] = r.measured ? nlohmann::json(r.value) : nlohmann::json(nullptr);
        list.push_back(std::move(row));
    }
    return {{"figures", list}, {"allHold", allHold()}};
}

}  // namespace bench
