// The program with its panel on, doing what no page can ask of it. Each line of standard input is an order in JSON:
// ["lookup", TEXT], or ["navigate", ADDRESS] or ["evaluate", SCRIPT] for the main window. It gives the invoke key away
// on standard output.

#include <iostream>

#include "lib/run.h"
#include "panel/open_panel.h"
#include "panel/panel_state.h"
#include "tests/support/invoke_key.h"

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
    // Every test of this program also relies on the scripts that come after this one.
    std::optional<std::string> startup_script() const override { return "throw 'a script that fails' // no line end"; }
};

class TellTaleEngine final : public WebEngine {
public:
    Result<std::unique_ptr<WebView>> create_view(Window& window, const WebViewSettings& settings,
                                                 WebViewEvents events) override {
        std::cout << test::invoke_key_in(settings) << std::endl;
        return m_real.create_view(window, settings, std::move(events));
    }

    std::string builtin_origin() override { return m_real.builtin_origin(); }
    std::string message_function() override { return m_real.message_function(); }
    void shut_down() override { m_real.shut_down(); }

private:
    WebEngine& m_real = native_platform().web;
};

}  // namespace

int main() {
    TellTaleEngine engine;
    const auto native = native_platform();
    kestrovin::run({native.system, native.network, native.desktop, native.loop, native.windows, engine},
                   [](Builder& builder) {
                       builder.manage<kestrovin::PanelState>(/*shortcut_enabled=*/false);
                       builder.add_extension(std::make_unique<RemoteControl>());
                   });
}
