#pragma once

#include <compare>
#include <cstdint>

#include "foyer/base/result.h"

namespace foyer {

/// A Semantic Versioning 2.0.0 version. Unlike there, build metadata takes part in the order.
struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string pre_release;
    std::string build_metadata;

    static Result<SemanticVersion> parse(std::string_view text);
    std::string text() const;

    bool operator==(const SemanticVersion&) const = default;
    std::strong_ordering operator<=>(const SemanticVersion& other) const;
};

}  // namespace foyer
