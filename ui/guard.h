// The boundary between Qt and the program's own handlers.
//
// Every handler connected to a signal, and the body of every event handler,
// runs through runGuarded(): an exception it throws is shown in the error box
// and stops there. It never unwinds through Qt's event delivery, which is not
// exception-safe (an event's data would be lost on the way).
// Application::notify() stays as the last resort.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

namespace quorvel::ui {

// Shows the exception being handled in the critical box. Call it only from a
// catch block.
void showCurrentError() noexcept;

// Runs `handler(args...)`; false when it threw (and the error was shown).
template <class F, class... Args>
bool runGuarded(F&& handler, Args&&... args) noexcept
{
    try {
        std::invoke(std::forward<F>(handler), std::forward<Args>(args)...);
        return true;
    } catch (...) {
        showCurrentError();
        return false;
    }
}

// A slot for QObject::connect that runs `handler` guarded. The signal's
// arguments reach it when it takes them; a handler without parameters may
// stand for a signal that has some (toggled(bool) -> CheckBox5Click()).
template <class F>
auto guarded(F handler)
{
    return [handler = std::move(handler)](auto&&... args) mutable {
        runGuarded([&] {
            if constexpr (std::is_invocable_v<F&, decltype(args)...>)
                std::invoke(handler, std::forward<decltype(args)>(args)...);
            else
                std::invoke(handler);
        });
    };
}

// The same for a member function of `receiver`.
template <class Receiver, class Method>
auto guarded(Receiver* receiver, Method method)
{
    return guarded([receiver, method](auto&&... args) {
        if constexpr (std::is_invocable_v<Method, Receiver*, decltype(args)...>)
            std::invoke(method, receiver, std::forward<decltype(args)>(args)...);
        else
            std::invoke(method, receiver);
    });
}

}  // namespace quorvel::ui
