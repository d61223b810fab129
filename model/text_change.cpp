/*
 * Finds the one replaced middle part of two texts by matching their common start and common end,
 * and maps old positions into the new text.
 */
#include "model/text_change.h"

#include <algorithm>

namespace {
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Whether a cut just before text[at] would split one character in two.
bool InsideCharacter(std::u16string_view text, size_t at) {
    if (at == 0 || at >= text.size()) return false;
    return IsLowSurrogate(text[at]) || (text[at - 1] == u'\r' && text[at] == u'\n');
}
} // namespace

TextChange FindTextChange(std::u16string_view before, std::u16string_view after) {
    const size_t shorter = std::min(before.size(), after.size());
    size_t start = 0;
    while (start < shorter && before[start] == after[start])
        ++start;
    // Backs off so the start does not fall inside a surrogate pair or between CR and LF; the loop
    // always stops at 0.
    while (InsideCharacter(before, start) || InsideCharacter(after, start))
        --start;
    // The common end may not reach into the common start.
    size_t end = 0;
    // Capped at shorter minus start: for "aa" and "aaa" the start is 2 and the end is 0, so the
    // two never overlap.
    while (end < shorter - start && before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    while (end > 0 && (InsideCharacter(before, before.size() - end) || InsideCharacter(after, after.size() - end)))
        --end;
    // Example: "abc" to "abXc" gives start 2, oldEnd 2, newEnd 3.
    return {start, before.size() - end, after.size() - end};
}

size_t PositionAfterChange(size_t position, const TextChange& change) {
    if (position <= change.start) return position;
    // With that change, position 3 of "abc" becomes 3 - 2 + 3 = 4.
    if (position >= change.oldEnd) return position - change.oldEnd + change.newEnd;
    return change.newEnd;
}
