#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace bench {

// The figures of one benchmark run, each beside its budget.
class BudgetTable {
public:
    enum class Bound { AtMost, AtLeast };
    struct Row {
        std::string figure;
        double value = 0;
        bool measured = false;
        Bound bound = Bound::AtMost;
        double budget = 0;
        std::string unit;
        bool holds() const { return measured && (bound == Bound::AtMost ? value <= budget : value >= budget); }
    };

    void add(std::string figure, double value, Bound bound, double budget, std::string unit);
    // A figure that could not be measured; it counts as missing its budget.
    void missing(std::string figure, Bound bound, double budget, std::string unit);

    bool allHold() const;
    void print(std::ostream& out) const;
    nlohmann::json json() const;

private:
    std::vector<Row> rows_;
};

}  // namespace bench
