#pragma once

#include <exception>
#include <mutex>
#include <utility>

namespace foyer {

/// A value that can only be reached under its lock. If a holder leaves by an exception, the value may be half changed:
/// it is poisoned for good, and every later lock tests false.
template <class Value>
class Guarded {
public:
    class Lock {
    public:
        explicit Lock(Guarded& owner) : m_owner(owner), m_hold(owner.m_mutex) {}
        ~Lock() {
            if (std::uncaught_exceptions() > m_exceptions_before) m_owner.m_poisoned = true;
        }

        explicit operator bool() const { return !m_owner.m_poisoned; }
        Value& operator*() const { return m_owner.m_value; }
        Value* operator->() const { return &m_owner.m_value; }

    private:
        Guarded& m_owner;
        std::lock_guard<std::mutex> m_hold;
        int m_exceptions_before = std::uncaught_exceptions();
    };

    Guarded() = default;
    explicit Guarded(Value value) : m_value(std::move(value)) {}

    [[nodiscard]] Lock lock() { return Lock{*this}; }

    /// Moves the value out and leaves an empty one. A poisoned value stays, and an empty one is given.
    Value take() {
        const auto held = lock();
        return held ? std::exchange(*held, Value{}) : Value{};
    }

private:
    std::mutex m_mutex;
    bool m_poisoned = false;
    Value m_value{};
};

}  // namespace foyer
