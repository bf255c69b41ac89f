#pragma once

#include "foyer/shell/extension.h"

namespace foyer {

/// Holds the clipboard's name in the shell. No grant opens its commands to pages, so it has no handler for them.
class ClipboardExtension final : public Extension {
public:
    std::string_view name() const override { return "clipboard-manager"; }
};

}  // namespace foyer
