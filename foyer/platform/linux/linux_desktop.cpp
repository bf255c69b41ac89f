/*
 * Carries out desktop requests through other processes: the notification daemon on the session
 * bus, xdg-open for addresses and wine for Windows programs. A notification waits for the daemon's
 * reply, while a started program is left to itself, so success there means only that it was
 * launched. Windows parameters arrive as one string and pass through split_parameters first,
 * because programs here are started with a list of arguments.
 */
#include "foyer/platform/linux/linux_desktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>

namespace foyer {
namespace {

// Results of ShellExecuteW.
constexpr std::intptr_t NO_ASSOCIATED_APPLICATION = 31;
// The smallest value that callers of start_program count as success, which is anything above 32.
constexpr std::intptr_t STARTED = 33;

bool start_detached(const char* program, const std::vector<std::string>& arguments) {
    QStringList list;
    for (const auto& argument : arguments) list.append(QString::fromStdString(argument));
    return QProcess::startDetached(program, list);
}

// Blocks until the daemon replies or the bus gives up. An error comes back as a message too, so
// callers must look at its type.
QDBusMessage call_notification_daemon(const char* method, const QVariantList& arguments = {}) {
    constexpr auto service = "org.freedesktop.Notifications";
    auto call = QDBusMessage::createMethodCall(service, "/org/freedesktop/Notifications", service, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call);
}

/// A NUL would end the text on the bus.
QString bus_text(const std::string& text) { return QString::fromStdString(replace_all(text, {"\0", 1}, "\uFFFD")); }

}  // namespace

Result<> LinuxDesktop::show_notification(const DesktopNotification& notification) {
    // A call that fails yields no "body-markup" here, and the body then goes out as plain text. A
    // daemon that does read markup needs it escaped, or a body such as "a < b" would be taken for
    // the start of a tag.
    const auto capabilities = call_notification_daemon("GetCapabilities").arguments().value(0).toStringList();
    const auto body = bus_text(notification.body);
    // The C++ types of these values decide the signature of the call, so the zero must stay
    // unsigned and the empty list and map must stay typed.
    const auto reply = call_notification_daemon(
        "Notify", {bus_text(notification.application_name), /*replaces=*/0U, /*icon=*/QString{},
                   bus_text(notification.title), capabilities.contains("body-markup") ? body.toHtmlEscaped() : body,
                   /*actions=*/QStringList{}, /*hints=*/QVariantMap{}, /*timeout=*/-1});
    if (reply.type() != QDBusMessage::ReplyMessage) return failure(reply.errorMessage().toStdString());
    return {};
}

Result<> LinuxDesktop::open_with_default_handler(const std::string& address) {
    if (!start_detached("xdg-open", {address})) return failure("xdg-open could not be started");
    return {};
}

std::intptr_t LinuxDesktop::start_program(const std::filesystem::path& file, const std::string& parameters) {
    auto arguments = split_parameters(parameters);
    arguments.insert(arguments.begin(), file);
    return start_detached("wine", arguments) ? STARTED : NO_ASSOCIATED_APPLICATION;
}

// An example: x\\"y z" "" gives two arguments. The two backslashes become one and the mark after
// them opens quotes, so the blank is kept and the first is x\y z; the second is empty, because an
// argument is added before its text is read.
std::vector<std::string> split_parameters(std::string_view parameters) {
    constexpr std::string_view blanks = " \t";
    std::vector<std::string> arguments;
    for (auto rest = strip_leading(parameters, blanks); !rest.empty(); rest = strip_leading(rest, blanks)) {
        auto& argument = arguments.emplace_back();
        for (bool quoted = false; !rest.empty() && (quoted || !blanks.contains(rest.front()));) {
            const auto backslashes = rest.size() - strip_leading(rest, "\\").size();
            // Backslashes that lead to no quotation mark stand for themselves, so C:\dir keeps its
            // own.
            if (!rest.substr(backslashes).starts_with('"')) {
                argument += rest.front();
                rest.remove_prefix(1);
                continue;
            }
            // Before a quotation mark, backslashes count in pairs and an odd one escapes it.
            argument.append(backslashes / 2, '\\');
            rest.remove_prefix(backslashes + 1);
            if (backslashes % 2 == 1) {
                argument += '"';
            } else if (quoted && rest.starts_with('"')) {
                // Two marks inside quotes give one and leave the quotes open: "a""b" becomes a"b.
                argument += '"';
                rest.remove_prefix(1);
            } else {
                quoted = !quoted;
            }
        }
    }
    return arguments;
}

}  // namespace foyer
