/*
 * Passes system events and error messages to registered listeners, in the order they were added.
 * Both kinds share one list and one id counter, so a single removal method serves both. Listeners
 * may add or remove others while being called: removal empties an entry, and the list is compacted
 * only when no dispatch is running.
 */
#include "engine/Events.h"

#include <array>
#include <cstdio>

namespace eng {

namespace {
constexpr std::array<std::pair<SystemEvent, const char*>, 5> kNames{{{SystemEvent::Start, "start"},
                                                                      {SystemEvent::Suspend, "suspend"},
                                                                      {SystemEvent::Resume, "resume"},
                                                                      {SystemEvent::Exit, "exit"},
                                                                      {SystemEvent::Open, "open"}}};
}  // namespace

const char* toString(SystemEvent event) {
    for (const auto& [e, name] : kNames) {
        if (e == event) return name;
    }
    return "unknown";
}

// The match is exact, case included; an unlisted name gives no event.
std::optional<SystemEvent> systemEventFromString(std::string_view name) {
    for (const auto& [e, n] : kNames) {
        if (name == n) return e;
    }
    return std::nullopt;
}

Events::ListenerId Events::addSystemListener(SystemListener listener) {
    listeners_.push_back({nextId_, std::move(listener), nullptr});
    return nextId_++;
}

Events::ListenerId Events::addErrorListener(ErrorListener listener) {
    listeners_.push_back({nextId_, nullptr, std::move(listener)});
    return nextId_++;
}

void Events::remove(ListenerId id) {
    // Only emptied here: a dispatch may be walking the list; the entry is dropped when none is.
    for (auto& e : listeners_) {
        if (e.id == id) {
            e.system = nullptr;
            e.error = nullptr;
        }
    }
    sweep();
}

void Events::sweep() {
    // dispatching_ is a depth, not a flag, because a listener can start another dispatch. Erasing
    // during an inner one would shift entries under the outer loop's index.
    if (dispatching_ == 0) std::erase_if(listeners_, [](const Entry& e) { return !e.system && !e.error; });
}

void Events::dispatchSystem(SystemEvent event) {
    ++dispatching_;
    // By index over the listeners present now: one added meanwhile waits for the next event.
    const std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Skips error listeners as well as entries emptied earlier in this same dispatch.
        if (!listeners_[i].system) continue;
        auto listener = listeners_[i].system;  // a copy: the listener may remove itself
        guard([&] { listener(event); });
    }
    --dispatching_;
    sweep();
}

void Events::reportError(const std::string& message) {
    if (reporting_) {
        // An error listener failed while handling an error: log it, never recurse.
        std::fprintf(stderr, "error while reporting an error: %s\n", message.c_str());
        return;
    }
    // Set while listeners run, so an error reported from inside one takes the branch above instead
    // of calling them all again.
    reporting_ = true;
    ++dispatching_;
    bool heard = false;
    const std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!listeners_[i].error) continue;
        heard = true;
        // Copied because the listener may remove itself, or add one and so make the vector move
        // its entries.
        auto listener = listeners_[i].error;
        // Caught one by one, so a listener that throws does not keep the message from the rest or
        // leave the counters raised.
        try {
            listener(message);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "error listener failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "error listener failed\n");
        }
    }
    // With no listener to take it, the message still reaches stderr.
    if (!heard) std::fprintf(stderr, "error: %s\n", message.c_str());
    --dispatching_;
    reporting_ = false;
    sweep();
}

}  // namespace eng
