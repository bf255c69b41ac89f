#include "foyer/bridge/page_scripts.h"

#include "foyer/bridge/permission_catalogue.h"

namespace foyer {
namespace {

constexpr std::string_view CORE_SCRIPT =
#include "core.js.inc"
    ;

}  // namespace

std::vector<std::string> global_page_scripts() {
    return {
        concat("(", CORE_SCRIPT, ")(", command_table(), ");"),
#include "clipboard.js.inc"
        ,
#include "global_shortcut.js.inc"
        ,
#include "notification.js.inc"
        ,
#include "opener.js.inc"
        ,
#include "updater.js.inc"
    };
}

}  // namespace foyer
