#pragma once

#include <algorithm>
#include <vector>

namespace bench {

// Frame times of one benchmark. The figures are medians: on a shared machine a frame now and then
// loses its core to another process, and a mean would charge the game with that wait.
class FrameTimes {
public:
    void add(double microseconds) { samples_.push_back(microseconds); }
    double median() {
        if (samples_.empty()) return 0;
        const auto middle = samples_.begin() + static_cast<std::ptrdiff_t>(samples_.size() / 2);
        std::nth_element(samples_.begin(), middle, samples_.end());
        return *middle;
    }

private:
    std::vector<double> samples_;
};

}  // namespace bench
