/*
 * Tests MergePages, the three-way merge of page-text lists that also maps the current page into
 * the result, and PageHistory, which recognizes older versions of this side's pages. A table of
 * small cases fixes exact results; a random test checks that no text new on either side is lost; a
 * ten-thousand-page case checks edits and index mapping far apart. PageHistory is driven by Record
 * calls for successive versions, then Freshen. Page indices in this file are 0-based.
 */
#include "model/page_merge.h"

#include <gtest/gtest.h>

namespace {

// currentMine is the page open in mine; current is where that page is expected in the merge.
struct MergeCase {
    const char* name;
    PageTexts base, mine, theirs;
    size_t currentMine;
    PageTexts merged;
    size_t current;
};

TEST(MergePages, EachSideKeepsWhatItChanged) {
    // For example, "the same page changed on both sides" keeps both texts, mine before theirs,
    // with current on mine; "added there" shifts current from 1 to 2; "deleted there" moves page c
    // from 2 to 1; "all deleted there" leaves one empty page, not none; and a page changed here
    // survives its deletion there.
    const MergeCase cases[] = {
        {"nothing changed", {u"a", u"b"}, {u"a", u"b"}, {u"a", u"b"}, 1, {u"a", u"b"}, 1},
        {"changed there only", {u"a", u"b"}, {u"a", u"b"}, {u"a", u"B"}, 0, {u"a", u"B"}, 0},
        {"changed here only", {u"a", u"b"}, {u"A", u"b"}, {u"a", u"b"}, 0, {u"A", u"b"}, 0},
        {"different pages changed",
         {u"a", u"b", u"c"},
         {u"A", u"b", u"c"},
         {u"a", u"b", u"C"},
         0,
         {u"A", u"b", u"C"},
         0},
        {"the same page changed on both sides",
         {u"a", u"b", u"c"},
         {u"a", u"mine", u"c"},
         {u"a", u"theirs", u"c"},
         1,
         {u"a", u"mine", u"theirs", u"c"},
         1},
        {"both sides made the same change", {u"a", u"b"}, {u"a", u"B"}, {u"a", u"B"}, 1, {u"a", u"B"}, 1},
        {"added there", {u"a", u"b"}, {u"a", u"b"}, {u"a", u"new", u"b"}, 1, {u"a", u"new", u"b"}, 2},
        {"added there at the end", {u"a"}, {u"a"}, {u"a", u"new"}, 0, {u"a", u"new"}, 0},
        {"added here, changed there", {u"a", u"b"}, {u"a", u"b", u"mine"}, {u"A", u"b"}, 2, {u"A", u"b", u"mine"}, 2},
        {"added on both sides at the end",
         {u"a"},
         {u"a", u"mine"},
         {u"a", u"theirs"},
         1,
         {u"a", u"mine", u"theirs"},
         1},
        {"deleted there", {u"a", u"b", u"c"}, {u"a", u"b", u"c"}, {u"a", u"c"}, 2, {u"a", u"c"}, 1},
        {"deleted there while current", {u"a", u"b", u"c"}, {u"a", u"b", u"c"}, {u"a", u"c"}, 1, {u"a", u"c"}, 1},
        {"deleted here, changed elsewhere there",
         {u"a", u"b", u"c"},
         {u"a", u"c"},
         {u"a", u"b", u"C"},
         1,
         {u"a", u"C"},
         1},
        {"deleted there, changed here", {u"a", u"b", u"c"}, {u"a", u"B", u"c"}, {u"a", u"c"}, 1, {u"a", u"B", u"c"}, 1},
        {"deleted here, changed there", {u"a", u"b", u"c"}, {u"a", u"c"}, {u"a", u"B", u"c"}, 0, {u"a", u"B", u"c"}, 0},
        {"changed here, changed and deleted there", {u"a", u"b"}, {u"A", u"b"}, {u"x"}, 0, {u"A", u"x"}, 0},
        {"everything replaced there", {u"a", u"b"}, {u"a", u"b"}, {u"x", u"y", u"z"}, 1, {u"x", u"y", u"z"}, 1},
        {"all deleted there", {u"a", u"b"}, {u"a", u"b"}, {}, 0, {u""}, 0},
        {"empty pages count as pages", {u"", u"a"}, {u"", u"a", u""}, {u"", u"", u"a"}, 2, {u"", u"", u"a", u""}, 3},
        {"no base: both sides kept", {}, {u"mine"}, {u"theirs"}, 0, {u"mine", u"theirs"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MergedPages merged = MergePages(c.base, c.mine, c.theirs, c.currentMine);
        EXPECT_EQ(merged.pages, c.merged);
        EXPECT_EQ(merged.current, c.current);
    }
}

// Every text that either side has and the base has not is in the merge, whatever the edits.
TEST(MergePages, NothingEitherSideWroteIsDropped) {
    PageTexts base;
    for (int i = 0; i < 40; ++i)
        base.push_back(u"page " + std::u16string(1, static_cast<char16_t>(u'A' + i)));
    unsigned seed = 7;
    // The comma operator advances the seed, then yields bits 16 upward modulo 1000.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) % 1000; };
    for (int round = 0; round < 200; ++round) {
        PageTexts mine = base, theirs = base;
        for (PageTexts* side : {&mine, &theirs}) {
            for (int edit = 0; edit < 6; ++edit) {
                // On an emptied side at is 0; the change and delete branches check for emptiness
                // themselves.
                size_t at = side->empty() ? 0 : next() % side->size();
                switch (next() % 3) {
                case 0:
                    // Different suffixes per side make the two sides' edited texts differ, so both
                    // must appear in the merge.
                    if (!side->empty()) (*side)[at] += side == &mine ? u" here" : u" there";
                    break;
                case 1:
                    side->insert(side->begin() + static_cast<long>(at), u"new " + std::u16string(1, u'0' + edit));
                    break;
                default:
                    if (!side->empty()) side->erase(side->begin() + static_cast<long>(at));
                }
            }
        }
        // currentMine is always 0; the assertion below only checks that the mapped index stays
        // inside the merge.
        MergedPages merged = MergePages(base, mine, theirs, 0);
        for (const PageTexts* side : {&mine, &theirs})
            for (const std::u16string& text : *side)
                if (std::find(base.begin(), base.end(), text) == base.end()) {
                    EXPECT_NE(std::find(merged.pages.begin(), merged.pages.end(), text), merged.pages.end())
                        << "round " << round;
                }
        ASSERT_LT(merged.current, merged.pages.size());
    }
}

TEST(MergePages, TenThousandPagesWithAFewEditsEach) {
    PageTexts base;
    for (int i = 0; i < 10000; ++i)
        base.push_back(u"page " + std::u16string(1, static_cast<char16_t>(0x4e00 + i)));
    PageTexts mine = base, theirs = base;
    mine[10] = u"edited here";
    theirs[9000] = u"edited there";
    // The delete at 500 lies between the edit here at 10 and the edit there at 9000: the merge has
    // 9999 pages, their edit moves to 8999, and page 10 and current stay at 10.
    theirs.erase(theirs.begin() + 500);
    MergedPages merged = MergePages(base, mine, theirs, 10);
    ASSERT_EQ(merged.pages.size(), 9999u);
    EXPECT_EQ(merged.pages[10], u"edited here");
    EXPECT_EQ(merged.pages[8999], u"edited there");
    EXPECT_EQ(merged.current, 10u);
}

// Older versions of this side's pages are put back to the version they became.
TEST(PageHistory, FreshensOlderVersionsOfThisSidesPages) {
    // Turns texts into PageHash values, the form Record and Freshen take.
    auto hashes = [](const PageTexts& pages) {
        std::vector<uint64_t> out;
        for (const auto& text : pages)
            out.push_back(PageHash(text));
        return out;
    };
    PageHistory history;
    const PageTexts v1 = {u"a", u"b", u"c", u"d"};
    const PageTexts v2 = {u"a", u"b2", u"c", u"d"};    // typed on page 2
    const PageTexts v3 = {u"a", u"b23", u"d", u"new"}; // typed again, c deleted, a page added
    // Each Record pairs the hashes of one version with those of the next: v1 to v2, then v2 to v3.
    history.Record(hashes(v1), hashes(v2));
    history.Record(hashes(v2), hashes(v3));
    // Sent the old v1 with page 1 edited there: b is freshened to b23, c, deleted in v3, drops
    // out, d stays, and A is theirs. In the second call b2 becomes b23 and the unknown x is kept;
    // unrelated text passes through.
    EXPECT_EQ(history.Freshen({u"A", u"b", u"c", u"d"}, hashes(v3), v3).texts, (PageTexts{u"A", u"b23", u"d"}));
    EXPECT_EQ(history.Freshen({u"a", u"b2", u"x", u"d"}, hashes(v3), v3).texts, (PageTexts{u"a", u"b23", u"x", u"d"}));
    EXPECT_EQ(history.Freshen({u"unrelated"}, hashes(v3), v3).texts, (PageTexts{u"unrelated"}));
    // Typed on again here since the base: the old version counts as the base's page.
    const PageTexts v4 = {u"a", u"b234", u"d", u"new"};
    // v4 was never recorded, yet b2 is given the id of b23, v3's version, so the merge treats it
    // as the base's page and the typing here since is kept.
    auto fresh = history.Freshen({u"a", u"b2"}, hashes(v3), v4);
    EXPECT_EQ(fresh.ids, (std::vector<uint64_t>{PageHash(u"a"), PageHash(u"b23")}));
    // A history with nothing recorded returns the texts unchanged.
    PageHistory empty;
    EXPECT_EQ(empty.Freshen({u"b"}, hashes(v3), v3).texts, (PageTexts{u"b"}));
}

} // namespace
