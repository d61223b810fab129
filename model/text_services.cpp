/*
 * Helpers over GBK byte strings: an integer parser that accepts full-width forms, decimal output,
 * a separator split that respects two-byte characters, and a hash. ToHalfWidth and
 * SplitOnSeparator both step by StartsTwoByteCharacter, so they agree on where characters begin.
 */
#include "model/text_services.h"

#include <limits>

namespace {

// Maps one GBK character to its single-byte form when it is a full-width ASCII character
// (rows A3 A1..A3 FE) or the ideographic space (A1 A1); returns 0 otherwise.
char HalfWidth(unsigned char lead, unsigned char trail) {
    // Example: A3 B1 gives 0x31, the digit 1.
    if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) return static_cast<char>(trail - 0x80);
    if (lead == 0xA1 && trail == 0xA1) return ' ';
    return 0;
}

std::string ToHalfWidth(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // A lead byte at the very end has no trail byte and is copied alone.
        if (StartsTwoByteCharacter(c) && i + 1 < text.size()) {
            char half = HalfWidth(c, static_cast<unsigned char>(text[i + 1]));
            if (half) {
                out += half;
            } else {
                out += text[i];
                out += text[i + 1];
            }
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
} // namespace

int32_t TextToInt(std::string_view text) {
    std::string half = ToHalfWidth(text);
    size_t i = 0;
    while (i < half.size() && IsSpace(half[i]))
        ++i;
    bool negative = false;
    // Only one sign is taken, so "--5" gives 0.
    if (i < half.size() && (half[i] == '+' || half[i] == '-')) negative = half[i++] == '-';
    int64_t value = 0;
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < half.size() && half[i] >= '0' && half[i] <= '9'; ++i) {
        value = value * 10 + (half[i] - '0');
        // Capping at 2^31 keeps the 64-bit sum from overflowing, however many digits follow.
        if (value > kLimit) value = kLimit;
    }
    // -2^31 fits in 32 bits, so "-99999999999" gives -2147483648.
    if (negative) return static_cast<int32_t>(-value);
    // A positive overflow gives 2147483647.
    return static_cast<int32_t>(value > std::numeric_limits<int32_t>::max() ? kLimit - 1 : value);
}

std::string IntToText(int64_t value) {
    return std::to_string(value);
}

std::vector<std::string_view> SplitOnSeparator(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> items;
    // An empty separator gives the whole text as one item; an empty text gives none.
    if (text.empty() || separator.empty()) {
        if (!text.empty()) items.push_back(text);
        return items;
    }
    size_t itemStart = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, separator.size(), separator) == 0) {
            items.push_back(text.substr(itemStart, i - itemStart));
            i += separator.size();
            itemStart = i;
        } else {
            // A two-byte character is skipped whole, so a separator is never matched starting at
            // its trail byte.
            i += StartsTwoByteCharacter(static_cast<unsigned char>(text[i])) ? 2 : 1;
        }
    }
    // When a lead byte comes last, i goes past the end, and the rest still becomes an item.
    if (itemStart < text.size()) items.push_back(text.substr(itemStart));
    return items;
}

uint64_t TextHash(std::string_view text) {
    // These are the FNV-1a 64-bit offset basis and prime; an empty text hashes to the basis.
    uint64_t hash = 14695981039346656037ull;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}
