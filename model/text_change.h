#pragma once
// Where two versions of a page's text differ: the common start and the common end stay, one
// middle part is replaced.  A page changed from outside while it is being typed on gets only
// that middle part, so the caret and the selection keep their place in the text around them.
#include <cstddef>
#include <string_view>

struct TextChange {
    size_t start = 0;  // the length of the common start
    size_t oldEnd = 0; // where the replaced part ends in the old text
    size_t newEnd = 0; // where the replacing part ends in the new text

    bool None() const { return start == oldEnd && start == newEnd; }
};

// Linear in the length of the texts.  The common parts never split a surrogate pair or a CR LF:
// the replaced part starts and ends where a character does.
TextChange FindTextChange(std::u16string_view before, std::u16string_view after);

// A position of the old text in the new one: it stays in the common start, moves with the
// common end, and goes to the end of the new middle from inside the replaced part.
size_t PositionAfterChange(size_t position, const TextChange& change);
