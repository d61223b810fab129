// Pages that know their history: version vectors, their stored form, and the merge of two
// copies of the note by page identity.
#include "model/page_versions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {
constexpr ComputerId kA = 0xa1, kB = 0xb2;

VersionVector V(std::initializer_list<std::pair<ComputerId, int>> counts) {
    VersionVector v;
    for (auto [computer, count] : counts)
        for (int k = 0; k < count; ++k)
            v.Bump(computer);
    return v;
}

std::vector<std::u16string> Texts(const std::vector<VersionedPage>& pages) {
    std::vector<std::u16string> out;
    for (const auto& page : pages)
        out.push_back(page.text);
    return out;
}

TEST(VersionVector, OrdersAndStoredForm) {
    struct Case {
        VersionVector a, b;
        VersionVector::Order order;
    } cases[] = {
        {V({}), V({}), VersionVector::Order::Same},
        {V({{kA, 1}}), V({}), VersionVector::Order::Newer},
        {V({{kA, 1}}), V({{kA, 2}}), VersionVector::Order::Older},
        {V({{kA, 2}, {kB, 1}}), V({{kA, 2}}), VersionVector::Order::Newer},
        {V({{kA, 2}}), V({{kB, 1}}), VersionVector::Order::Apart},
        {V({{kA, 2}, {kB, 1}}), V({{kA, 1}, {kB, 2}}), VersionVector::Order::Apart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.Text() + " vs " + c.b.Text());
        EXPECT_EQ(c.a.Compare(c.b), c.order);
        auto back = VersionVector::Parse(c.a.Text());
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, c.a);
        VersionVector max = VersionVector::Max(c.a, c.b);
        EXPECT_NE(max.Compare(c.a), VersionVector::Order::Older);
        EXPECT_NE(max.Compare(c.b), VersionVector::Order::Older);
    }
    EXPECT_EQ(V({{kB, 1}, {kA, 3}}).Text(), "000000a1=3.000000b2=1");
    for (const char* bad : {"x", "a1", "a1=", "a1=x", "b2=1.a1=1", "a1=1..b2=1"})
        EXPECT_FALSE(VersionVector::Parse(bad)) << bad;
}

TEST(StoredVersions, ReadsBackWhatItWritesAndRefusesDamage) {
    StoredVersions versions;
    versions.pages = {{0x1234, V({{kA, 2}}), 0xDEADBEEF}, {0xFFFFFFFFFFFFFFFFull, V({}), 0}};
    versions.deleted = {{0x77, V({{kB, 1}}), 20434}};
    const std::string text = FormatVersions(versions);
    EXPECT_EQ(text, "v1;0000000000001234:deadbeef:000000a1=2,ffffffffffffffff:00000000:;0000000000000077:20434:"
                    "000000b2=1");
    auto back = ParseVersions(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, versions);
    EXPECT_TRUE(ParseVersions("v1;;"));
    for (const char* bad : {"", "v2;;", "v1;", "v1;12:34;", "v1;0:00000000:;", "v1;12:zz:;", "v1;;12:x:"})
        EXPECT_FALSE(ParseVersions(bad)) << bad;
}

// Two computers, each with its copy of the note; edits, new pages and deletions are made as the
// note makes them, and the copies are merged as the note merges a file another computer wrote.
struct Copy {
    ComputerId me;
    std::vector<VersionedPage> pages;
    std::vector<DeletedPage> deleted;
    size_t current = 0;
    uint64_t nextId;

    Copy(ComputerId me, std::vector<VersionedPage> start) : me(me), pages(std::move(start)), nextId(me << 16) {}

    void Type(size_t page, std::u16string_view more) {
        pages[page].text += more;
        pages[page].version.Bump(me);
        current = page;
    }
    void Add(size_t after, std::u16string text) {
        pages.insert(pages.begin() + static_cast<std::ptrdiff_t>(after) + 1, {++nextId, V({{me, 1}}), text});
        current = after + 1;
    }
    void Delete(size_t page) {
        deleted.push_back({pages[page].id, pages[page].version, 1});
        pages.erase(pages.begin() + static_cast<std::ptrdiff_t>(page));
    }
    // The same note on another computer.
    Copy On(ComputerId computer) const {
        Copy other = *this;
        other.me = computer;
        other.nextId = uint64_t{computer} << 16;
        return other;
    }
    void TakeIn(const Copy& other) {
        VersionedMerge merged = MergeVersioned(pages, deleted, other.pages, other.deleted, current);
        pages = std::move(merged.pages);
        deleted = std::move(merged.deleted);
        current = merged.current;
    }
};

