/*
 * Tests PageBook's page operations through RecordingBook, which records the texts, the counter it
 * was last told, sounds, notices, focus changes, saves and which editors are visible. A table of
 * single operations applied to a filled book fixes the resulting pages, current page, counter and
 * side effects. Further tests cover the empty book, editor reuse when inserting, operations nested
 * inside the one-page notice, long random sequences checked against the invariants, rebuild mode,
 * and SetPages keeping the on-screen editor. Each test builds its own RecordingBook, so no state
 * passes between tests.
 */
#include "fake_book.h"

#include <gtest/gtest.h>

namespace {

// The order of these values matters: the random test picks an operation by casting a number taken
// modulo 4.
enum class Op { Next, Previous, New, Delete };

// One row: the book is filled with start texts and a 1-based current page, one operation runs,
// then the pages, current page, counter text, sounds and notice count are compared.
struct BookCase {
    const char* name;
    std::vector<std::u16string> start;
    int current;
    Op op;
    std::vector<std::u16string> pages;
    int expectedCurrent;
    std::string counter;
    std::vector<PageSound> sounds;
    int notices;
};

// For example, "new inserts after page 2" starts on page 2 of {A,B,C} and gives {A,B,"",C} with
// page 3 current and "3/4": the empty page lands right after the current one and becomes current.
// Turning past either end stays put with no sound, and deleting the only page keeps it and shows
// one notice instead of a Delete sound.
const BookCase kCases[] = {
    {"next from the first", {u"A", u"B", u"C"}, 1, Op::Next, {u"A", u"B", u"C"}, 2, "2/3", {PageSound::PageTurn}, 0},
    {"next on the last", {u"A", u"B", u"C"}, 3, Op::Next, {u"A", u"B", u"C"}, 3, "3/3", {}, 0},
    {"previous from the last",
     {u"A", u"B", u"C"},
     3,
     Op::Previous,
     {u"A", u"B", u"C"},
     2,
     "2/3",
     {PageSound::PageTurn},
     0},
    {"previous on the first", {u"A", u"B", u"C"}, 1, Op::Previous, {u"A", u"B", u"C"}, 1, "1/3", {}, 0},
    {"new inserts after page 1", {u"A", u"B", u"C"}, 1, Op::New, {u"A", u"", u"B", u"C"}, 2, "2/4", {}, 0},
    {"new inserts after page 2", {u"A", u"B", u"C"}, 2, Op::New, {u"A", u"B", u"", u"C"}, 3, "3/4", {}, 0},
    {"new appends after the last", {u"A", u"B", u"C"}, 3, Op::New, {u"A", u"B", u"C", u""}, 4, "4/4", {}, 0},
    {"delete a middle page", {u"A", u"B", u"C"}, 2, Op::Delete, {u"A", u"C"}, 2, "2/2", {PageSound::Delete}, 0},
    {"delete the last page", {u"A", u"B", u"C"}, 3, Op::Delete, {u"A", u"B"}, 2, "2/2", {PageSound::Delete}, 0},
    {"delete the first of two", {u"A", u"B"}, 1, Op::Delete, {u"B"}, 1, "1/1", {PageSound::Delete}, 0},
    {"delete the only page", {u"A"}, 1, Op::Delete, {u"A"}, 1, "1/1", {}, 1},
};

// Every Op maps to exactly one PageBook call, so each row and each random step is a single user
// action.
void Apply(PageBook& book, Op op) {
    switch (op) {
    case Op::Next: book.NextPage(); break;
    case Op::Previous: book.PreviousPage(); break;
    case Op::New: book.NewPage(); break;
    case Op::Delete: book.DeletePage(); break;
    }
}

// The counter is checked twice: CounterText() is what the book computes now, note.counter is what
// it last reported, so a missed counter update fails here.
TEST(PageBook, OperationsGiveTheExpectedBook) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        RecordingBook note;
        note.Fill(c.start, c.current);
        Apply(note.book, c.op);
        EXPECT_EQ(note.Texts(), c.pages);
        EXPECT_EQ(note.book.CurrentPage(), c.expectedCurrent);
        EXPECT_EQ(note.book.CounterText(), c.counter);
        EXPECT_EQ(note.counter, c.counter);
        EXPECT_EQ(note.sounds, c.sounds);
        EXPECT_EQ(note.notices, c.notices);
        // Exactly one editor is visible, the current page's, and only the changing ops move the focus.
        EXPECT_EQ(note.VisibleCount(), 1);
        // The cast relies on RecordingBook building FakeEditor editors; the current page's editor
        // must be the one visible.
        EXPECT_TRUE(static_cast<FakeEditor&>(note.book.Editor(note.book.CurrentPage())).visible);
        // Deletes count here even when refused on the only page, so that row also expects one
        // focus change.
        bool focuses = c.op == Op::New || c.op == Op::Delete;
        ASSERT_EQ(note.focused.size(), focuses ? 1u : 0u);
        if (focuses) {
            EXPECT_EQ(note.focused[0], &note.book.Editor(note.book.CurrentPage()));
        }
    }
}

