#pragma once

#include "foyer/base/url.h"
#include "foyer/shell/extension.h"

namespace foyer {

/// The opener extension's shared state.
class Opener {
public:
    explicit Opener(Desktop& desktop) : m_desktop(desktop) {}

    /// Hands the address to the system's default handler for its scheme.
    Result<> open(const Url& url) const;

private:
    Desktop& m_desktop;
};

/// It has no page script: a click on a link for a new tab is left to the window's new-window handler.
class OpenerExtension final : public Extension {
public:
    std::string_view name() const override { return "opener"; }
    Result<> initialise(const AppHandle& app, const Json& section) override;
};

}  // namespace foyer
