/*
 * Turns a built-in 24-bit uncompressed BMP resource into a DIB section: it checks the two headers
 * and the length of the pixel data, then copies the pixel rows in unchanged.
 */
#include "assets/skin_bitmap.h"

#include "assets/resource_data.h"

#include <cstring>

namespace {

// The file header takes up these 14 bytes, and the info header starts right after them.
constexpr std::size_t kFileHeaderSize = 14;

} // namespace

// A DIB section, not LoadImage: the magenta colour key must come through untouched, with no
// colour matching or conversion to the screen's depth on the way.
UniqueBitmap LoadSkinBitmap(const SkinEntry& skin) {
    const std::span<const std::byte> file = ResourceBytes(skin.resourceId);
    // Both headers must fit in the data before either one is copied out.
    if (file.size() < kFileHeaderSize + sizeof(BITMAPINFOHEADER)) return {};
    BITMAPFILEHEADER fileHeader;
    BITMAPINFOHEADER info;
    std::memcpy(&fileHeader, file.data(), kFileHeaderSize);
    std::memcpy(&info, file.data() + kFileHeaderSize, sizeof info);
    if (fileHeader.bfType != 0x4D42 || info.biBitCount != 24 || info.biCompression != BI_RGB || info.biWidth <= 0 ||
        info.biHeight == 0)
        return {};
    // Each row is padded to a multiple of four bytes: a width of 5 gives 15 bytes, which round up
    // to 16.
    const std::size_t stride = (static_cast<std::size_t>(info.biWidth) * 3 + 3) & ~std::size_t{3};
    // A negative height marks a top-down bitmap; the row count is its absolute value.
    const std::size_t rows = info.biHeight < 0 ? static_cast<std::size_t>(-info.biHeight) : info.biHeight;
    const std::size_t bytes = stride * rows;
    // The offset is checked first, so the subtraction after it cannot wrap around.
    if (fileHeader.bfOffBits > file.size() || file.size() - fileHeader.bfOffBits < bytes) return {};

    BITMAPINFO header{};
    header.bmiHeader = info;
    // Only the basic info header was copied, so its size is set to match, and no colour table
    // follows the 24-bit pixels.
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biSizeImage = static_cast<DWORD>(bytes);
    header.bmiHeader.biClrUsed = 0;
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return {};
    std::memcpy(bits, file.data() + fileHeader.bfOffBits, bytes);
    GdiFlush();
    return bitmap;
}
