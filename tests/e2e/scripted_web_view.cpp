// The program on the native platform with its panel on, but with a script in place of the web engine. Each view writes
// a line of JSON to standard output for what it is given, and the dashboard page sends a notification and asks for the
// panel.

#include <iostream>

#include "foyer/base/url.h"
#include "lib/run.h"
#include "panel/panel_state.h"
#include "tests/support/invoke_key.h"

using namespace foyer;

namespace {

class ScriptedView final : public WebView {
public:
    explicit ScriptedView(std::string address) : m_address(std::move(address)) {}

    void navigate(const std::string& address) override { m_address = address; }
    void evaluate(const std::string& script) override { std::cout << Json{{"evaluated", script}} << std::endl; }
    std::string current_address() override { return m_address; }

private:
    std::string m_address;
};

class ScriptedEngine final : public WebEngine {
public:
    Result<std::unique_ptr<WebView>> create_view(Window&, const WebViewSettings& settings,
                                                 WebViewEvents events) override {
        const auto& address = settings.start_address;
        std::cout << Json{{"address", address}, {"script", settings.scripts.back()}} << std::endl;
        if (address.ends_with("/app")) {
            app.value().post_to_main_thread([=, key = test::invoke_key_in(settings)] {
                events.on_message(
                    address, key + "\n1\n" + R"({"command":"plugin:notification|notify","arguments":{"options":{}}})");
                events.on_new_window(address + "/panel-front-office");
            });
        }
        return std::make_unique<ScriptedView>(address);
    }

    std::string builtin_origin() override { return native_platform().web.builtin_origin(); }
    std::string message_function() override { return "post"; }
    void shut_down() override {}

    std::optional<AppHandle> app;
};

class Introduction final : public Extension {
public:
    explicit Introduction(ScriptedEngine& engine) : m_engine(engine) {}
    std::string_view name() const override { return "introduction"; }

    Result<> initialise(const AppHandle& app, const Json&) override {
        m_engine.app = app;
        return {};
    }

private:
    ScriptedEngine& m_engine;
};

}  // namespace

int main() {
    ScriptedEngine engine;
    const auto native = native_platform();
    kestrovin::run({native.system, native.network, native.desktop, native.loop, native.windows, engine},
                   [&](Builder& builder) {
                       builder.manage<kestrovin::PanelState>(/*shortcut_enabled=*/false);
                       builder.add_extension(std::make_unique<Introduction>(engine));
                   });
}
