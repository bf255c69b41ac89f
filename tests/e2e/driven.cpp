// The program with its panel on, doing what no page can ask of it. Each line of standard input is an order in JSON:
// ["lookup", TEXT], or ["navigate", ADDRESS] or ["evaluate", SCRIPT] for the main window.

#include <iostream>

#include "lib/run.h"
#include "panel/open_panel.h"
#include "panel/panel_state.h"

using namespace foyer;

namespace {

void follow_orders(const AppHandle& app) {
    for (std::string line; std::getline(std::cin, line);) {
        const auto [verb, text] = Json::parse(line).get<std::pair<std::string, std::string>>();
        if (verb == "lookup") kestrovin::open_panel(app, text);
        if (verb == "navigate") app.window("main").value().navigate(Url::parse(text).value());
        if (verb == "evaluate") app.window("main").value().evaluate(text);
    }
}

class RemoteControl final : public Extension {
public:
    std::string_view name() const override { return "remote-control"; }
    Result<> initialise(const AppHandle& app, const Json&) override {
        return app.spawn([app] { follow_orders(app); });
    }
};

}  // namespace

int main() {
    kestrovin::run(native_platform(), [](Builder& builder) {
        builder.manage<kestrovin::PanelState>(/*shortcut_enabled=*/false);
        builder.add_extension(std::make_unique<RemoteControl>());
    });
}
