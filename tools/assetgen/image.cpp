/*
 * Writes an Image as an uncompressed 24-bit BMP. It also checks whether every pixel is either
 * exactly kMagenta or clearly distinct from pure magenta.
 */
#include "image.h"

#include "bytes.h"

#include <cstdlib>

// Limits a value to 0..255: for example, -3 gives 0 and 300 gives 255.
int ClampByte(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

std::vector<std::uint8_t> EncodeBmp24(const Image& image) {
    // Rows are padded to a multiple of four bytes. A width of 5 needs 15 bytes, which rounds up to
    // 16.
    const std::uint32_t stride = (static_cast<std::uint32_t>(image.width) * 3 + 3) & ~3u;
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(image.height);
    // A 14-byte file header and a 40-byte info header come first, with no palette, so the pixels
    // start at byte 54.
    const std::uint32_t offBits = 14 + 40;
    std::vector<std::uint8_t> out;
    out.reserve(offBits + imageSize);
    out.push_back('B');
    out.push_back('M');
    PutU32(out, offBits + imageSize);
    PutU32(out, 0);
    PutU32(out, offBits);
    PutU32(out, 40);
    PutU32(out, static_cast<std::uint32_t>(image.width));
    PutU32(out, static_cast<std::uint32_t>(image.height)); // positive: bottom-up
    PutU16(out, 1);
    PutU16(out, 24);
    PutU32(out, 0); // BI_RGB
    PutU32(out, imageSize);
    PutU32(out, 2835); // 72 dpi
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    // The bottom row is written first, and each pixel is stored as blue, green, red.
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb& p = image.At(x, y);
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(image.width) * 3; pad < stride; ++pad)
            out.push_back(0);
    }
    return out;
}

bool KeepsAwayFromMagenta(const Image& image) {
    for (const Rgb& p : image.pixels) {
        if (p == kMagenta) continue;
        // A pixel passes when at least one channel is 40 or more from 255, 0, 255. For example,
        // 230, 20, 230 fails.
        const bool far = std::abs(p.r - 255) >= 40 || p.g >= 40 || std::abs(p.b - 255) >= 40;
        if (!far) return false;
    }
    return true;
}
