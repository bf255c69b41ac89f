// The program as it is, with the front-office panel switched on.

#include "lib/run.h"
#include "panel/panel_state.h"

int main() {
    kestrovin::run(foyer::native_platform(),
                   [](foyer::Builder& builder) { builder.manage<kestrovin::PanelState>(/*shortcut_enabled=*/false); });
}
