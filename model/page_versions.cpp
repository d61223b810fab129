#include "model/page_versions.h"

#include "model/text_services.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <unordered_map>
#include <unordered_set>

uint32_t VersionVector::Count(ComputerId computer) const {
    auto it = std::lower_bound(counts_.begin(), counts_.end(), std::make_pair(computer, uint32_t{0}));
    return it != counts_.end() && it->first == computer ? it->second : 0;
}

void VersionVector::Bump(ComputerId computer) {
    auto it = std::lower_bound(counts_.begin(), counts_.end(), std::make_pair(computer, uint32_t{0}));
    if (it != counts_.end() && it->first == computer)
        ++it->second;
    else
        counts_.insert(it, {computer, 1});
}

VersionVector::Order VersionVector::Compare(const VersionVector& other) const {
    bool more = false, less = false;
    size_t i = 0, j = 0;
    while (i < counts_.size() || j < other.counts_.size()) {
        if (j == other.counts_.size() || (i < counts_.size() && counts_[i].first < other.counts_[j].first)) {
            more = true;
            ++i;
        } else if (i == counts_.size() || other.counts_[j].first < counts_[i].first) {
            less = true;
            ++j;
        } else {
            more |= counts_[i].second > other.counts_[j].second;
            less |= counts_[i].second < other.counts_[j].second;
            ++i;
            ++j;
        }
    }
    if (more && less) return Order::Apart;
    if (more) return Order::Newer;
    if (less) return Order::Older;
    return Order::Same;
}

VersionVector VersionVector::Max(const VersionVector& a, const VersionVector& b) {
    VersionVector out;
    size_t i = 0, j = 0;
    while (i < a.counts_.size() || j < b.counts_.size()) {
        if (j == b.counts_.size() || (i < a.counts_.size() && a.counts_[i].first < b.counts_[j].first)) {
            out.counts_.push_back(a.counts_[i++]);
        } else if (i == a.counts_.size() || b.counts_[j].first < a.counts_[i].first) {
            out.counts_.push_back(b.counts_[j++]);
        } else {
            out.counts_.push_back({a.counts_[i].first, std::max(a.counts_[i].second, b.counts_[j].second)});
            ++i;
            ++j;
        }
    }
    return out;
}

std::vector<ComputerId> VersionVector::Ahead(const VersionVector& other) const {
    std::vector<ComputerId> ahead;
    for (const auto& [computer, count] : counts_)
        if (count > other.Count(computer)) ahead.push_back(computer);
    return ahead;
}

VersionVector VersionVector::Min(const VersionVector& a, const VersionVector& b) {
    VersionVector out;
    for (const auto& [computer, count] : a.counts_)
        if (uint32_t both = std::min(count, b.Count(computer)); both != 0) out.counts_.push_back({computer, both});
    return out;
}

uint64_t VersionVector::Total() const {
    uint64_t total = 0;
    for (const auto& [computer, count] : counts_)
        total += count;
    return total;
}

namespace {
void AppendHex(std::string& out, uint64_t value, int digits) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kHex[(value >> shift) & 0xF];
}

template <typename T> bool ParseNumber(std::string_view text, T& value, int base) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size();
}

// Splits on a one-byte separator; an empty text gives no parts.
std::vector<std::string_view> Parts(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    if (text.empty()) return parts;
    for (;;) {
        size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return parts;
}
} // namespace

std::string VersionVector::Text() const {
    std::string out;
    for (const auto& [computer, count] : counts_) {
        if (!out.empty()) out += '.';
        AppendHex(out, computer, 8);
        out += '=';
        out += std::to_string(count);
    }
    return out;
}

std::optional<VersionVector> VersionVector::Parse(std::string_view text) {
    VersionVector out;
    for (std::string_view part : Parts(text, '.')) {
        size_t eq = part.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        ComputerId computer = 0;
        uint32_t count = 0;
        if (!ParseNumber(part.substr(0, eq), computer, 16) || !ParseNumber(part.substr(eq + 1), count, 10))
            return std::nullopt;
        if (!out.counts_.empty() && out.counts_.back().first >= computer) return std::nullopt;
        if (count != 0) out.counts_.push_back({computer, count});
    }
    return out;
}