std::vector<VersionedPage> Start(std::initializer_list<const char16_t*> texts) {
    std::vector<VersionedPage> pages;
    size_t k = 0;
    for (const char16_t* text : texts) {
        pages.push_back({StoredPageId(k, text), {}, text});
        ++k;
    }
    return pages;
}

// Both copies end with the same pages, and merging again changes nothing.
void ExpectSettled(Copy& a, Copy& b) {
    a.TakeIn(b);
    b.TakeIn(a);
    EXPECT_EQ(a.pages, b.pages);
    EXPECT_EQ(a.deleted, b.deleted);
    auto before = a.pages;
    a.TakeIn(b);
    EXPECT_EQ(a.pages, before);
}

TEST(MergeVersioned, OneSideChangedAPage) {
    Copy a(kA, Start({u"one", u"two", u"three"})), b = a.On(kB);
    b.Type(1, u" and more");
    a.TakeIn(b);
    EXPECT_EQ(Texts(a.pages), (std::vector<std::u16string>{u"one", u"two and more", u"three"}));
    ExpectSettled(a, b);
}

TEST(MergeVersioned, BothChangedOnePageKeepsBothOnceInTheSameOrderEverywhere) {
    Copy a(kA, Start({u"one", u"todo"})), b = a.On(kB);
    a.Type(1, u" milk");
    b.Type(1, u" bread");
    Copy a2 = a, b2 = b;
    a.TakeIn(b);
    b2.TakeIn(a2);
    EXPECT_EQ(a.pages, b2.pages) << "both computers merge alike";
    EXPECT_EQ(Texts(a.pages), (std::vector<std::u16string>{u"one", u"todo milk", u"todo bread"}));
    // Each side's caret follows its own text.
    EXPECT_EQ(a.pages[a.current].text, u"todo milk");
    EXPECT_EQ(b2.pages[b2.current].text, u"todo bread");
    // Round trips add nothing.
    for (int round = 0; round < 8; ++round) {
        a.TakeIn(b2);
        b2.TakeIn(a);
    }
    EXPECT_EQ(a.pages.size(), 3u);
    ExpectSettled(a, b2);
}

// Each side merges the other's file of a moment ago while it has typed on since: the text that
// moved out of the page's place is one copy on both sides, whichever state of it each saw.
TEST(MergeVersioned, BothTypingOnOnePageWhileTheirFilesCrossLeavesOneCopy) {
    Copy a(kA, Start({u"p"})), b = a.On(kB);
    a.Type(0, u" a1");
    b.Type(0, u" b1");
    const Copy aFile = a, bFile = b;
    a.Type(0, u" a2");
    b.Type(0, u" b2");
    a.TakeIn(bFile);
    b.TakeIn(aFile);
    a.Type(a.current, u" a3");
    b.Type(b.current, u" b3");
    ExpectSettled(a, b);
    ASSERT_EQ(a.pages.size(), 2u);
    std::u16string all = a.pages[0].text + u"|" + a.pages[1].text;
    for (const char16_t* word : {u" a1 a2 a3", u" b1 b2 b3"})
        EXPECT_NE(all.find(word), std::u16string::npos) << std::string(all.begin(), all.end());
}

TEST(MergeVersioned, BothTypingOnOnePageForManyRoundsSettlesWithEveryWord) {
    Copy a(kA, Start({u"list:"})), b = a.On(kB);
    for (int round = 0; round < 20; ++round) {
        a.Type(a.current, u" a" + std::u16string(1, u'a' + round % 26));
        b.Type(b.current, u" b" + std::u16string(1, u'a' + round % 26));
        // Sometimes one side's file wins, sometimes both swap.
        if (round % 3 == 0) {
            a.TakeIn(b);
            b.TakeIn(a);
        } else if (round % 3 == 1) {
            Copy a0 = a;
            a.TakeIn(b);
            b.TakeIn(a0);
        }
    }
    ExpectSettled(a, b);
    std::u16string all;
    for (const auto& page : a.pages)
        all += page.text + u"\n";
    for (int round = 0; round < 20; ++round)
        for (char16_t side : {u'a', u'b'}) {
            std::u16string word = u" " + std::u16string(1, side) + std::u16string(1, u'a' + round % 26);
            EXPECT_NE(all.find(word), std::u16string::npos) << round;
        }
}

TEST(MergeVersioned, AddedAndDeletedBeforeThePageBeingTypedOn) {
    Copy a(kA, Start({u"one", u"two", u"three"})), b = a.On(kB);
    b.Type(2, u"!");
    a.Add(0, u"new");
    a.Delete(2); // "two", now at 2 after the new page
    b.TakeIn(a);
    EXPECT_EQ(Texts(b.pages), (std::vector<std::u16string>{u"one", u"new", u"three!"}));
    EXPECT_EQ(b.pages[b.current].text, u"three!");
    ExpectSettled(a, b);
}

