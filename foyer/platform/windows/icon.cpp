/*
 * Converts between Windows icons and RgbaImage. Reading takes the icon's colour bitmap as 32-bit
 * pixels, fills in alpha from the mask if the bitmap has none, and swaps red and blue last.
 * Writing swaps them back and lets the system build an icon. Between these ends the pixels stay in
 * the system's order, blue first.
 */
#include "foyer/platform/windows/icon.h"

namespace foyer {
namespace {

constexpr int PROGRAM_ICON_GROUP = 32512;
constexpr int FALLBACK_ICON_SIZE = 32;
constexpr std::size_t PIXEL = 4;
constexpr std::size_t ALPHA = 3;

using Pixels = std::vector<std::uint8_t>;
using UniqueBitmap = Owned<HBITMAP, DeleteObject>;

/// Some of these calls report failure with a handle of all ones.
template <class Handle>
Handle or_null(Handle handle) {
    // Turned into null, such a handle fails the same test as any other missing one.
    return static_cast<HANDLE>(handle) == INVALID_HANDLE_VALUE ? nullptr : handle;
}

int icon_metric(int index) {
    const int size = GetSystemMetrics(index);
    // GetSystemMetrics returns 0 when it fails.
    return size > 0 ? size : FALLBACK_ICON_SIZE;
}

/// Rows from top to bottom, still in the system's order: blue, green, red and a fourth byte.
Result<Pixels> bitmap_to_rgba(HBITMAP bitmap, int width, int height) {
    const auto count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    // From 2^62 pixels on, the multiplication by four bytes would wrap in 64 bits. An icon of 32
    // by 32 needs 4096 bytes.
    if (count >= std::uint64_t{1} << 62) return failure("the image size overflows");
    Pixels pixels(PIXEL * count);

    BITMAPINFO format{};
    // The negative height asks for the top row first; a positive one would give the picture upside
    // down. Rows of 32-bit pixels need no padding, so the buffer is exactly filled.
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    const Owned<HDC, DeleteDC> context{CreateCompatibleDC(nullptr)};
    const int rows = GetDIBits(context.get(), bitmap, 0, height, pixels.data(), &format, DIB_RGB_COLORS);
    if (rows == height) return pixels;

    const auto error = GetLastError();
    // The last error may be 0 even though rows are missing, and HRESULT_FROM_WIN32 would make that
    // a success code, hence E_FAIL.
    return failure("copied ", std::to_string(rows), " of ", std::to_string(height),
                   " rows: ", os_failure(error == 0 ? E_FAIL : HRESULT_FROM_WIN32(error)).error().text);
}

// Alpha of zero throughout is taken to mean that the bitmap carries none, as the icon would
// otherwise be invisible.
bool has_alpha(const Pixels& pixels) {
    for (std::size_t at = 0; at < pixels.size(); at += PIXEL) {
        if (pixels[at + ALPHA] != 0) return true;
    }
    return false;
}

// Its own inverse, so it serves both directions. Green and alpha keep their places.
Pixels exchange_red_and_blue(Pixels pixels) {
    for (std::size_t at = 0; at < pixels.size(); at += PIXEL) std::swap(pixels[at], pixels[at + 2]);
    return pixels;
}

}  // namespace

Result<RgbaImage> load_program_icon() {
    const int width = icon_metric(SM_CXICON);
    const int height = icon_metric(SM_CYICON);
    const HMODULE module = GetModuleHandleW(nullptr);
    if (!module) return os_failure();

    // Loaded without the shared flag, so the icon is ours to destroy.
    const UniqueIcon icon{static_cast<HICON>(
        or_null(LoadImageW(module, MAKEINTRESOURCEW(PROGRAM_ICON_GROUP), IMAGE_ICON, width, height, 0)))};
    if (!icon) return os_failure();
    return icon_to_rgba(icon.get(), width, height);
}

Result<RgbaImage> icon_to_rgba(HICON icon, int width, int height) {
    ICONINFO parts{};
    if (!GetIconInfo(icon, &parts)) return os_failure();
    // GetIconInfo makes new bitmaps that the caller must delete, so both are owned before the
    // first return that follows.
    const UniqueBitmap colour{or_null(parts.hbmColor)};
    const UniqueBitmap mask{or_null(parts.hbmMask)};
    if (!colour) return failure("monochrome icons are not supported");

    auto pixels = bitmap_to_rgba(colour.get(), width, height);
    if (!pixels) return std::unexpected(pixels.error());
    if (!has_alpha(*pixels)) {
        const auto holes = bitmap_to_rgba(mask.get(), width, height);
        if (!holes) return std::unexpected(holes.error());
        // The mask's bits come out as black or white pixels, so one byte of each tells enough: 0
        // marks a drawn pixel and gives alpha 255, while 255 marks a hole and gives 0.
        for (std::size_t at = 0; at < pixels->size(); at += PIXEL) (*pixels)[at + ALPHA] = (*holes)[at] == 0 ? 255 : 0;
    }
    return RgbaImage{exchange_red_and_blue(std::move(*pixels)), static_cast<std::uint32_t>(width),
                     static_cast<std::uint32_t>(height)};
}

UniqueIcon icon_from_rgba(const RgbaImage& image) {
    const auto colours = exchange_red_and_blue(image.rgba);
    // A mask of zeros masks nothing out and leaves transparency to the alpha bytes. It needs one
    // bit per pixel with rows padded to 16 bits, so four bytes per pixel are ample.
    const Pixels opaque_mask(colours.size());
    return UniqueIcon{CreateIcon(nullptr, static_cast<int>(image.width), static_cast<int>(image.height), 1, 32,
                                 opaque_mask.data(), colours.data())};
}

}  // namespace foyer
