// The note's file changed by another program (another computer's copy of the note, through a
// sync client) while the note runs: what the other side wrote is taken in or merged, never
// written over unseen, and nothing either side wrote is lost.
#include "page_store_fixture.h"

#include "model/config_keys.h"

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::u16string>;

class OutsideChange : public PageStoreTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (GetParam()) pages.StartWriter();
        pages.SetClock([this] { return clock; });
    }
    // A note started on these pages, on its last page, as the program starts.
    std::unique_ptr<RecordingBook> StartOn(const std::string& content, const std::string& count) {
        WriteFile(File(), PlainFile(content, count));
        auto note = Start();
        pages.Flush();
        return note;
    }
    SaveOutcome Tick(RecordingBook& note) {
        SaveOutcome outcome = pages.SavePages(note.book);
        pages.Flush();
        return outcome;
    }
    // Another program writes the whole file, as another copy of the note does.
    void TheyWrite(const std::string& content, const std::string& count) {
        WriteFile(File(), PlainFile(content, count));
    }
    std::string Content() { return store.Read(keys::kContentSection, keys::kContent); }

    std::chrono::steady_clock::time_point clock{};
};

TEST_P(OutsideChange, WithNothingTypedHereTheFileIsTakenInAndNotWritten) {
    auto note = StartOn("a||b||c||", "3");
    note->book.PreviousPage(); // on page 2
    note->Clear();
    int writes = files.Writes();
    TheyWrite("a||B||c||new||", "4");
    EXPECT_EQ(Tick(*note), SaveOutcome::TakenIn);
    EXPECT_EQ(note->Texts(), (Texts{u"a", u"B", u"c", u"new"}));
    EXPECT_EQ(note->book.CurrentPage(), 2) << "the page on screen stays where it still is";
    EXPECT_EQ(note->counter, "2/4");
    EXPECT_EQ(note->VisibleCount(), 1);
    EXPECT_TRUE(note->sounds.empty());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Tick(*note), SaveOutcome::Unchanged);
    EXPECT_EQ(files.Writes(), writes);
    EXPECT_EQ(NoteBytes(File()), PlainFile("a||B||c||new||", "4"));
    EXPECT_TRUE(pages.TakeFileChanged());
}

struct MergeCase {
    const char* name;
    std::function<void(PageBook&)> here; // what the user does here
    std::string theirs;                  // 内容 the other side writes
    std::string merged;                  // 内容 afterwards, in the file and on the pages
};

