/*
 * Turns the host part of a URL into its serialised form, or an error. parse_special_host decodes a
 * name and maps it to lowercase ASCII, then reads it as IPv4 if its last label is a number;
 * parse_opaque_host leaves names nearly as they are. Both hand bracketed text to the IPv6 parser,
 * which fills 16 bytes and writes them back in a shortened spelling. parse_ip_literal goes from a
 * serialised host to the address bytes.
 */
#include "foyer/base/host.h"

#include <algorithm>

#include "foyer/base/international_host.h"

namespace foyer {
namespace {

using namespace std::string_view_literals;

// The sv suffix keeps the NUL at the front of the literal, where a plain C string would end.
bool is_forbidden_in_host(char c) { return "\0\t\n\r #/:<>?@[\\]^|"sv.contains(c); }
bool is_forbidden_in_domain(char c) { return is_forbidden_in_host(c) || is_control(c) || c == '%'; }

/// Decimal, octal or hexadecimal. A number too large for 64 bits is still a number, just never a valid one.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // The prefix is matched in lowercase, which parse_special_host has seen to.
    const int base = text.starts_with("0x") ? 16 : text.starts_with('0') ? 8 : 10;
    const auto digits = text.substr(base == 16 ? 2 : 0);
    if (digits.empty()) return 0;
    // With foreign digits ruled out here, overflow is the one failure left for parse_number, so
    // UINT64_MAX can stand for it.
    if (!strip_leading(digits, "0123456789abcdef"sv.substr(0, base)).empty()) return std::nullopt;
    return parse_number<std::uint64_t>(digits, base).value_or(UINT64_MAX);
}

std::vector<std::string_view> labels_of(std::string_view domain) {
    if (domain.ends_with('.')) domain.remove_suffix(1);
    return split(domain, ".");
}

bool ends_in_a_number(std::string_view domain) {
    const auto last = labels_of(domain).back();
    return !last.empty() && (std::ranges::all_of(last, is_digit) || parse_ipv4_number(last));
}

/// The lenient form, in which the last of up to four numbers fills the bytes that remain.
std::optional<std::string> normalise_ipv4(std::string_view text) {
    const auto labels = labels_of(text);
    if (labels.size() > 4) return std::nullopt;

    std::vector<std::string> bytes;
    for (const auto& label : labels) {
        const auto number = parse_ipv4_number(label);
        // "127.1" gives 127 and then 1 spread over three bytes, so 127.0.0.1. With four labels at
        // most, the last has at least one byte to fill.
        auto width = &label == &labels.back() ? 4 - bytes.size() : 1;
        if (!number || *number >> (8 * width) != 0) return std::nullopt;
        while (width-- > 0) bytes.push_back(std::to_string(*number >> (8 * width) & 0xFF));
    }
    return join(bytes, ".");
}

std::optional<Ipv4Address> parse_dotted_decimal(std::string_view text) {
    const auto numbers = split(text, ".");
    Ipv4Address address{};
    if (numbers.size() != address.size()) return std::nullopt;
    for (std::size_t i = 0; i < address.size(); ++i) {
        const auto byte = parse_number<std::uint8_t>(numbers[i]);
        // A leading zero is refused because the two forms would disagree: "010" is 8 in the
        // lenient one and would be 10 here.
        if (!byte || (numbers[i].size() > 1 && numbers[i].starts_with('0'))) return std::nullopt;
        address[i] = *byte;
    }
    return address;
}

/// The bytes of the groups on one side of an IPv6 address's "::".
std::optional<std::vector<std::uint8_t>> parse_ipv6_groups(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    if (text.empty()) return bytes;
    const auto groups = split(text, ":");
    for (const auto& group : groups) {
        // The length check refuses "00001", whose value would fit 16 bits.
        if (const auto value = parse_number<std::uint16_t>(group, 16); value && group.size() <= 4) {
            bytes.push_back(*value >> 8);
            bytes.push_back(*value & 0xFF);
        } else if (const auto tail = parse_dotted_decimal(group); tail && &group == &groups.back()) {
            std::ranges::copy(*tail, std::back_inserter(bytes));
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

std::optional<Ipv6Address> parse_bracketed_ipv6(std::string_view text) {
    if (!text.starts_with('[') || !text.ends_with(']')) return std::nullopt;
    text = text.substr(1, text.size() - 2);

    const auto gap = text.find("::");
    const bool has_gap = gap != std::string_view::npos;
    if (has_gap && text.find('.') < gap) return std::nullopt;
    const auto head = parse_ipv6_groups(text.substr(0, gap));
    const auto tail = parse_ipv6_groups(has_gap ? text.substr(gap + 2) : "");
    if (!head || !tail) return std::nullopt;

    Ipv6Address address{};
    const auto size = head->size() + tail->size();
    // The gap must stand for at least one group, so with it the two sides may fill 14 bytes at
    // most.
    if (has_gap ? size >= address.size() : size != address.size()) return std::nullopt;
    std::ranges::copy(*head, address.begin());
    std::ranges::copy_backward(*tail, address.end());
    return address;
}

std::string serialise(const Ipv6Address& address) {
    std::vector<std::string> groups;
    for (std::size_t i = 0; i < address.size(); i += 2) {
        std::array<char, 4> digits{};
        groups.emplace_back(digits.data(),
                            std::to_chars(digits.begin(), digits.end(), address[i] << 8 | address[i + 1], 16).ptr);
    }
    // The first of the longest runs of zeros is left out, if it is longer than one group.
    for (int length = 8; length > 1; --length) {
        // 1:0:0:2:0:0:0:3 has its longest run at length 3 and becomes [1:0:0:2::3].
        if (const auto zeros = std::ranges::search_n(groups, length, "0")) {
            const auto head = join({groups.begin(), zeros.begin()}, ":");
            return concat("[", head, "::", join({zeros.end(), groups.end()}, ":"), "]");
        }
    }
    return concat("[", join(groups, ":"), "]");
}

Result<std::string> parse_ipv6_host(std::string_view text) {
    if (const auto address = parse_bracketed_ipv6(text)) return serialise(*address);
    return failure("invalid IPv6 address");
}

}  // namespace

Result<std::string> parse_special_host(std::string_view text) {
    if (text.starts_with('[')) return parse_ipv6_host(text);

    auto domain = percent_decode(text);
    // A NUL skips the mapping and is refused by the character check below.
    if (!std::ranges::all_of(domain, is_ascii) && !domain.contains('\0')) {
        auto mapped = is_utf8(domain) ? international_host_to_ascii(domain) : std::nullopt;
        if (!mapped) return failure("invalid international domain name");
        domain = std::move(*mapped);
    }
    domain = ascii_lowercase(domain);
    if (domain.empty()) return failure("empty host");
    // Checked after decoding and mapping, so that "a%2Fb" is refused for the slash it turns into.
    if (std::ranges::any_of(domain, is_forbidden_in_domain)) return failure("invalid domain character");

    if (!ends_in_a_number(domain)) return domain;
    if (auto address = normalise_ipv4(domain)) return std::move(*address);
    return failure("invalid IPv4 address");
}

Result<std::string> parse_opaque_host(std::string_view text) {
    if (text.starts_with('[')) return parse_ipv6_host(text);
    // '%' is allowed here, so escapes stay as written.
    if (std::ranges::any_of(text, is_forbidden_in_host)) return failure("invalid domain character");
    return percent_encode(text);
}

std::optional<IpAddress> parse_ip_literal(std::string_view host) {
    if (const auto address = parse_dotted_decimal(host)) return *address;
    return parse_bracketed_ipv6(host);
}

}  // namespace foyer
