#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace quaverly {

// An object's event: zero or more listeners, raised synchronously on the caller's thread.
template <typename... Args> class Event {
public:
    using Listener = std::function<void(Args...)>;

    void connect(Listener listener) { listeners_.push_back(std::move(listener)); }

    void raise(Args... args) const {
        for (const Listener& listener : listeners_) {
            listener(args...);
        }
    }

private:
    std::vector<Listener> listeners_;
};

} // namespace quaverly