// "v1;" pages ";" deleted pages.  A page: identity:checksum:version; a deleted page:
// identity:day:version.  Identities are 16 hex digits, checksums 8.
std::string FormatVersions(const StoredVersions& versions) {
    std::string out = "v1;";
    for (size_t k = 0; k < versions.pages.size(); ++k) {
        const auto& page = versions.pages[k];
        if (k) out += ',';
        AppendHex(out, page.id, 16);
        out += ':';
        AppendHex(out, page.checksum, 8);
        out += ':';
        out += page.version.Text();
    }
    out += ';';
    for (size_t k = 0; k < versions.deleted.size(); ++k) {
        const auto& page = versions.deleted[k];
        if (k) out += ',';
        AppendHex(out, page.id, 16);
        out += ':';
        out += std::to_string(page.day);
        out += ':';
        out += page.version.Text();
    }
    return out;
}

std::optional<StoredVersions> ParseVersions(std::string_view text) {
    std::vector<std::string_view> sections = Parts(text, ';');
    if (sections.size() != 3 || sections[0] != "v1") return std::nullopt;
    StoredVersions out;
    for (std::string_view entry : Parts(sections[1], ',')) {
        std::vector<std::string_view> fields = Parts(entry, ':');
        StoredVersions::Page page;
        if (fields.size() != 3 || !ParseNumber(fields[0], page.id, 16) || page.id == 0 ||
            !ParseNumber(fields[1], page.checksum, 16))
            return std::nullopt;
        auto version = VersionVector::Parse(fields[2]);
        if (!version) return std::nullopt;
        page.version = std::move(*version);
        out.pages.push_back(std::move(page));
    }
    for (std::string_view entry : Parts(sections[2], ',')) {
        std::vector<std::string_view> fields = Parts(entry, ':');
        DeletedPage page;
        if (fields.size() != 3 || !ParseNumber(fields[0], page.id, 16) || !ParseNumber(fields[1], page.day, 10))
            return std::nullopt;
        auto version = VersionVector::Parse(fields[2]);
        if (!version) return std::nullopt;
        page.version = std::move(*version);
        out.deleted.push_back(std::move(page));
    }
    return out;
}

namespace {
uint64_t Mix(uint64_t hash, uint64_t value) {
    for (int k = 0; k < 8; ++k, value >>= 8) {
        hash ^= value & 0xFF;
        hash *= 1099511628211ull;
    }
    return hash;
}

uint64_t HashText(uint64_t hash, std::u16string_view text) {
    for (char16_t unit : text)
        hash = Mix(hash, unit);
    return hash;
}

PageId NonZero(uint64_t id) {
    return id == 0 ? 1 : id;
}

// The identity of the copy that keeps the text that did not keep the page's place: of the page,
// the computers whose changes the copy keeps, and the version the two went apart from.  While
// both sides go on typing from there, every merge of the two names the copy alike, however far
// either had typed, so a later state of the copied text replaces an earlier one instead of
// standing beside it; once the two have met again, a new parting gives a new copy.
PageId LineCopyId(PageId page, const VersionVector& loser, const VersionVector& winner) {
    uint64_t hash = Mix(14695981039346656037ull, page);
    for (ComputerId computer : loser.Ahead(winner))
        hash = Mix(hash, computer);
    return NonZero(Mix(hash, TextHash(VersionVector::Min(loser, winner).Text())));
}

// For a copy that went its own way from the copy of its line already there: one of this very
// page, version and text.
PageId SnapshotCopyId(PageId page, const VersionVector& version, std::u16string_view text) {
    uint64_t hash = Mix(14695981039346656037ull, page);
    hash = HashText(Mix(hash, TextHash(version.Text())), text);
    return NonZero(hash);
}

// Which of two versions both sides changed keeps the page's place: the one whose own changes
// come from the computer of the smaller number.  That does not change as both go on typing, so
// the copies made on the way all belong to the same line.  Versions without changes of their
// own (a hand edit) go by their texts.
bool Wins(const VersionedPage& a, const VersionedPage& b) {
    const std::vector<ComputerId> aheadA = a.version.Ahead(b.version), aheadB = b.version.Ahead(a.version);
    if (!aheadA.empty() && !aheadB.empty() && aheadA.front() != aheadB.front()) return aheadA.front() < aheadB.front();
    if (aheadA.empty() != aheadB.empty()) return !aheadA.empty();
    if (a.text != b.text) return a.text > b.text;
    return a.version.Text() > b.version.Text();
}

struct Survivor {
    VersionedPage page;
    std::optional<VersionedPage> conflictCopy; // the other side's text, right after the page
    bool mineLost = false;                     // this side's text is in the conflict copy
    PageId copyOf = 0;                         // the copy was there already: where this side's text is
};
} // namespace

