/*
 * Parses versions by cutting build metadata and then the pre-release off the end, which leaves
 * three numbers. The order goes by the numbers, then the pre-release, then the build metadata,
 * moving on only while all before is equal. The last two are split at dots and compared piece by
 * piece with compare_identifier.
 */
#include "foyer/base/semantic_version.h"

#include <algorithm>
#include <tuple>

namespace foyer {
namespace {

// Holds for an empty text too; parse keeps empty identifiers out with is_identifier.
bool is_numeric(std::string_view identifier) { return std::ranges::all_of(identifier, is_digit); }

// "0" alone is fine, and so is "0a", which is not a number.
bool has_leading_zero(std::string_view identifier) {
    return identifier.size() > 1 && identifier.starts_with('0') && is_numeric(identifier);
}

bool is_identifier(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, is_letter_digit_or_hyphen);
}

std::strong_ordering compare_identifier(std::string_view left, std::string_view right) {
    // The sides are swapped so that a number sorts below a word: "1" comes before "alpha".
    if (is_numeric(left) != is_numeric(right)) return is_numeric(right) <=> is_numeric(left);
    if (!is_numeric(left)) return left <=> right;

    // Numbers may be of any length, so they are compared as text: by value, then by their leading zeros.
    const auto key = [](std::string_view number) {
        // "9" precedes "10" because it has fewer digits. "7" precedes "007", which can occur in
        // build metadata but not in a parsed pre-release.
        const auto digits = strip_leading(number, "0");
        return std::tuple{digits.size(), digits, number.size()};
    };
    return key(left) <=> key(right);
}

std::strong_ordering compare_identifiers(std::string_view left, std::string_view right) {
    const auto lefts = split(left, ".");
    const auto rights = split(right, ".");
    // If one list begins the other, the shorter comes first: "alpha" before "alpha.1".
    return std::lexicographical_compare_three_way(lefts.begin(), lefts.end(), rights.begin(), rights.end(),
                                                  compare_identifier);
}

std::strong_ordering compare_pre_release(std::string_view left, std::string_view right) {
    // A version without a pre-release ranks above one that has it: 1.0.0-rc comes before 1.0.0.
    return left.empty() || right.empty() ? left.empty() <=> right.empty() : compare_identifiers(left, right);
}

std::strong_ordering compare_build_metadata(std::string_view left, std::string_view right) {
    // The other way round from a pre-release: 1.0.0 comes before 1.0.0+1.
    return left.empty() || right.empty() ? right.empty() <=> left.empty() : compare_identifiers(left, right);
}

}  // namespace

Result<SemanticVersion> SemanticVersion::parse(std::string_view text) {
    if (text.empty()) return failure("empty text where a semantic version is expected");

    SemanticVersion version;
    // The plus is looked for first, since build metadata may contain hyphens: "1.0.0+a-b" has no
    // pre-release.
    if (const auto plus = text.find('+'); plus != std::string_view::npos) {
        version.build_metadata = text.substr(plus + 1);
        text = text.substr(0, plus);
        // split gives one empty piece for an empty text, so "1.0.0+" is refused.
        if (!std::ranges::all_of(split(version.build_metadata, "."), is_identifier)) {
            return failure("invalid build metadata in semantic version");
        }
    }
    if (const auto hyphen = text.find('-'); hyphen != std::string_view::npos) {
        version.pre_release = text.substr(hyphen + 1);
        text = text.substr(0, hyphen);
        const auto identifiers = split(version.pre_release, ".");
        if (!std::ranges::all_of(identifiers, is_identifier) || std::ranges::any_of(identifiers, has_leading_zero)) {
            return failure("invalid pre-release in semantic version");
        }
    }

    std::vector<std::uint64_t> numbers;
    for (const auto digits : split(text, ".")) {
        const auto number = parse_number<std::uint64_t>(digits);
        if (!number || has_leading_zero(digits)) return failure("invalid number in semantic version");
        numbers.push_back(*number);
    }
    if (numbers.size() != 3) return failure("a semantic version needs a major, a minor and a patch number");
    version.major = numbers[0];
    version.minor = numbers[1];
    version.patch = numbers[2];
    return version;
}

std::string SemanticVersion::text() const {
    return concat(std::to_string(major), ".", std::to_string(minor), ".", std::to_string(patch),
                  pre_release.empty() ? "" : "-", pre_release, build_metadata.empty() ? "" : "+", build_metadata);
}

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion& other) const {
    auto order = std::tie(major, minor, patch) <=> std::tie(other.major, other.minor, other.patch);
    if (std::is_eq(order)) order = compare_pre_release(pre_release, other.pre_release);
    // compare_identifier finds two texts equal only if they are identical, so this order agrees
    // with the defaulted ==.
    if (std::is_eq(order)) order = compare_build_metadata(build_metadata, other.build_metadata);
    return order;
}

}  // namespace foyer
