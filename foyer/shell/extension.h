#pragma once

#include "foyer/base/json.h"
#include "foyer/shell/app_handle.h"

namespace foyer {

/// An optional part of the shell. The shell calls it on the main thread.
class Extension : public Interface {
public:
    virtual std::string_view name() const = 0;

    /// `section` is the extension's entry under "plugins" in the configuration, or null.
    virtual Result<> initialise(const AppHandle&, const Json& /*section*/) { return {}; }

    /// Runs in every top-level page of every window.
    virtual std::optional<std::string> startup_script() const { return std::nullopt; }

    /// Carries out a page's command, which the bridge has already admitted.
    virtual Result<Json> handle_command(const AppHandle&, std::string_view command, const Json& /*arguments*/) {
        return failure("no handler for the command ", command);
    }

    /// The process is about to end.
    virtual void before_exit(const AppHandle&) {}
};

}  // namespace foyer