void TrimDeleted(std::vector<DeletedPage>& deleted) {
    if (deleted.size() > kDeletedPagesKept) {
        std::sort(deleted.begin(), deleted.end(), [](const DeletedPage& a, const DeletedPage& b) {
            return a.day != b.day ? a.day > b.day : a.id < b.id;
        });
        deleted.resize(kDeletedPagesKept);
    }
    std::sort(deleted.begin(), deleted.end(), [](const DeletedPage& a, const DeletedPage& b) { return a.id < b.id; });
}

PageId StoredPageId(size_t index, std::u16string_view text) {
    return NonZero(HashText(Mix(0x9e3779b97f4a7c15ull, index), text));
}

VersionedMerge MergeVersioned(const std::vector<VersionedPage>& mine, const std::vector<DeletedPage>& myDeleted,
                              const std::vector<VersionedPage>& theirs, const std::vector<DeletedPage>& theirDeleted,
                              size_t currentMine) {
    // Deleted pages of both sides, each with the newest version either side deleted.
    std::map<PageId, DeletedPage> deleted;
    for (const auto* list : {&myDeleted, &theirDeleted})
        for (const DeletedPage& page : *list) {
            auto [it, fresh] = deleted.emplace(page.id, page);
            if (!fresh) {
                it->second.version = VersionVector::Max(it->second.version, page.version);
                it->second.day = std::max(it->second.day, page.day);
            }
        }
    auto gone = [&deleted](const VersionedPage& page) {
        auto it = deleted.find(page.id);
        if (it == deleted.end()) return false;
        auto order = page.version.Compare(it->second.version);
        return order == VersionVector::Order::Same || order == VersionVector::Order::Older;
    };

    std::unordered_map<PageId, size_t> inMine, inTheirs;
    for (size_t k = 0; k < mine.size(); ++k)
        inMine.emplace(mine[k].id, k);
    for (size_t k = 0; k < theirs.size(); ++k)
        inTheirs.emplace(theirs[k].id, k);

    // Each page that stays, with its version chosen.
    std::unordered_map<PageId, Survivor> survivors;
    auto decide = [&](const VersionedPage& page, bool isMine) {
        if (survivors.count(page.id)) return;
        const auto& otherIndex = isMine ? inTheirs : inMine;
        const auto& otherList = isMine ? theirs : mine;
        auto other = otherIndex.find(page.id);
        Survivor survivor;
        if (other == otherIndex.end()) {
            survivor.page = page;
        } else {
            const VersionedPage& there = otherList[other->second];
            const VersionedPage& m = isMine ? page : there;
            const VersionedPage& t = isMine ? there : page;
            switch (m.version.Compare(t.version)) {
            case VersionVector::Order::Newer: survivor.page = m; break;
            case VersionVector::Order::Older: survivor.page = t; break;
            case VersionVector::Order::Same:
            case VersionVector::Order::Apart:
                if (m.text == t.text) {
                    survivor.page = {m.id, VersionVector::Max(m.version, t.version), m.text};
                } else {
                    const bool mineWins = Wins(m, t);
                    const VersionedPage& winner = mineWins ? m : t;
                    const VersionedPage& loser = mineWins ? t : m;
                    // The page keeps the winner's own version: its text holds none of the
                    // other side's edit, and an edit made from it must still descend from it.
                    survivor.page = winner;
                    survivor.conflictCopy =
                        VersionedPage{LineCopyId(loser.id, loser.version, winner.version), loser.version, loser.text};
                    survivor.mineLost = !mineWins;
                }
                break;
            }
        }
        if (gone(survivor.page)) survivor.page.id = 0; // marks a page that goes
        survivors.emplace(page.id, std::move(survivor));
    };
    for (const auto& page : mine)
        decide(page, true);
    for (const auto& page : theirs)
        decide(page, false);

    // A copy of the same line either side already holds joins it: the newer of the two stays,
    // in that page's place.  One that went its own way from it stands on its own after the page.
    std::vector<PageId> withCopies;
    for (const auto& [id, survivor] : survivors)
        if (survivor.conflictCopy) withCopies.push_back(id);
    std::sort(withCopies.begin(), withCopies.end());
    for (PageId id : withCopies) {
        Survivor& survivor = survivors.at(id);
        VersionedPage& copy = *survivor.conflictCopy;
        if (gone(copy)) {
            survivor.conflictCopy.reset();
            continue;
        }
        auto line = survivors.find(copy.id);
        if (line == survivors.end()) continue;
        Survivor& existing = line->second;
        const auto order =
            existing.page.id == 0 ? VersionVector::Order::Newer : copy.version.Compare(existing.page.version);
        if (order == VersionVector::Order::Apart) {
            copy.id = SnapshotCopyId(id, copy.version, copy.text);
            if (!survivors.count(copy.id)) continue;
        } else if (order == VersionVector::Order::Newer) {
            existing.page = copy;
        }
        survivor.copyOf = copy.id;
        survivor.conflictCopy.reset();
    }
    auto stays = [&survivors](PageId id) { return survivors.at(id).page.id != 0; };

    // The pages both sides hold give the order; every other page follows the page that comes
    // before it on its own side.  Where both sides hold the shared pages in different orders
    // (only files merged without identities can), the smaller order wins, so both sides agree.
    std::vector<PageId> shared[2];
    for (const auto& page : mine)
        if (inTheirs.count(page.id) && stays(page.id)) shared[0].push_back(page.id);
    for (const auto& page : theirs)
        if (inMine.count(page.id) && stays(page.id)) shared[1].push_back(page.id);
    const std::vector<PageId>& anchors = std::min(shared[0], shared[1]);

    // Pages of one side only, grouped by the shared page before them (0: the start).
    std::unordered_map<PageId, std::vector<PageId>> after[2];
    auto group = [&](const std::vector<VersionedPage>& list, const std::unordered_map<PageId, size_t>& other,
                     std::unordered_map<PageId, std::vector<PageId>>& into) {
        PageId anchor = 0;
        for (const auto& page : list) {
            if (!stays(page.id)) continue;
            if (other.count(page.id))
                anchor = page.id;
            else
                into[anchor].push_back(page.id);
        }
    };
    group(mine, inTheirs, after[0]);
    group(theirs, inMine, after[1]);

    VersionedMerge out;
    std::unordered_map<PageId, size_t> placed; // a page's place in the result
    auto emit = [&](PageId id) {
        const Survivor& survivor = survivors.at(id);
        placed.emplace(id, out.pages.size());
        out.pages.push_back(survivor.page);
        if (survivor.conflictCopy) {
            placed.emplace(survivor.conflictCopy->id, out.pages.size());
            out.pages.push_back(*survivor.conflictCopy);
        }
    };
    auto emitGroups = [&](PageId anchor) {
        auto a = after[0].find(anchor), b = after[1].find(anchor);
        const std::vector<PageId>* first = a != after[0].end() ? &a->second : nullptr;
        const std::vector<PageId>* second = b != after[1].end() ? &b->second : nullptr;
        if (first && second && second->front() < first->front()) std::swap(first, second);
        for (const auto* run : {first, second})
            if (run)
                for (PageId id : *run)
                    emit(id);
    };
    emitGroups(0);
    for (PageId anchor : anchors) {
        emit(anchor);
        emitGroups(anchor);
    }

    // The deleted pages both sides remember, the most recently deleted kept.
    out.deleted.reserve(deleted.size());
    for (auto& [id, page] : deleted)
        out.deleted.push_back(std::move(page));
    TrimDeleted(out.deleted);

    if (out.pages.empty()) {
        // Each side deleted the other's last pages: one empty page, the same on both sides.
        uint64_t seed = 0x51ed270b;
        for (const auto& page : out.deleted)
            seed = Mix(seed, page.id);
        out.pages.push_back({NonZero(seed), {}, {}});
    }

    // Where this side's current page went: to its conflict copy when its text lost there; when
    // it went, to the next page of this side that stayed (or the one before).
    out.current = 0;
    if (currentMine < mine.size()) {
        auto at = [&](size_t k) -> std::optional<size_t> {
            const Survivor& survivor = survivors.at(mine[k].id);
            PageId id = mine[k].id;
            if (survivor.mineLost && survivor.conflictCopy) id = survivor.conflictCopy->id;
            if (survivor.mineLost && survivor.copyOf) id = survivor.copyOf;
            auto it = placed.find(id);
            if (it == placed.end()) return std::optional<size_t>();
            return std::optional<size_t>(it->second);
        };
        std::optional<size_t> found;
        for (size_t k = currentMine; k < mine.size() && !found; ++k)
            found = at(k);
        for (size_t k = currentMine; k-- > 0 && !found;)
            found = at(k);
        if (found) out.current = *found;
    }
    out.current = std::min(out.current, out.pages.size() - 1);
    return out;
}
