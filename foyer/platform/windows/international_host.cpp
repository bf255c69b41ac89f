/*
 * Converts an international domain name to its ASCII form through the system's IdnToAscii,
 * widening the text before the call and narrowing the result.
 */
#include "foyer/base/international_host.h"

#include "foyer/platform/windows/win32.h"

namespace foyer {

std::optional<std::string> international_host_to_ascii(const std::string& domain) {
    const auto wide = widen(domain);
    std::array<wchar_t, 256> mapped{};  // No name in the DNS is longer.
    const int size =
        IdnToAscii(IDN_ALLOW_UNASSIGNED, wide.data(), static_cast<int>(wide.size()), mapped.data(), mapped.size());
    // Zero means failure. The input length counts no terminator, so neither does the result's.
    if (size == 0) return std::nullopt;
    return narrow({mapped.data(), static_cast<std::size_t>(size)});
}

}  // namespace foyer