// The empty book counts "0/0"; the first NewPage makes page 1, current, visible and focused.
TEST(PageBook, FirstNewPageOnTheEmptyBook) {
    RecordingBook note;
    EXPECT_EQ(note.book.CounterText(), "0/0");
    note.book.NewPage();
    EXPECT_EQ(note.book.PageCount(), 1);
    EXPECT_EQ(note.book.CurrentPage(), 1);
    EXPECT_EQ(note.counter, "1/1");
    EXPECT_EQ(note.Texts(), std::vector<std::u16string>{u""});
    EXPECT_EQ(note.VisibleCount(), 1);
    ASSERT_EQ(note.focused.size(), 1u);
}

// From page 1 of {A,B,C}, the fourth editor created ends as page 4 holding "C": the new editor
// goes at the end and texts shift down one, so the empty text sits at page 2.
TEST(PageBook, InsertMovesTheLastTextIntoTheNewEditor) {
    RecordingBook note;
    note.Fill({u"A", u"B", u"C"}, 1);
    note.book.NewPage();
    ASSERT_EQ(note.created.size(), 4u);
    EXPECT_EQ(note.created.back()->text, u"C");
    EXPECT_EQ(&note.book.Editor(4), note.created.back());
}

// With no pages a delete is neither refused with a notice nor saved.
TEST(PageBook, DeleteOnAnEmptyBookDoesNothing) {
    RecordingBook note;
    note.book.DeletePage();
    EXPECT_EQ(note.book.PageCount(), 0);
    EXPECT_EQ(note.notices, 0);
    EXPECT_EQ(note.saves, 0);
}

// While the one-page notice waits, events run: a press on 新建 then adds a page, and the
// delete's ending must act on the book as it stands after the wait.
TEST(PageBook, NoticeWaitMayRunNestedOperations) {
    // The handler clears itself first so only the first notice adds a page; afterwards the book is
    // {A,""} on page 2 with that page focused, which shows the delete finishing against the grown
    // book.
    RecordingBook note;
    note.Fill({u"A"}, 1);
    note.onNotice = [&] {
        note.onNotice = nullptr;
        note.book.NewPage();
    };
    note.book.DeletePage();
    EXPECT_EQ(note.Texts(), (std::vector<std::u16string>{u"A", u""}));
    EXPECT_EQ(note.counter, "2/2");
    EXPECT_EQ(note.focused.back(), &note.book.Editor(2));
    EXPECT_EQ(note.VisibleCount(), 1);

    // A second 删除 inside the wait shows the notice again and leaves the page alone.
    RecordingBook single;
    single.Fill({u"X"}, 1);
    // depth lets only the first notice delete again; that nested delete still sees one page and
    // shows a second notice, so notices is 2 and X is kept.
    int depth = 0;
    single.onNotice = [&] {
        if (depth++ == 0) single.book.DeletePage();
    };
    single.book.DeletePage();
    EXPECT_EQ(single.notices, 2);
    EXPECT_EQ(single.Texts(), std::vector<std::u16string>{u"X"});
}

// Starts with one page so the invariants hold from the first step; they require that a delete
// never empties the book.
TEST(PageBook, RandomSequencesKeepTheInvariants) {
    RecordingBook note;
    note.book.NewPage();
    uint32_t seed = 12345;
    for (int step = 0; step < 2000; ++step) {
        // A linear congruential step with wraparound on uint32_t; the bits from 16 upward choose
        // the operation.
        seed = seed * 1103515245 + 12345;
        Apply(note.book, static_cast<Op>((seed >> 16) % 4));
        ASSERT_GE(note.book.PageCount(), 1);
        ASSERT_GE(note.book.CurrentPage(), 1);
        ASSERT_LE(note.book.CurrentPage(), note.book.PageCount());
        ASSERT_EQ(note.VisibleCount(), 1);
        ASSERT_EQ(note.counter, note.book.CounterText());
    }
}