TEST(MergeVersioned, EqualTextsAreStillDifferentPages) {
    // Empty pages, a copied page, a text typed here before: none is taken for another.
    Copy a(kA, Start({u"todo", u""})), b = a.On(kB);
    b.Add(1, u"todo");
    b.Add(2, u"");
    a.Type(0, u"x");
    a.TakeIn(b);
    EXPECT_EQ(Texts(a.pages), (std::vector<std::u16string>{u"todox", u"", u"todo", u""}));
    // An edit back to an earlier text is an edit.
    Copy c(kA, Start({u"v1"})), d = c.On(kB);
    c.pages[0].text = u"v2";
    c.pages[0].version.Bump(kA);
    d.TakeIn(c);
    c.pages[0].text = u"v1";
    c.pages[0].version.Bump(kA);
    d.TakeIn(c);
    EXPECT_EQ(Texts(d.pages), (std::vector<std::u16string>{u"v1"}));
}

TEST(MergeVersioned, ACopyThatIsBehindRevertsNothing) {
    // b stays at the start while a goes through 5,000 saves; b's file then arrives.
    Copy a(kA, Start({u"one", u"two"})), b = a.On(kB);
    for (int save = 0; save < 5000; ++save)
        a.Type(save % 2, u".");
    const auto before = a.pages;
    a.TakeIn(b);
    EXPECT_EQ(a.pages, before);
}

TEST(MergeVersioned, ADeletionGoesUnlessTheOtherSideChangedThePageSince) {
    Copy a(kA, Start({u"one", u"two", u"three"})), b = a.On(kB);
    a.Delete(1);
    Copy untouched = b;
    untouched.TakeIn(a);
    EXPECT_EQ(Texts(untouched.pages), (std::vector<std::u16string>{u"one", u"three"}));
    b.Type(1, u" edited");
    b.TakeIn(a);
    EXPECT_EQ(Texts(b.pages), (std::vector<std::u16string>{u"one", u"two edited", u"three"}));
    ExpectSettled(a, b);
}

TEST(MergeVersioned, PagesAddedOnBothSidesAtOnePlaceStayInOneOrder) {
    Copy a(kA, Start({u"one", u"two"})), b = a.On(kB);
    a.Add(0, u"from a");
    b.Add(0, u"from b");
    Copy a2 = a;
    a.TakeIn(b);
    b.TakeIn(a2);
    EXPECT_EQ(a.pages, b.pages);
    EXPECT_EQ(a.pages.size(), 4u);
    EXPECT_EQ(a.pages.front().text, u"one");
    EXPECT_EQ(a.pages.back().text, u"two");
}

TEST(MergeVersioned, EachSideDeletingTheOtherLastPageLeavesOneEmptyPageOnBoth) {
    Copy a(kA, Start({u"one", u"two"})), b = a.On(kB);
    a.Delete(0);
    b.Delete(1);
    Copy a2 = a;
    a.TakeIn(b);
    b.TakeIn(a2);
    ASSERT_EQ(a.pages.size(), 1u);
    EXPECT_EQ(a.pages, b.pages);
}

// Random edits on two copies exchanged in random order: nothing typed disappears, nothing is
// duplicated but a page both changed, and the copies settle.
TEST(MergeVersioned, RandomSessionsLoseNothingAndSettle) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        Copy a(kA, Start({u"p0", u"p1", u"p2"})), b = a.On(kB);
        std::vector<std::u16string> words;
        int n = 0;
        for (int step = 0; step < 40; ++step) {
            Copy& side = random() % 2 ? a : b;
            switch (random() % 6) {
            case 0: side.Add(random() % side.pages.size(), u""); break;
            case 1: {
                // Only a page that holds no word on this side: a word is lost only when
                // someone who saw it deleted it.
                size_t k = random() % side.pages.size();
                if (side.pages.size() > 1 && side.pages[k].text.find(u" w") == std::u16string::npos) side.Delete(k);
                break;
            }
            case 2: a.TakeIn(b); break;
            case 3: b.TakeIn(a); break;
            default: {
                std::u16string word = u" w" + std::u16string(1, u'A' + n / 26) + std::u16string(1, u'a' + n % 26);
                ++n;
                side.Type(random() % side.pages.size(), word);
                words.push_back(word);
            }
            }
        }
        ExpectSettled(a, b);
        std::u16string all;
        for (const auto& page : a.pages)
            all += page.text;
        for (const auto& word : words)
            EXPECT_NE(all.find(word), std::u16string::npos);
        for (const auto& page : a.pages)
            EXPECT_EQ(std::count_if(a.pages.begin(), a.pages.end(), [&](const auto& p) { return p.id == page.id; }), 1);
    }
}
} // namespace
