#pragma once
// Three-way merge of page lists, for a note whose file was changed by another program (another
// computer's copy of the note, through a sync client) while pages were edited here: the pages
// both sides started from, the pages here and the pages in the file.
#include <cstddef>
#include <string>
#include <vector>

using PageTexts = std::vector<std::u16string>;

struct MergedPages {
    PageTexts pages;    // at least one page
    size_t current = 0; // 0-based: where the page that was current here ended up
};

// A page changed on one side only takes that side's text; pages added or deleted on one side
// follow that side; a page changed on both sides keeps the local text, with the other side's
// text as a page right after it.  Nothing that either side wrote is dropped.
MergedPages MergePages(const PageTexts& base, const PageTexts& mine, const PageTexts& theirs, size_t currentMine);
