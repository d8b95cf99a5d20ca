// LifetimeGuard: keeps delayed callbacks (timers, frames, answers from the network) from reaching an
// owner that is gone. The owner holds one guard as a member and wraps each callback it hands out with
// `bind`; once the owner, and with it the guard, is destroyed, the wrapped callbacks do nothing.
#pragma once

#include <memory>
#include <utility>

namespace lexorb {

class LifetimeGuard {
public:
    LifetimeGuard() = default;
    // A copy would share the owner's life with another object: each owner has a guard of its own.
    LifetimeGuard(LifetimeGuard const&) = delete;
    LifetimeGuard& operator=(LifetimeGuard const&) = delete;

    // The callback, run only while the guard lives. Callbacks return nothing: a dead owner has no
    // answer to give.
    template<typename Callback>
    auto bind(Callback callback) const
    {
        return [alive = std::weak_ptr<Token const>(m_token), callback = std::move(callback)](auto&&... arguments) mutable {
            if (!alive.expired())
                callback(std::forward<decltype(arguments)>(arguments)...);
        };
    }

private:
    struct Token { };
    std::shared_ptr<Token const> m_token { std::make_shared<Token const>() };
};

}
