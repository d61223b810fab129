#include "model/page_merge.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace {
using Ids = std::vector<uint64_t>;
constexpr size_t kNone = static_cast<size_t>(-1);
// Above this many cells the middle of two page lists is taken as wholly changed: still nothing
// is lost, the merge only keeps more pages side by side.
constexpr size_t kTableLimit = size_t{1} << 22;

// For each page of `from`, the page of `to` it is paired with in a longest common subsequence
// (kNone where it has none).  Common runs at both ends are paired first, as edits tend to be few.
template <typename Id> std::vector<size_t> Pair(const std::vector<Id>& from, const std::vector<Id>& to) {
    std::vector<size_t> pair(from.size(), kNone);
    size_t head = 0;
    while (head < from.size() && head < to.size() && from[head] == to[head]) {
        pair[head] = head;
        ++head;
    }
    size_t tail = 0;
    while (tail < from.size() - head && tail < to.size() - head &&
           from[from.size() - 1 - tail] == to[to.size() - 1 - tail]) {
        pair[from.size() - 1 - tail] = to.size() - 1 - tail;
        ++tail;
    }
    const size_t n = from.size() - head - tail;
    const size_t m = to.size() - head - tail;
    if (n == 0 || m == 0 || (n + 1) * (m + 1) > kTableLimit) return pair;

    // lcs[i][j]: length of the longest common subsequence of from[head+i..] and to[head+j..].
    std::vector<uint32_t> lcs((n + 1) * (m + 1), 0);
    auto at = [m](size_t i, size_t j) { return i * (m + 1) + j; };
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            lcs[at(i, j)] = from[head + i] == to[head + j] ? lcs[at(i + 1, j + 1)] + 1
                                                           : std::max(lcs[at(i + 1, j)], lcs[at(i, j + 1)]);
    for (size_t i = 0, j = 0; i < n && j < m;) {
        if (from[head + i] == to[head + j]) {
            pair[head + i] = head + j;
            ++i;
            ++j;
        } else if (lcs[at(i + 1, j)] >= lcs[at(i, j + 1)]) {
            ++i;
        } else {
            ++j;
        }
    }
    return pair;
}

struct Span {
    size_t begin = 0;
    size_t end = 0;
    size_t size() const { return end - begin; }
};

bool SameRun(const Ids& a, Span sa, const Ids& b, Span sb) {
    return sa.size() == sb.size() && std::equal(a.begin() + sa.begin, a.begin() + sa.end, b.begin() + sb.begin);
}

bool Holds(const Ids& ids, Span span, uint64_t id) {
    return std::find(ids.begin() + span.begin, ids.begin() + span.end, id) != ids.begin() + span.end;
}

class Merger {
public:
    Merger(const PageTexts& mine, const PageTexts& theirs, const Ids& b, const Ids& m, const Ids& t, size_t current)
        : mine_(mine), theirs_(theirs), b_(b), m_(m), t_(t), current_(current) {}

    void Stable(size_t im) {
        if (im == current_) out_.current = out_.pages.size();
        out_.pages.push_back(mine_[im]);
    }

    // One stretch where the two sides part from the base.
    void Chunk(Span sb, Span sm, Span st) {
        const size_t start = out_.pages.size();
        const bool currentHere = current_ >= sm.begin && current_ < sm.end;
        if (SameRun(m_, sm, b_, sb)) { // changed on their side only (or not at all)
            for (size_t k = st.begin; k < st.end; ++k)
                out_.pages.push_back(theirs_[k]);
            if (currentHere) out_.current = start + std::min(current_ - sm.begin, st.size() ? st.size() - 1 : 0);
        } else if (SameRun(t_, st, b_, sb) || SameRun(m_, sm, t_, st)) { // here only, or alike
            for (size_t k = sm.begin; k < sm.end; ++k)
                out_.pages.push_back(mine_[k]);
            if (currentHere) out_.current = start + (current_ - sm.begin);
        } else if (sb.size() == sm.size() && sm.size() == st.size()) {
            // Page by page: each takes the side that changed it; where both did, both stay.
            for (size_t k = 0; k < sm.size(); ++k) {
                const uint64_t base = b_[sb.begin + k], here = m_[sm.begin + k], there = t_[st.begin + k];
                if (sm.begin + k == current_) out_.current = out_.pages.size();
                if (here == base) {
                    out_.pages.push_back(theirs_[st.begin + k]);
                } else {
                    out_.pages.push_back(mine_[sm.begin + k]);
                    if (there != base && there != here) out_.pages.push_back(theirs_[st.begin + k]);
                }
            }
        } else {
            // Pages added, deleted and changed on both sides at once: this side's pages, but for
            // those the other side deleted or changed; every page only the other side has goes
            // where the first of those was (or after this side's pages).
            bool theirsPlaced = false;
            auto placeTheirs = [&] {
                for (size_t k = st.begin; k < st.end; ++k)
                    if (!Holds(b_, sb, t_[k]) && !Holds(m_, sm, t_[k])) out_.pages.push_back(theirs_[k]);
                theirsPlaced = true;
            };
            for (size_t k = sm.begin; k < sm.end; ++k) {
                const bool untouchedHere = Holds(b_, sb, m_[k]);
                if (untouchedHere && !Holds(t_, st, m_[k])) {
                    if (k == current_) out_.current = out_.pages.size();
                    if (!theirsPlaced) placeTheirs();
                    continue;
                }
                if (k == current_) out_.current = out_.pages.size();
                out_.pages.push_back(mine_[k]);
            }
            if (!theirsPlaced) placeTheirs();
        }
    }

