#include "foyer/base/international_host.h"

#include <idn2.h>

#include <memory>

namespace foyer {

std::optional<std::string> international_host_to_ascii(const std::string& domain) {
    // The library's strict mode refuses symbols that browsers accept; its transitional mode takes them.
    for (const int mode : {IDN2_NONTRANSITIONAL, IDN2_TRANSITIONAL}) {
        char* mapped = nullptr;
        const int result = idn2_to_ascii_8z(domain.c_str(), &mapped, mode);
        const std::unique_ptr<char, decltype(&idn2_free)> owner{mapped, idn2_free};
        if (result == IDN2_OK) return mapped;
    }
    return std::nullopt;
}

}  // namespace foyer