TEST_P(OutsideChange, BothSidesEditingAreMergedAndNothingIsLost) {
    const MergeCase cases[] = {
        {"different pages", [](PageBook& b) { b.Editor(1).SetText(u"A here"); }, "a||b||C there||",
         "A here||b||C there||"},
        {"the same page", [](PageBook& b) { b.Editor(2).SetText(u"B here"); }, "a||B there||c||",
         "a||B here||B there||c||"},
        {"a page added here, one changed there",
         [](PageBook& b) {
             b.NewPage();
             b.Editor(4).SetText(u"new here");
         },
         "a||b||C there||", "a||b||C there||new here||"},
        {"a page deleted here, another changed there",
         [](PageBook& b) {
             while (b.CurrentPage() > 1)
                 b.PreviousPage();
             b.DeletePage();
         },
         "a||b||C there||", "b||C there||"},
        {"a page deleted there, another changed here", [](PageBook& b) { b.Editor(3).SetText(u"C here"); }, "b||c||",
         "b||C here||"},
        {"a page deleted there that was changed here", [](PageBook& b) { b.Editor(2).SetText(u"B here"); }, "a||c||",
         "a||B here||c||"},
        {"pages added on both sides",
         [](PageBook& b) {
             b.NewPage();
             b.Editor(4).SetText(u"mine");
         },
         "a||b||c||theirs||", "a||b||c||mine||theirs||"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto note = StartOn("a||b||c||", "3");
        note->onSave = nullptr; // the operations' own saves come with the next tick here
        c.here(note->book);
        TheyWrite(c.theirs, "x");
        WriteFile(File(), NoteBytes(File()).replace(
                              NoteBytes(File()).find("=x"), 2,
                              "=" + std::to_string(std::count(c.theirs.begin(), c.theirs.end(), '|') / 2)));
        Tick(*note);
        EXPECT_EQ(Content(), c.merged);
        EXPECT_EQ(EncodePages(note->book, SystemCodec()).content, c.merged);
        EXPECT_EQ(Tick(*note), SaveOutcome::Unchanged) << "saved once";
        note->onSave = nullptr;
    }
}

TEST_P(OutsideChange, AFileBeingWrittenIsNeitherTakenInHalfNorOverwritten) {
    auto note = StartOn("a||b||", "2");
    note->book.Editor(2).SetText(u"typed here");
    const std::string half[] = {
        "",                                                         // emptied before the rewrite
        kHead,                                                      // the section, no keys yet
        kHead + kContent + "a||b||the other si",                    // cut in the middle of 内容
        kHead + kContent + "a||b||the other side||\r\n",            // 内容 whole, 总页数 not yet
        "[\xd7\xd4\xb6\xa8\xd2\xe5]\r\n\xb1\xb3\xbe\xb0=blue1\r\n", // another section only
    };
    for (const std::string& file : half) {
        WriteFile(File(), file);
        EXPECT_NE(Tick(*note), SaveOutcome::TakenIn);
        EXPECT_EQ(NoteBytes(File()), file) << "never written over meanwhile";
        EXPECT_EQ(note->Texts(), (Texts{u"a", u"typed here"}));
    }
    TheyWrite("a||b||the other side||", "3");
    Tick(*note);
    EXPECT_EQ(Content(), "a||typed here||the other side||");
}

TEST_P(OutsideChange, AFileLeftCutShortIsTakenInOnceItHasSettled) {
    auto note = StartOn("a||b||", "2");
    const std::string cut = kHead + kContent + "a||b||c||d\r\n" + kCount + "4\r\n"; // no final ||
    WriteFile(File(), cut);
    EXPECT_EQ(Tick(*note), SaveOutcome::Unchanged);
    clock += std::chrono::seconds(2);
    EXPECT_EQ(Tick(*note), SaveOutcome::Unchanged);
    EXPECT_EQ(note->Texts(), (Texts{u"a", u"b"}));
    clock += std::chrono::seconds(4);
    Tick(*note);
    EXPECT_EQ(note->Texts(), (Texts{u"a", u"b", u"c", u"d"}));
    // Written back whole, so that it reads the same everywhere.
    EXPECT_EQ(NoteBytes(File()), PlainFile("a||b||c||d||", "4"));
}

// A copy that broke off and stayed so (a sync client stopped mid-write): what it lacks is no
// instruction to delete, and its half page does not replace the whole one.
TEST_P(OutsideChange, PagesAFileLeftCutShortLacksAreKept) {
    auto note = StartOn("a||b||page three||page four||", "4");
    note->book.PreviousPage(); // on page 3
    const std::string cut = kHead + kContent + "a||B||page th";
    WriteFile(File(), cut);
    EXPECT_EQ(Tick(*note), SaveOutcome::Unchanged);
    clock += std::chrono::seconds(6);
    Tick(*note);
    EXPECT_EQ(note->Texts(), (Texts{u"a", u"b", u"page three", u"page four", u"B", u"page th"}));
    EXPECT_EQ(note->book.CurrentPage(), 3) << "the page that was on screen";
    EXPECT_EQ(Content(), "a||b||page three||page four||B||page th||");
    EXPECT_EQ(Tick(*note), SaveOutcome::Unchanged) << "saved once";
}

// A file that goes away (a sync client replacing it slowly, a user's mistake) is no instruction
// to drop every page: the note waits a moment, then writes its pages back.
TEST_P(OutsideChange, AFileThatGoesAwayIsWrittenBackNotTakenIn) {
    for (bool sectionOnly : {false, true}) {
        auto note = StartOn("a||b||", "2");
        if (sectionOnly)
            WriteFile(File(), "[\xd7\xd4\xb6\xa8\xd2\xe5]\r\n\xb1\xb3\xbe\xb0=blue1\r\n");
        else
            std::filesystem::remove(File());
        EXPECT_EQ(Tick(*note), SaveOutcome::Unchanged);
        clock += std::chrono::seconds(6);
        Tick(*note);
        EXPECT_EQ(note->Texts(), (Texts{u"a", u"b"}));
        EXPECT_EQ(Content(), "a||b||");
        clock += std::chrono::seconds(1);
    }
}

TEST_P(OutsideChange, ALockedFileIsWaitedOutNotOverwritten) {
    auto note = StartOn("a||", "1");
    note->book.Editor(1).SetText(u"mine");
    TheyWrite("a||theirs||", "2");
    files.FailAt(FileOp::Read, 1, FileError::Locked, true);
    EXPECT_EQ(Tick(*note), SaveOutcome::Failed);
    EXPECT_EQ(pages.LastError(), FileError::Locked);
    files.Heal();
    Tick(*note);
    EXPECT_EQ(Content(), "mine||theirs||");
    EXPECT_EQ(pages.LastError(), FileError::None);
}

// A change the stamp cannot show (a coarse file clock) is still caught by the write itself,
// which finds the pages not as it left them.
TEST_P(OutsideChange, AChangeTheStampMissesIsCaughtByTheWrite) {
    auto note = StartOn("a||b||", "2");
    files.FreezeStamp(true);
    Tick(*note);
    TheyWrite("a||B there||", "2");
    note->book.Editor(1).SetText(u"A here");
    Tick(*note);
    EXPECT_EQ(NoteBytes(File()), PlainFile("a||B there||", "2")) << "the guarded write wrote nothing";
    EXPECT_EQ(pages.LastError(), FileError::None) << "not a failure the user must see";
    Tick(*note);
    EXPECT_EQ(Content(), "A here||B there||");
}

TEST_P(OutsideChange, ChangesKeepComingWhileTypingGoesOn) {
    auto note = StartOn("one||", "1");
    std::string theirs = "one||";
    int pagesThere = 1;
    note->onSave = nullptr;
    for (int round = 0; round < 20; ++round) {
        const std::u16string mine = u" here " + std::u16string(1, static_cast<char16_t>(u'a' + round));
        note->book.Editor(1).SetText(note->book.Editor(1).Text() + mine);
        if (round % 3 == 0) {
            // The other side appends a page of its own to what it last saw.
            theirs = store.Read(keys::kContentSection, keys::kContent) + "there " + std::to_string(round) + "||";
            pagesThere = static_cast<int>(std::count(theirs.begin(), theirs.end(), '|') / 2);
            TheyWrite(theirs, std::to_string(pagesThere));
        }
        Tick(*note);
    }
    Tick(*note);
    const std::string content = Content();
    for (int round = 0; round < 20; ++round) {
        if (round % 3 == 0) {
            EXPECT_NE(content.find("there " + std::to_string(round) + "||"), std::string::npos) << round;
        }
        EXPECT_NE(content.find("here " + std::string(1, static_cast<char>('a' + round))), std::string::npos) << round;
    }
    EXPECT_EQ(EncodePages(note->book, SystemCodec()).content, content);
}

// The other copy writes from the version of this note it last received: a page typed on here
// since comes back in its older form, and a page deleted here since comes back whole.  Those
// are old versions, not edits of the other side.
TEST_P(OutsideChange, OlderVersionsOfThisNotesPagesAreNotTakenForEdits) {
    for (bool typeMore : {true, false}) {
        SCOPED_TRACE(typeMore ? "typing goes on" : "idle since");
        auto note = StartOn("a||b||", "2");
        note->book.Editor(2).SetText(u"b1");
        Tick(*note);
        const std::string seenThere = Content(); // a||b1||
        note->book.Editor(2).SetText(u"b12");
        Tick(*note);
        if (typeMore) note->book.Editor(2).SetText(u"b123");
        TheyWrite("A there||" + seenThere.substr(3), "2");
        Tick(*note);
        const std::string mine = typeMore ? "b123" : "b12";
        EXPECT_EQ(Content(), "A there||" + mine + "||");
        EXPECT_EQ(EncodePages(note->book, SystemCodec()).content, "A there||" + mine + "||");
    }

    auto note = StartOn("a||b||c||", "3");
    note->onSave = [this, n = note.get()] { pages.SavePages(n->book, true); };
    note->book.DeletePage(); // c, the last page
    pages.Flush();
    TheyWrite("A there||b||c||", "3");
    Tick(*note);
    EXPECT_EQ(Content(), "A there||b||");
}

INSTANTIATE_TEST_SUITE_P(Saving, OutsideChange, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WriterThread" : "Direct"; });

} // namespace

namespace {
// A text editor (or an older copy of the program) rewrites the file while the user types on the
// page whose older text it holds: the merge by texts keeps three pages, one text each.
TEST_P(OutsideChange, AnEditorsRewriteWhileTypingKeepsOnePageEach) {
    auto note = StartOn("first page||x||", "2");
    TheyWrite("first page||long||third page||", "3");
    Tick(*note);
    note->book.PreviousPage();
    note->book.NextPage(); // on page 2
    for (std::u16string_view part : {u" t", u"yped", u" here"}) {
        note->book.Editor(2).SetText(note->book.Editor(2).Text() + std::u16string(part));
        Tick(*note);
    }
    TheyWrite("first page edited there||long||third page||", "3");
    note->book.Editor(2).SetText(note->book.Editor(2).Text() + u" and more");
    Tick(*note);
    EXPECT_EQ(note->Texts(), (Texts{u"first page edited there", u"long typed here and more", u"third page"}));
}
} // namespace
