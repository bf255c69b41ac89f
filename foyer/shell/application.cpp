#include "foyer/shell/application.h"

namespace foyer {

Application::Application(const Platform& platform, AppContext context, std::string invoke_key,
                         std::unique_ptr<SharedStates> states, Handlers handlers)
    : platform(platform),
      context(std::move(context)),
      handlers(std::move(handlers)),
      states(std::move(states)),
      queue(platform.loop),
      bridge(std::move(invoke_key), std::move(this->context.authority),
             std::bind_front(&Application::handle_command, this)),
      windows(*this) {}

void Application::run(const std::function<void(const AppHandle&, RunEvent)>& on_run_event) {
    queue.post([&] {
        if (const auto ready = handlers.setup ? handlers.setup(handle()) : Result<>{}; !ready) {
            fatal("Failed to setup app: error encountered during setup hook: ", ready.error().text);
        }
        on_run_event(handle(), RunEvent::Ready);
    });
    or_exit(platform.system, [&] {
        platform.loop.run([this] { or_exit(platform.system, [this] { queue.drain(); }); });
        queue.close();
        on_run_event(handle(), RunEvent::Exit);
        clean_up_before_exit();
    });
    platform.system.exit_process(0);
    std::unreachable();
}

Result<> Application::add_extension(std::unique_ptr<Extension> extension) {
    const auto name = extension->name();
    if (name == "core" || name == SHELL_NAME) fatal("the extension name ", name, " is reserved");

    const auto section = context.config.plugins.find(name);
    const auto ready =
        extension->initialise(handle(), section == context.config.plugins.end() ? Json{} : section->second);
    if (!ready) return failure("failed to initialize plugin `", name, "`: ", ready.error().text);

    std::erase_if(m_extensions, [&](const auto& other) { return other->name() == name; });
    m_extensions.push_back(std::move(extension));
    return {};
}

std::vector<std::string> Application::startup_scripts() const {
    std::vector scripts{bridge.script(platform.web.message_function())};
    for (const auto& extension : m_extensions) {
        if (auto script = extension->startup_script()) scripts.push_back(std::move(*script));
    }
    if (const auto& global = context.global_page_scripts) scripts.insert(scripts.end(), global->begin(), global->end());
    return scripts;
}

void Application::clean_up_before_exit() {
    if (std::exchange(m_cleaned_up, true)) return;
    windows.hide_all_and_close_views();
    for (const auto& extension : m_extensions) extension->before_exit(handle());
    platform.web.shut_down();
}

Result<Json> Application::handle_command(std::string_view command, const Json& arguments) {
    for (const auto& extension : m_extensions) {
        const auto prefix = qualified_command(extension->name(), "");
        if (command.starts_with(prefix)) {
            return extension->handle_command(handle(), command.substr(prefix.size()), arguments);
        }
    }
    return failure("no handler for the command ", command);
}

}  // namespace foyer
