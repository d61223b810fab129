#pragma once
// Which page is which across the copies of one note on several computers, and which copy of a
// page is newer.  Every page has an identity that stays with it through edits and through pages
// added or deleted before it, and a version vector: how many times each computer changed it.
// One copy of a page descends from another exactly when it counts at least as many changes of
// every computer; otherwise both sides changed it.  Deleted pages are remembered with the
// version they had, so a copy that never saw the deletion does not bring them back, while a
// copy that changed the page after it was deleted keeps it.
//
// Both are stored beside 内容 under 页版本 (see docs/file-format.md), each page's entry tied to
// its item in 内容 by a checksum, so that a program that rewrites 内容 without knowing 页版本
// (an older copy, a text editor) leaves entries that no longer match and are not used.
#include "model/page_book.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One computer that runs the note (with one folder of it); kept on that computer, never in the
// shared file.
using ComputerId = uint32_t;

class VersionVector {
public:
    enum class Order { Same, Older, Newer, Apart }; // how this version stands to another

    uint32_t Count(ComputerId computer) const;
    void Bump(ComputerId computer);
    Order Compare(const VersionVector& other) const;
    static VersionVector Max(const VersionVector& a, const VersionVector& b);
    // What both have: the version the two went apart from.
    static VersionVector Min(const VersionVector& a, const VersionVector& b);
    uint64_t Total() const;
    // The computers this version counts more changes of than the other, in order.
    std::vector<ComputerId> Ahead(const VersionVector& other) const;
    bool Empty() const { return counts_.empty(); }

    // "1a2b3c4d=3.0badf00d=1": computers in lower-case hex, counts in decimal, by computer.
    std::string Text() const;
    static std::optional<VersionVector> Parse(std::string_view text);
    bool operator==(const VersionVector&) const = default;

private:
    std::vector<std::pair<ComputerId, uint32_t>> counts_; // ordered by computer; no zero counts
};

struct VersionedPage {
    PageId id = 0;
    VersionVector version;
    std::u16string text;
    bool operator==(const VersionedPage&) const = default;
};

struct DeletedPage {
    PageId id = 0;
    VersionVector version; // of the page when it was deleted
    int32_t day = 0;       // days since 1970-01-01 when it was deleted; the oldest are forgotten first
    bool operator==(const DeletedPage&) const = default;
};

// The value of 页版本: an entry per page of 内容, in page order, and the deleted pages.
struct StoredVersions {
    struct Page {
        PageId id = 0;
        VersionVector version;
        uint32_t checksum = 0; // of the page's item in 内容 as stored
        bool operator==(const Page&) const = default;
    };
    std::vector<Page> pages;
    std::vector<DeletedPage> deleted;
    bool operator==(const StoredVersions&) const = default;
};

std::string FormatVersions(const StoredVersions& versions);
// Nullopt for a value that is not of this form (damaged, or written by something else).
std::optional<StoredVersions> ParseVersions(std::string_view text);

// At most this many deleted pages are remembered, the most recently deleted kept.  A copy of
// the note that was away longer than that may bring an old deleted page back: nothing is lost.
inline constexpr size_t kDeletedPagesKept = 1000;
// Keeps the most recently deleted kDeletedPagesKept, ordered by identity (the stored order).
void TrimDeleted(std::vector<DeletedPage>& deleted);

struct VersionedMerge {
    std::vector<VersionedPage> pages; // at least one
    std::vector<DeletedPage> deleted; // ordered by identity
    size_t current = 0;               // where the text of the page current here ended up
};

// Merges two copies of the note page by page.  A page changed on one side only takes that
// side's version; a page both sides changed keeps both texts, the one whose own changes come
// from the smaller computer in the page's place and the other right after it; pages added on either
// side stay, after the page that came before them there; a page deleted on one side goes,
// unless the other changed it since.  The result does not depend on which side is "mine", and
// merging it again with either input gives it back, so two notes that exchange files settle on
// the same pages.
VersionedMerge MergeVersioned(const std::vector<VersionedPage>& mine, const std::vector<DeletedPage>& myDeleted,
                              const std::vector<VersionedPage>& theirs, const std::vector<DeletedPage>& theirDeleted,
                              size_t currentMine);

// The identity of a page of a file that has none: the same file read on two computers gives
// the same identities, so neither takes the other's pages for new ones.
PageId StoredPageId(size_t index, std::u16string_view text);
