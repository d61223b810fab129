#pragma once
// Three-way merge of page lists, for a note whose file was changed by another program (another
// computer's copy of the note, through a sync client) while pages were edited here: the pages
// both sides started from, the pages here and the pages in the file.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using PageTexts = std::vector<std::u16string>;

// A page text's fingerprint (64-bit FNV-1a): the merge compares pages by these, and the history
// and the record of what the file holds keep these, not the texts.
uint64_t PageHash(std::u16string_view text);
std::vector<uint64_t> PageFingerprints(const PageTexts& pages);

struct MergedPages {
    PageTexts pages;    // at least one page
    size_t current = 0; // 0-based: where the page that was current here ended up
};

// The other side's pages, each with its fingerprint (PageHash of the text, or of the page of
// this side it is an older version of).
struct TheirPages {
    PageTexts texts;
    std::vector<uint64_t> ids;
};

// A page changed on one side only takes that side's text; pages added or deleted on one side
// follow that side; a page changed on both sides keeps the local text, with the other side's
// text as a page right after it.  Nothing that either side wrote is dropped.  Pages are told
// apart by their fingerprints: the base needs no texts, only what it held.
MergedPages MergePages(const std::vector<uint64_t>& base, const PageTexts& mine, const TheirPages& theirs,
                       size_t currentMine);
MergedPages MergePages(const PageTexts& base, const PageTexts& mine, const PageTexts& theirs, size_t currentMine);

// Puts back every page of `mine` the merge left out, right after the page that came before it
// here: for a file that looked cut short, where a page missing on the other side is more likely
// lost in the copy than deleted.  The page that was current here stays current.
void KeepEveryPageOf(const PageTexts& mine, size_t currentMine, MergedPages& merged);

// What became of the page texts this side replaced.  Another copy of the note writes its
// file from the version of this one it last received, so a page it did not touch can come
// back as an older text of a page that was typed on here since.  Such a page is an old
// version, not an edit: Freshen puts this side's version back in its place (and drops pages
// deleted here since), so that the merge takes it as unchanged there.
class PageHistory {
public:
    // The pages went from `before` to `after` (fingerprints).  Unchanged pages are paired by a
    // longest common subsequence; within each changed stretch, pages are paired by place and
    // those left over on the `before` side count as deleted.
    void Record(const std::vector<uint64_t>& before, const std::vector<uint64_t>& after);
    // `theirs` with each page that is an older version of a page this side has put back to
    // that page (its text from `mine`, or its fingerprint from `base` where `mine` changed it
    // since), and each older version of a page deleted here left out.
    TheirPages Freshen(const PageTexts& theirs, const std::vector<uint64_t>& base, const PageTexts& mine) const;

private:
    static constexpr uint64_t kDeleted = 0;
    static constexpr size_t kLimit = 4096;        // replaced texts remembered, the oldest forgotten first
    std::unordered_map<uint64_t, uint64_t> next_; // a text -> the one that replaced it
    std::deque<uint64_t> order_;
};
