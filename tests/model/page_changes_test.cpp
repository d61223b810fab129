// The book's record of unsaved changes, which the editors report to, and a rebuild that shows
// no page but the last.
#include "fake_book.h"

#include <gtest/gtest.h>

namespace {

enum class Action { None, SetTextOnAPage, UserTypedOnAPage, Next, Previous, New, NewInTheMiddle, Delete, DeleteOnly };

struct ChangeCase {
    const char* name;
    Action action;
    bool changes;
};

// Only what alters a text or the page count counts; turning pages does not.
TEST(PageChanges, OnlyTextAndPageCountChangesAreRecorded) {
    const ChangeCase cases[] = {
        {"nothing", Action::None, false},
        {"SetText on a page", Action::SetTextOnAPage, true},
        {"the user typed (the editor reports it)", Action::UserTypedOnAPage, true},
        {"next page", Action::Next, false},
        {"previous page", Action::Previous, false},
        {"new page at the end", Action::New, true},
        {"new page in the middle", Action::NewInTheMiddle, true},
        {"delete a page", Action::Delete, true},
        {"delete refused on the only page", Action::DeleteOnly, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingBook note;
        note.Fill(c.action == Action::DeleteOnly ? std::vector<std::u16string>{u"A"}
                                                 : std::vector<std::u16string>{u"A", u"B", u"C"},
                  2 - (c.action == Action::DeleteOnly));
        EXPECT_TRUE(note.book.HasChanges()) << "filling the book is a change";
        note.book.ClearChanges();
        ASSERT_FALSE(note.book.HasChanges());
        switch (c.action) {
        case Action::None: break;
        case Action::SetTextOnAPage: note.book.Editor(3).SetText(u"typed"); break;
        case Action::UserTypedOnAPage: note.book.Editor(1).ReportChange(); break;
        case Action::Next: note.book.NextPage(); break;
        case Action::Previous: note.book.PreviousPage(); break;
        case Action::New:
            note.book.NextPage();
            note.book.NewPage();
            break;
        case Action::NewInTheMiddle: note.book.NewPage(); break;
        case Action::Delete: note.book.DeletePage(); break;
        case Action::DeleteOnly: note.book.DeletePage(); break;
        }
        EXPECT_EQ(note.book.HasChanges(), c.changes);
    }
}

// An editor that has left the book (or never joined one) reports to nothing.
TEST(PageChanges, EditorsReportOnlyToTheirOwnBook) {
    RecordingBook one, other;
    one.Fill({u"A"}, 1);
    other.Fill({u"X", u"Y"}, 1);
    one.book.ClearChanges();
    other.book.ClearChanges();
    other.book.Editor(2).SetText(u"changed");
    EXPECT_FALSE(one.book.HasChanges());
    EXPECT_TRUE(other.book.HasChanges());

    FakeEditor loose(99, &one.focused);
    loose.SetText(u"nobody hears this");
    loose.ReportChange();
    EXPECT_FALSE(one.book.HasChanges());
}

TEST(PageChanges, TheRecordSurvivesAMoveOfTheBook) {
    RecordingBook note;
    note.Fill({u"A", u"B"}, 1);
    PageBook moved = std::move(note.book);
    moved.ClearChanges();
    moved.Editor(2).SetText(u"after the move");
    EXPECT_TRUE(moved.HasChanges());
}

// A rebuild neither shows, focuses nor counts page by page: the last page is shown, focused and
// counted once, when the rebuild ends.
TEST(PageChanges, ARebuildShowsAndFocusesOnlyTheLastPageAtItsEnd) {
    RecordingBook note;
    note.book.SetRebuilding(true);
    for (int i = 0; i < 50; ++i)
        note.book.NewPage();
    EXPECT_EQ(note.VisibleCount(), 0);
    EXPECT_TRUE(note.focused.empty());
    EXPECT_EQ(note.counter, "0/0");
    note.book.SetRebuilding(false);
    EXPECT_EQ(note.VisibleCount(), 1);
    EXPECT_TRUE(note.created.back()->visible);
    ASSERT_EQ(note.focused.size(), 1u);
    EXPECT_EQ(note.focused[0], note.created.back());
    EXPECT_EQ(note.counter, "50/50");
    EXPECT_EQ(note.saves, 0);

    // Ending a rebuild that never began changes nothing.
    note.Clear();
    note.book.SetRebuilding(false);
    EXPECT_TRUE(note.focused.empty());
}

} // namespace
