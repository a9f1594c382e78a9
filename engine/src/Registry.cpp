#include "engine/Registry.h"

#include <algorithm>

namespace eng {

void Registry::put(std::string key, std::unique_ptr<HolderBase> holder) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
    if (it != entries_.end()) {
        it->second = std::move(holder);  // keeps its place in the order
    } else {
        entries_.emplace_back(std::move(key), std::move(holder));
    }
}

Registry::HolderBase* Registry::find(std::string_view key) const {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
    return it == entries_.end() ? nullptr : it->second.get();
}

std::vector<std::string> Registry::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
}

void Registry::clear() {
    // Last in, first out: a service made later may use an earlier one while it goes.
    while (!entries_.empty()) {
        auto last = std::move(entries_.back().second);
        entries_.pop_back();
        last.reset();
    }
}

Registry::~Registry() { clear(); }

}  // namespace eng
