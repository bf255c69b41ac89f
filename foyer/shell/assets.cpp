#include "foyer/shell/assets.h"

#include <brotli/decode.h>

#include <algorithm>

#include "foyer/base/url.h"

namespace foyer {
namespace {

std::optional<std::string> decompress(std::span<const unsigned char> stream) {
    const std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder{
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance};
    if (!decoder) return std::nullopt;

    std::string bytes;
    const auto* input = stream.data();
    auto input_size = stream.size();
    for (auto result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT; result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;) {
        std::size_t size = 0;
        result = BrotliDecoderDecompressStream(decoder.get(), &input_size, &input, &size, nullptr, nullptr);
        const auto* output = BrotliDecoderTakeOutput(decoder.get(), &size);
        bytes.append(output, output + size);
    }
    if (!BrotliDecoderIsFinished(decoder.get())) return std::nullopt;
    return bytes;
}

std::string content_type_of(std::string_view key) {
    const auto extension = ascii_lowercase(split(key, ".").back());
    if (extension == "html") return "text/html";
    if (extension == "svg") return "image/svg+xml";
    return "application/octet-stream";
}

}  // namespace

std::optional<std::string> EmbeddedAssetTable::lookup_asset(std::string_view key) const {
    const auto asset = std::ranges::find(assets, key, &EmbeddedAsset::key);
    if (asset == assets.end()) return std::nullopt;
    return decompress(asset->compressed);
}

std::vector<std::string_view> EmbeddedAssetTable::page_script_hashes(std::string_view page_key) const {
    std::vector<std::string_view> hashes{global_script_hashes.begin(), global_script_hashes.end()};
    for (const auto& entry : per_page_script_hashes) {
        if (entry.page_key == page_key) hashes.push_back(entry.hash);
    }
    return hashes;
}

std::optional<BuiltinPage> serve_builtin_page(const EmbeddedAssetTable& table, std::string_view address) {
    const auto url = Url::parse(address);
    if (!url) return std::nullopt;
    std::string_view encoded_path = url->path();
    if (encoded_path.ends_with('/')) encoded_path.remove_suffix(1);
    const auto path = repair_utf8(percent_decode(encoded_path));

    for (const auto& key : {path, path + ".html", path + "/index.html", std::string{"/index.html"}}) {
        if (auto bytes = table.lookup_asset(key)) return BuiltinPage{std::move(*bytes), content_type_of(key)};
    }
    return std::nullopt;
}

}  // namespace foyer
