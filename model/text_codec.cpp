/*
 * Converts between UTF-8 and UTF-16 by hand and checks byte runs for valid UTF-8. Both use one
 * strict decoder, Utf8At, which rejects anything not in shortest form or out of range.
 */
#include "model/text_codec.h"

#include <algorithm>
#include <utility>

namespace {
// The code point of the sequence at bytes[i] and its length; nullopt when the bytes there are
// not a valid UTF-8 sequence.
std::optional<std::pair<char32_t, size_t>> Utf8At(std::string_view bytes, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    unsigned char c = byte(i);
    // An ASCII byte is its own code point.
    if (c < 0x80) return std::pair{char32_t{c}, size_t{1}};
    // C0 and C1 can only start overlong two-byte forms, and bytes above F4 start values past
    // U+10FFFF, so both are rejected at once.
    if (c < 0xC2 || c > 0xF4) return std::nullopt;
    size_t need = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // A sequence cut short at the end of the bytes is invalid.
    if (i + need > bytes.size()) return std::nullopt;
    // Keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    char32_t value = c & (0xFF >> (need + 1));
    for (size_t k = 1; k < need; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (E0 80 80 decodes to 0, which is below 0x800), values past U+10FFFF
    // and surrogates.
    if (value < kMinimum[need] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return std::pair{value, need};
}
} // namespace

std::u16string Utf8ToUtf16(std::string_view bytes) {
    std::u16string out;
    // UTF-8 never gives more UTF-16 units than bytes, so this reservation is enough.
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        auto sequence = Utf8At(bytes, i);
        // An invalid byte becomes one U+FFFD and only that byte is skipped, so decoding picks up
        // again at the next byte.
        char32_t cp = sequence ? sequence->first : 0xFFFD;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            // Example: U+1F600 minus 0x10000 is 0xF600, which gives D83D and then DE00.
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += sequence ? sequence->second : 1;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 3 / 2);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A high surrogate followed by a low one is combined into one code point.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

Utf8Scan ScanUtf8(std::string_view bytes) {
    Utf8Scan scan;
    size_t i = 0;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) { // the common case, without the decoding
            ++i;
            continue;
        }
        auto sequence = Utf8At(bytes, i);
        // Stops at the first invalid sequence; longest keeps what was seen before it.
        if (!sequence) return {false, scan.longest};
        // Example: "a" followed by a three-byte character gives valid, with longest 3.
        scan.longest = std::max(scan.longest, static_cast<int>(sequence->second));
        i += sequence->second;
    }
    return scan;
}
