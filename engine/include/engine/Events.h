#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class SystemEvent { Start, Suspend, Resume, Exit, Open };

const char* toString(SystemEvent event);                        // "start", "suspend", ...
std::optional<SystemEvent> systemEventFromString(std::string_view name);

// System events and unhandled errors. Any exception escaping a listener, a tween completion, a frame
// handler or a scene event is caught where the engine dispatched it (through `guard`) and handed to
// every error listener as a message; the app goes on.
class Events {
public:
    using SystemListener = std::function<void(SystemEvent)>;
    using ErrorListener = std::function<void(const std::string& message)>;
    using ListenerId = std::uint64_t;

    ListenerId addSystemListener(SystemListener listener);
    ListenerId addErrorListener(ErrorListener listener);
    void remove(ListenerId id);

    void dispatchSystem(SystemEvent event);
    void reportError(const std::string& message);

    // Runs `fn`, turning an escaping exception into an error report.
    template <class F>
    void guard(F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            reportError(e.what());
        } catch (...) {
            reportError("unknown error");
        }
    }

private:
    struct Entry {
        ListenerId id;
        SystemListener system;
        ErrorListener error;
    };
    void sweep();  // drops removed entries once no dispatch walks the list
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
    bool reporting_ = false;  // an error listener that throws must not recurse for ever
    int dispatching_ = 0;     // removals only empty entries while a dispatch walks the list
};

}  // namespace eng
