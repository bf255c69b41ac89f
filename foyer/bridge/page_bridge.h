#pragma once

#include <functional>

#include "foyer/base/guarded.h"
#include "foyer/bridge/command_authority.h"
#include "foyer/platform/system.h"

namespace foyer {

/// A secret of 20 characters, new at every start, that only the bridge's own page script knows.
std::string make_invoke_key(System& system);

/// The one road from a page to native code.
class PageBridge {
public:
    using CommandHandler = std::function<Result<Json>(std::string_view command, const Json& arguments)>;

    PageBridge(std::string invoke_key, CommandAuthority authority, CommandHandler handler)
        : m_invoke_key(std::move(invoke_key)), m_authority(std::move(authority)), m_handler(std::move(handler)) {}

    /// A grant that does not resolve is a fatal error.
    void add_grant(const Grant& grant);

    /// The page's end of the bridge, sending through the web engine's `message_function`.
    std::string script(std::string_view message_function) const;

    /// Carries out or refuses a page's message, which is three lines: the invoke key, a call number, and a JSON object
    /// with "command" and "arguments". Gives the script that settles the call, or nothing if the message names none.
    /// There is no caller when the sender has no address.
    std::optional<std::string> receive(const std::optional<Caller>& caller, std::string_view message);

private:
    Result<Json> carry_out(const std::optional<Caller>& caller, std::string_view key, std::string_view body);
    bool admits(const Caller& caller, std::string_view command);

    std::string m_invoke_key;
    Guarded<CommandAuthority> m_authority;
    CommandHandler m_handler;
};

}  // namespace foyer
