/*
 * Sends one message from a fuzzed sender through a bridge that has a single grant, and checks what
 * got through. The bridge and the list its handler appends to are static, so the list is emptied
 * before each message. Both the commands carried out and the text of the reply are then examined.
 */
#include "foyer/bridge/page_bridge.h"
#include "tests/fuzz/fuzzer.h"

using namespace foyer;

// The input is the sender's address, a line break and the message.
void fuzz(std::string_view input) {
    static std::vector<std::string> carried_out;
    static PageBridge bridge{"key", CommandAuthority{build_permission_catalogue()},
                             [](std::string_view command, const Json& arguments) -> Result<Json> {
                                 carried_out.emplace_back(command);
                                 return arguments;
                             }};
    [[maybe_unused]] static const bool granted =
        (bridge.add_grant({"grant", {"https://host/*"}, false, {"main"}, {"notification:allow-notify"}}), true);

    // Without a line break, find returns npos, and npos + 1 wraps to 0, so the whole input serves
    // as both address and message.
    const auto line_end = input.find('\n');
    const auto sender = Url::parse(input.substr(0, line_end));
    const auto message = input.substr(line_end + 1);
    carried_out.clear();
    const auto reply = bridge.receive(sender ? std::optional{Caller{"main", *sender}} : std::nullopt, message);

    for (const auto& command : carried_out) {
        require(command == "plugin:notification|notify" && message.starts_with("key\n") &&
                    sender->scheme() == "https" && sender->host() == "host" && sender->port_or_default() == 443,
                "only the granted command runs, with the key and for the granted origin");
    }
    if (!reply) return;
    constexpr std::string_view call = "window.__FOYER_BRIDGE__.settle(";
    // The brackets turn the call's arguments into one JSON array: settle(1,{"a":2}); is checked as
    // [1,{"a":2}].
    require(reply->starts_with(call) && reply->ends_with(");") &&
                Json::accept(concat("[", reply->substr(call.size(), reply->size() - call.size() - 2), "]")),
            "the reply is one call with nothing but data in it");
}