// Five pages made while rebuilding save nothing; ending the rebuild shows only page 5 and counts
// "5/5".
TEST(PageBook, RebuildingSavesNothingAndHidesOnlyThePreviousPage) {
    RecordingBook note;
    note.book.SetRebuilding(true);
    for (int i = 0; i < 5; ++i)
        note.book.NewPage();
    note.book.SetRebuilding(false);
    EXPECT_EQ(note.saves, 0);
    EXPECT_EQ(note.VisibleCount(), 1);
    EXPECT_EQ(note.book.CurrentPage(), 5);
    EXPECT_EQ(note.counter, "5/5");
}

// A merge from another computer's copy of the note (SetPages) while a page is on screen: the
// editor on screen goes to the page that is to be shown, with the keyboard if it had it, is
// never hidden on the way, and takes in a text only when its page's text changed.
TEST(PageBook, SetPagesTakesTheEditorOnScreenToThePageShown) {
    // The start's pages get ids 1..n; a row's ids keep a start id where that page survives and use
    // new ids, such as 9 or 77, for new pages. shown is the 1-based page to show afterwards.
    struct Case {
        const char* name;
        std::vector<std::u16string> start;
        int current;
        std::vector<std::u16string> texts;
        std::vector<PageId> ids; // the start's pages are 1, 2, 3...
        int shown;
        bool textSet; // the editor on screen is given a new text
    };
    // For example, "a page added before it" starts on page 2 (B, id 2); id 2 is then at page 3, so
    // the same editor shows page 3 and keeps its text. In "its page deleted by the other side" id
    // 2 is gone, page 2 is now C, and the editor takes that text in.
    const Case cases[] = {
        {"a page added before it", {u"A", u"B", u"C"}, 2, {u"A", u"X", u"B", u"C"}, {1, 9, 2, 3}, 3, false},
        {"a page deleted before it", {u"A", u"B", u"C"}, 3, {u"B", u"C"}, {2, 3}, 2, false},
        {"pages added before and deleted after it",
         {u"A", u"B", u"C", u"D"},
         2,
         {u"X", u"A", u"B"},
         {9, 1, 2},
         3,
         false},
        {"the only page, a page added before it", {u"A"}, 1, {u"X", u"A"}, {9, 1}, 2, false},
        {"its text changed", {u"A", u"B"}, 2, {u"A", u"B and more"}, {1, 2}, 2, true},
        {"its text lost a conflict and went to the copy after it",
         {u"A", u"B here"},
         2,
         {u"A", u"B there", u"B here"},
         {1, 2, 77},
         3,
         false},
        {"its page deleted by the other side", {u"A", u"B", u"C"}, 2, {u"A", u"C"}, {1, 3}, 2, true},
    };
    for (bool focused : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(focused ? "with the keyboard" : "without the keyboard");
            RecordingBook note;
            note.Fill(c.start, c.current);
            std::vector<PageId> startIds;
            for (size_t k = 1; k <= c.start.size(); ++k)
                startIds.push_back(k);
            note.book.SetIds(startIds);
            auto& onScreen = static_cast<FakeEditor&>(note.book.Editor(c.current));
            // Cleared so that, without Focus below, the test can expect no editor to hold the
            // keyboard afterwards.
            note.keyboard = nullptr;
            if (focused) onScreen.Focus();
            // Reset so only SetPages' effects on this editor are counted.
            onScreen.hides = 0;
            onScreen.texts = 0;
            onScreen.takenIn = 0;
            // Editor-creation records from this index on are editors SetPages itself made.
            const size_t made = note.editorsAtCreation.size();

            note.book.SetPages(c.texts, c.ids, c.shown);

            EXPECT_EQ(note.Texts(), c.texts);
            EXPECT_EQ(note.book.Ids(), c.ids);
            EXPECT_EQ(note.book.CurrentPage(), c.shown);
            EXPECT_EQ(note.counter, note.book.CounterText());
            EXPECT_EQ(&note.book.Editor(c.shown), &onScreen);
            EXPECT_TRUE(onScreen.visible);
            EXPECT_EQ(note.VisibleCount(), 1);
            EXPECT_EQ(onScreen.hides, 0);
            // takenIn counts texts taken in around the caret, texts counts plain SetText calls;
            // the on-screen editor must never get a plain SetText.
            EXPECT_EQ(onScreen.takenIn, c.textSet ? 1 : 0) << "its text changed around the caret";
            EXPECT_EQ(onScreen.texts, 0);
            EXPECT_EQ(note.keyboard, focused ? &onScreen : nullptr);
            EXPECT_EQ(note.saves, 0);
            EXPECT_TRUE(note.sounds.empty());
            // A new page copies page 1's font: it is made while the book holds its editors.
            for (size_t k = made; k < note.editorsAtCreation.size(); ++k)
                EXPECT_GE(note.editorsAtCreation[k], c.start.size());
        }
}

} // namespace
