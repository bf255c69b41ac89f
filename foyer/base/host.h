#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

#include "foyer/base/result.h"

// The URL Standard's host parser. Both forms give the host as a URL serialises it.
namespace foyer {

Result<std::string> parse_special_host(std::string_view text);
Result<std::string> parse_opaque_host(std::string_view text);

/// Addresses are in network byte order.
using Ipv4Address = std::array<std::uint8_t, 4>;
using Ipv6Address = std::array<std::uint8_t, 16>;
using IpAddress = std::variant<Ipv4Address, Ipv6Address>;

/// The address that a serialised host spells out, if it does: dotted decimal, or IPv6 in brackets.
std::optional<IpAddress> parse_ip_literal(std::string_view host);

}  // namespace foyer
