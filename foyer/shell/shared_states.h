#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace foyer {

/// At most one value of each type. A value is never removed or replaced, so a pointer to it stays good.
class SharedStates {
public:
    template <class State, class... Arguments>
    void manage(Arguments&&... arguments) {
        auto state = std::make_shared<State>(std::forward<Arguments>(arguments)...);
        const std::lock_guard hold{m_mutex};
        m_states.try_emplace(typeid(State), std::move(state));
    }

    template <class State>
    State* find() {
        const std::lock_guard hold{m_mutex};
        const auto found = m_states.find(typeid(State));
        return found == m_states.end() ? nullptr : static_cast<State*>(found->second.get());
    }

private:
    std::mutex m_mutex;
    std::map<std::type_index, std::shared_ptr<void>> m_states;
};

}  // namespace foyer
