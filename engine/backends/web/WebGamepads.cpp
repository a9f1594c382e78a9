/*
 * Compares each poll of the page's controllers with the states kept from the last one, and tells
 * the listener only of changes and of controllers no longer listed.
 */
#include "web/WebGamepads.h"

#include <cmath>
#include <cstddef>
#include <set>

namespace eng::web {

void WebGamepads::update(const double* blocks, int count) {
    std::set<int> listed;
    for (int i = 0; i < count && i < kMaxPads; ++i) {
        const double* block = blocks + static_cast<std::ptrdiff_t>(i) * kBlock;
        // Checked before the cast, because converting NaN or an out-of-range double to int is
        // undefined.
        if (!std::isfinite(block[0]) || block[0] < 0 || block[0] > (1 << 30)) continue;
        const int index = static_cast<int>(block[0]);
        if (!listed.insert(index).second) continue;
        GamepadState state;
        // Only the low seven bits count: 133 becomes 5.
        state.buttons = static_cast<std::uint32_t>(std::isfinite(block[1]) ? std::fmax(0, block[1]) : 0) & 0x7f;
        state.stickX = block[2];
        state.stickY = block[3];
        const auto found = pads_.find(index);
        if (found != pads_.end() && found->second == state) continue;
        pads_[index] = state;
        if (listener_) listener_(index, state);
    }
    for (auto it = pads_.begin(); it != pads_.end();) {
        if (listed.contains(it->first)) {
            ++it;
            continue;
        }
        // Copied because erasing ends the entry it is read from.
        const int index = it->first;
        it = pads_.erase(it);
        if (listener_) listener_(index, std::nullopt);
    }
}

}  // namespace eng::web
