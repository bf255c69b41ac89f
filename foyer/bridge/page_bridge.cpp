#include "foyer/bridge/page_bridge.h"

#include "foyer/base/diagnostics.h"

namespace foyer {
namespace {

constexpr std::string_view BRIDGE_SCRIPT =
#include "bridge.js.inc"
    ;

std::string encode_z85(std::string_view bytes) {
    constexpr std::string_view digits =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
    std::string text;
    for (; !bytes.empty(); bytes.remove_prefix(4)) {
        std::uint32_t word = 0;
        for (const unsigned char byte : bytes.substr(0, 4)) word = word << 8 | byte;
        for (std::uint32_t place = 85 * 85 * 85 * 85; place > 0; place /= 85) text += digits[word / place % 85];
    }
    return text;
}

std::string_view take_line(std::string_view& text) {
    const auto line = text.substr(0, text.find('\n'));
    text.remove_prefix(std::min(line.size() + 1, text.size()));
    return line;
}

}  // namespace

std::string make_invoke_key(System& system) { return encode_z85(essential_random_bytes(system, 16)); }

void PageBridge::add_grant(const Grant& grant) {
    const auto authority = m_authority.lock();
    if (!authority) fatal("the command authority is unusable after an earlier failure");
    if (const auto added = authority->add_grant(grant); !added) {
        fatal("could not add the grant ", grant.identifier, ": ", added.error().text);
    }
}

std::string PageBridge::script(std::string_view message_function) const {
    return concat("(", BRIDGE_SCRIPT, ")(", write_json(m_invoke_key), ", ", message_function, ");");
}

std::optional<std::string> PageBridge::receive(const std::optional<Caller>& caller, std::string_view message) {
    const auto key = take_line(message);
    const auto call = parse_number<std::uint32_t>(take_line(message));
    if (!call) return std::nullopt;

    const auto answer = carry_out(caller, key, message);
    const auto outcome = answer ? Json{{"value", *answer}} : Json{{"error", answer.error().text}};
    return concat("window.__FOYER_BRIDGE__.settle(", std::to_string(*call), ",", write_json(outcome), ");");
}

Result<Json> PageBridge::carry_out(const std::optional<Caller>& caller, std::string_view key, std::string_view body) {
    if (key != m_invoke_key) return failure("wrong invoke key");

    auto request = parse_json(body);
    if (!request || !request->is_object() || !(*request)["command"].is_string()) return failure("malformed command");
    const auto& command = (*request)["command"].get_ref<const std::string&>();
    if (!caller || !admits(*caller, command)) return failure("this page may not use that command");
    return m_handler(command, (*request)["arguments"]);
}

bool PageBridge::admits(const Caller& caller, std::string_view command) {
    const auto authority = m_authority.lock();
    return authority && authority->admits(caller, command);
}

}  // namespace foyer