    MergedPages Finish() {
        if (out_.pages.empty()) out_.pages.emplace_back();
        out_.current = std::min(out_.current, out_.pages.size() - 1);
        return std::move(out_);
    }

private:
    const PageTexts& mine_;
    const PageTexts& theirs_;
    const Ids& b_;
    const Ids& m_;
    const Ids& t_;
    size_t current_;
    MergedPages out_{{}, kNone};
};
} // namespace

MergedPages MergePages(const std::vector<uint64_t>& base, const PageTexts& mine, const TheirPages& theirs,
                       size_t currentMine) {
    const Ids& b = base;
    const Ids m = PageFingerprints(mine);
    const Ids& t = theirs.ids;
    const std::vector<size_t> toMine = Pair(b, m), toTheirs = Pair(b, t);

    Merger merger(mine, theirs.texts, b, m, t, currentMine);
    size_t ib = 0, im = 0, it = 0;
    for (;;) {
        // The next base page that both sides kept, unchanged, beyond where we are.
        size_t next = ib;
        while (next < b.size() &&
               (toMine[next] == kNone || toTheirs[next] == kNone || toMine[next] < im || toTheirs[next] < it))
            ++next;
        const size_t mEnd = next < b.size() ? toMine[next] : m.size();
        const size_t tEnd = next < b.size() ? toTheirs[next] : t.size();
        if (next != ib || mEnd != im || tEnd != it) merger.Chunk({ib, next}, {im, mEnd}, {it, tEnd});
        if (next == b.size()) break;
        merger.Stable(mEnd);
        ib = next + 1;
        im = mEnd + 1;
        it = tEnd + 1;
    }
    return merger.Finish();
}

MergedPages MergePages(const PageTexts& base, const PageTexts& mine, const PageTexts& theirs, size_t currentMine) {
    return MergePages(PageFingerprints(base), mine, TheirPages{theirs, PageFingerprints(theirs)}, currentMine);
}

void KeepEveryPageOf(const PageTexts& mine, size_t currentMine, MergedPages& merged) {
    // Pages of mine are looked for in order, each after the one found before it.
    size_t next = 0;
    for (size_t i = 0; i < mine.size(); ++i) {
        auto found = std::find(merged.pages.begin() + static_cast<std::ptrdiff_t>(next), merged.pages.end(), mine[i]);
        size_t at = static_cast<size_t>(found - merged.pages.begin());
        if (found == merged.pages.end()) {
            at = next;
            merged.pages.insert(merged.pages.begin() + static_cast<std::ptrdiff_t>(at), mine[i]);
            if (merged.current >= at) ++merged.current;
        }
        if (i == currentMine) merged.current = at;
        next = at + 1;
    }
}

uint64_t PageHash(std::u16string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (char16_t unit : text) {
        hash ^= static_cast<uint64_t>(unit);
        hash *= 1099511628211ull;
    }
    // 0 stands for "deleted" in the history.
    return hash == 0 ? 1 : hash;
}

void PageHistory::Record(const std::vector<uint64_t>& before, const std::vector<uint64_t>& after) {
    const std::vector<size_t> pairs = Pair(before, after);
    auto remember = [this](uint64_t from, uint64_t to) {
        if (from == to) return;
        if (next_.insert_or_assign(from, to).second) order_.push_back(from);
        while (order_.size() > kLimit) {
            next_.erase(order_.front());
            order_.pop_front();
        }
    };
    size_t i = 0, j = 0;
    while (i < before.size()) {
        if (pairs[i] != kNone) {
            j = pairs[i] + 1;
            ++i;
            continue;
        }
        // A changed stretch: before[i..iEnd) became after[j..jEnd).
        size_t iEnd = i;
        while (iEnd < before.size() && pairs[iEnd] == kNone)
            ++iEnd;
        const size_t jEnd = iEnd < before.size() ? pairs[iEnd] : after.size();
        for (size_t k = 0; i + k < iEnd; ++k)
            remember(before[i + k], j + k < jEnd ? after[j + k] : kDeleted);
        i = iEnd;
        j = jEnd;
    }
}

TheirPages PageHistory::Freshen(const PageTexts& theirs, const std::vector<uint64_t>& base,
                                const PageTexts& mine) const {
    TheirPages out;
    out.texts.reserve(theirs.size());
    out.ids.reserve(theirs.size());
    std::unordered_map<uint64_t, const std::u16string*> inMine;
    for (const std::u16string& text : mine)
        inMine.emplace(PageHash(text), &text);
    const std::unordered_set<uint64_t> inBase(base.begin(), base.end());
    for (const std::u16string& text : theirs) {
        const uint64_t own = PageHash(text);
        uint64_t hash = own;
        // Follow what replaced it, as far as a page this side has (or its deletion).
        for (size_t steps = 0; !inBase.count(hash) && !inMine.count(hash) && steps < kLimit; ++steps) {
            auto it = next_.find(hash);
            if (it == next_.end()) break;
            hash = it->second;
            if (hash == kDeleted) break;
        }
        if (hash == kDeleted) continue;
        if (auto found = inMine.find(hash); found != inMine.end()) {
            out.texts.push_back(*found->second);
            out.ids.push_back(hash);
        } else {
            // A page of the base that was changed here since: it counts as that base page,
            // unchanged there.  Otherwise the page is what they wrote.
            out.texts.push_back(text);
            out.ids.push_back(inBase.count(hash) ? hash : own);
        }
    }
    return out;
}

std::vector<uint64_t> PageFingerprints(const PageTexts& pages) {
    std::vector<uint64_t> ids;
    ids.reserve(pages.size());
    for (const std::u16string& text : pages)
        ids.push_back(PageHash(text));
    return ids;
}
