#include "foyer/extensions/single_instance.h"

#include "foyer/shell/context.h"

namespace foyer {
namespace {

// A message is the working directory and the arguments, each followed by a NUL.
constexpr std::string_view TERMINATOR{"\0", 1};

std::string describe_this_start(System& system) {
    std::error_code ignored;
    auto message = concat(to_utf8(std::filesystem::current_path(ignored)), TERMINATOR);
    for (const auto& argument : system.arguments()) message += concat(argument, TERMINATOR);
    return message;
}

}  // namespace

Result<> SingleInstanceExtension::initialise(const AppHandle& app, const Json&) {
    const auto on_message = [this, app](std::string message) {
        app.post_to_main_thread([this, app, message = std::move(message)] {
            const auto fields = split(message, TERMINATOR);
            if (fields.size() >= 2)
                m_callback(app, {fields.begin() + 1, fields.end() - 1}, std::string{fields.front()});
        });
    };
    auto guard = app.desktop().claim_instance(app.config().identifier, describe_this_start(app.system()), on_message);
    if (!guard) return std::unexpected(guard.error());
    if (!*guard) app.system().exit_process(0);
    m_guard = std::move(*guard);
    return {};
}

}  // namespace foyer
