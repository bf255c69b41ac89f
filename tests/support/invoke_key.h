#pragma once

#include "foyer/platform/web_view.h"

namespace foyer::test {

/// Read off the end of the bridge's script, which no page can do.
inline std::string invoke_key_in(const WebViewSettings& settings) {
    const auto& script = settings.startup_script;
    return script.substr(script.find(")(\"") + 3, 20);
}

}  // namespace foyer::test
