#include "foyer/updater/json_reading.h"

namespace foyer {

std::unexpected<Error> wrong_type(const Json& value, std::string_view expected) {
    return failure("invalid type: ", value.type_name(), ", expected ", expected);
}

std::unexpected<Error> missing_field(std::string_view name) { return failure("missing field `", name, "`"); }

std::unexpected<Error> duplicate_field(std::string_view name) { return failure("duplicate field `", name, "`"); }

Result<std::string> read_text(const Json& value) {
    if (!value.is_string()) return wrong_type(value, "a string");
    return value.get<std::string>();
}

Result<Url> read_url(const Json& value) {
    const auto text = read_text(value);
    if (!text) return std::unexpected(text.error());
    auto url = Url::parse(*text);
    if (!url) return failure(url.error().text, ": ", *text);
    return url;
}

}  // namespace foyer
