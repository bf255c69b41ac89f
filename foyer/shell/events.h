#pragma once

#include <string>

namespace foyer {

struct WindowEvent {
    enum class Kind { CloseRequested, Destroyed };

    Kind kind;
    /// A handler sets this to refuse a close request.
    bool keep_open = false;
};

struct MenuEvent {
    std::string identifier;
};

enum class RunEvent { Ready, Exit };

}  // namespace foyer
