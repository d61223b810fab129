// A configuration file that exists but cannot be read (another program holds it, access is
// denied, the read fails) must never be written over: the note waits for it, keeps what is
// typed meanwhile, and puts both together once the file can be read.
#include "page_store_fixture.h"

#include "model/config_keys.h"
#include "model/ini_document.h"

#include <gtest/gtest.h>

namespace {

const std::string kSettings = "[\xd7\xd4\xb6\xa8\xd2\xe5]\r\n\xb1\xb3\xbe\xb0=blue1\r\n"; // [自定义] 背景=blue1
// The bytes the file must still hold, unchanged, for as long as it cannot be read.
const std::string kStored = PlainFile("one||two||three||", "3") + kSettings;

// One test parameter: the error every read returns, and whether the pages are saved through a
// writer thread.
struct Unreadable {
    const char* name;
    FileError error;
    bool writerThread;
};

class WaitingForTheFile : public PageStoreTest, public ::testing::WithParamInterface<Unreadable> {
protected:
    // The read failure is sticky, so every read fails until Heal, and LoadPages already meets it.
    void SetUp() override {
        if (GetParam().writerThread) pages.StartWriter();
        WriteFile(File(), kStored);
        files.FailAt(FileOp::Read, 1, GetParam().error, true);
    }
    // An autosave tick as the note window runs it while waiting.
    LoadOutcome Tick(RecordingBook& note) {
        // The retry comes first, so once the file is readable the stored pages are merged before
        // anything is saved.
        LoadOutcome outcome = pages.RetryLoad(note.book);
        pages.SavePages(note.book);
        pages.WriteWaitingSettings();
        pages.Flush();
        return outcome;
    }
};

TEST_P(WaitingForTheFile, TypedTextFollowsTheStoredPagesAndNothingIsWrittenBefore) {
    auto note = std::make_unique<RecordingBook>();
    // Routes the book's save requests to the store.
    note->onSave = [this, n = note.get()] { pages.SavePages(n->book, true); };
    // The book is left with one empty page, and the error is the injected one.
    EXPECT_EQ(pages.LoadPages(note->book), LoadOutcome::Waiting);
    EXPECT_EQ(note->Texts(), std::vector<std::u16string>{u""});
    EXPECT_EQ(pages.LastError(), GetParam().error);

    // The user types, makes a page and types there, changes a setting.
    note->book.Editor(1).SetText(u"typed while waiting");
    note->book.NewPage();
    note->book.Editor(2).SetText(u"and on a new page");
    // Write reports false while the file is unreadable, yet the value is kept in memory, as the
    // check below shows.
    EXPECT_FALSE(store.Write(keys::kSettingsSection, keys::kMute, keys::kTrue));
    // Twenty ticks in a row stay waiting, and none replaces the file.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Tick(*note), LoadOutcome::Waiting);
    EXPECT_EQ(pages.SavePages(note->book, true), SaveOutcome::Waiting);
    // Writes counts Replace calls, so zero means the file was never swapped.
    EXPECT_EQ(files.Writes(), 0);
    EXPECT_EQ(NoteBytes(File()), kStored);
    EXPECT_EQ(store.Read(keys::kSettingsSection, keys::kMute), keys::kTrue) << "the change is kept meanwhile";

    files.Heal();
    // The first tick after Heal reads the file: stored pages come first, typed ones follow, 3 + 2
    // = 5 pages.
    EXPECT_EQ(Tick(*note), LoadOutcome::Loaded);
    EXPECT_EQ(note->Texts(),
              (std::vector<std::u16string>{u"one", u"two", u"three", u"typed while waiting", u"and on a new page"}));
    EXPECT_EQ(note->book.CurrentPage(), 5) << "the page being typed on stays on screen";
    EXPECT_EQ(note->counter, "5/5");
    EXPECT_EQ(note->VisibleCount(), 1);
    // One Replace carries both the merged pages and the setting changed while waiting.
    EXPECT_EQ(files.Writes(), 1) << "the result is saved once, settings with it";
    // The page count becomes "5", and the setting written while waiting follows the stored
    // settings.
    EXPECT_EQ(NoteBytes(File()), PlainFile("one||two||three||typed while waiting||and on a new page||", "5") +
                                     kSettings + "\xbe\xb2\xd2\xf4=\xd5\xe6\r\n");
    // Further ticks find nothing new and write nothing.
    for (int i = 0; i < 5; ++i)
        Tick(*note);
    EXPECT_EQ(files.Writes(), 1);
}

// With nothing typed, the loaded book is exactly the file's three pages.
TEST_P(WaitingForTheFile, WithNothingTypedTheNoteOpensAsIfTheFileHadBeenThere) {
    RecordingBook note;
    EXPECT_EQ(pages.LoadPages(note.book), LoadOutcome::Waiting);
    Tick(note);
    files.Heal();
    EXPECT_EQ(Tick(note), LoadOutcome::Loaded);
    EXPECT_EQ(note.Texts(), (std::vector<std::u16string>{u"one", u"two", u"three"}));
    EXPECT_EQ(note.book.CurrentPage(), 3);
    EXPECT_EQ(note.counter, "3/3");
    EXPECT_EQ(note.VisibleCount(), 1);
    // Saving back what the file already holds would be a needless write.
    EXPECT_EQ(files.Writes(), 0) << "the file already holds the book";
}

TEST_P(WaitingForTheFile, AFileThatNeverBecomesReadableIsNeverWritten) {
    RecordingBook note;
    note.onSave = [this, n = &note] { pages.SavePages(n->book, true); };
    pages.LoadPages(note.book);
    // Pages are added at i = 0, 10, 20, … and deleted at i = 5, 15, …, and the background
    // alternates. The last round, i = 49, is odd, so the value kept is "red1".
    for (int i = 0; i < 50; ++i) {
        // Always types on the last page.
        note.book.Editor(note.book.PageCount())
            .SetText(u"page " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
        if (i % 10 == 0) note.book.NewPage();
        if (i % 10 == 5) note.book.DeletePage();
        store.Write(keys::kSettingsSection, keys::kBackground, i % 2 ? "red1" : "green1");
        Tick(note);
    }
    EXPECT_EQ(files.Writes(), 0);
    EXPECT_EQ(NoteBytes(File()), kStored);
    EXPECT_EQ(store.PendingError(), GetParam().error);
    EXPECT_EQ(store.Read(keys::kSettingsSection, keys::kBackground), "red1");
}

// The lambda turns each case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Errors, WaitingForTheFile,
                         ::testing::Values(Unreadable{"Locked", FileError::Locked, false},
                                           Unreadable{"AccessDenied", FileError::AccessDenied, false},
                                           Unreadable{"Other", FileError::Other, false},
                                           Unreadable{"LockedWithWriterThread", FileError::Locked, true},
                                           Unreadable{"OtherWithWriterThread", FileError::Other, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A read that fails once (a scanner's moment) is waited out at the next tick.
TEST_F(PageStoreTest, OneFailedReadAtStartUpIsRetriedAtTheNextTick) {
    WriteFile(File(), kStored);
    // Not sticky: only the first read fails, so the read made by RetryLoad succeeds.
    files.FailAt(FileOp::Read, 1, FileError::Locked, false);
    RecordingBook note;
    EXPECT_EQ(pages.LoadPages(note.book), LoadOutcome::Waiting);
    // The file is read as it is and not rewritten.
    EXPECT_EQ(pages.RetryLoad(note.book), LoadOutcome::Loaded);
    EXPECT_EQ(note.Texts(), (std::vector<std::u16string>{u"one", u"two", u"three"}));
    EXPECT_EQ(NoteBytes(File()), kStored);
}

// A missing file is a first run, not a file to wait for.
TEST_F(PageStoreTest, AMissingFileIsAFirstRunNotAWait) {
    // A NotFound read counts as no file: loading finishes at once, and a one-empty-page file with
    // count "1" is written.
    files.FailAt(FileOp::Read, 1, FileError::NotFound, false);
    RecordingBook note;
    EXPECT_EQ(pages.LoadPages(note.book), LoadOutcome::Loaded);
    EXPECT_EQ(NoteBytes(File()), PlainFile("||", "1"));
}

// Settings changed while the file is locked later on are kept and written when it can be.
TEST_F(PageStoreTest, ASettingWrittenWhileTheFileIsLockedIsWrittenLater) {
    WriteFile(File(), kStored);
    // The note is loaded before reads start failing, so only the later settings writes meet the
    // lock.
    auto note = Start();
    files.FailAt(FileOp::Read, 1, FileError::Locked, true);
    EXPECT_FALSE(store.Write(keys::kSettingsSection, keys::kBackground, "green1"));
    EXPECT_FALSE(store.Write(keys::kSettingsSection, keys::kMute, keys::kTrue));
    EXPECT_EQ(store.Read(keys::kSettingsSection, keys::kBackground), "green1");
    // kBar was neither read nor written while locked, so no value is held for it.
    EXPECT_EQ(store.Read(keys::kSettingsSection, keys::kBar), "") << "a key never read reads empty";
    // Retrying while still locked returns the lock error and leaves the file alone.
    EXPECT_EQ(store.WritePending(), FileError::Locked);
    EXPECT_EQ(NoteBytes(File()), kStored);

    files.Heal();
    // After Heal, the held changes go out in one write. The background value is replaced in place,
    // and the new key is added after it.
    EXPECT_EQ(store.WritePending(), FileError::None);
    EXPECT_EQ(store.PendingError(), FileError::None);
    EXPECT_EQ(NoteBytes(File()),
              PlainFile("one||two||three||", "3") +
                  "[\xd7\xd4\xb6\xa8\xd2\xe5]\r\n\xb1\xb3\xbe\xb0=green1\r\n\xbe\xb2\xd2\xf4=\xd5\xe6\r\n");

    // The same through a page save, which carries the waiting settings with it.
    files.FailAt(FileOp::Read, 1, FileError::Locked, false);
    EXPECT_FALSE(store.Write(keys::kSettingsSection, keys::kBackground, "x1"));
    note->book.Editor(1).SetText(u"changed");
    EXPECT_EQ(pages.SavePages(note->book), SaveOutcome::Written);
    EXPECT_EQ(store.PendingError(), FileError::None);
    EXPECT_NE(NoteBytes(File()).find("\xb1\xb3\xbe\xb0=x1\r\n"), std::string::npos);
}

// A guarded write replaces nothing that another program changed since it was read.
TEST_F(PageStoreTest, AGuardedWriteLeavesAFileChangedSinceAlone) {
    WriteFile(File(), kStored);
    const KeyChange change[] = {{keys::kContent, "mine||"}, {keys::kPageCount, "1"}};
    // Builds a guard that passes only when the content key, as the file holds it at write time,
    // equals the expected text.
    auto holds = [](std::string expected) {
        return
            [expected](const IniDocument& now) { return now.Get(keys::kContentSection, keys::kContent) == expected; };
    };
    // The guard expects two pages while the file holds three, so nothing is replaced and the error
    // is Changed.
    EXPECT_EQ(store.ReplaceKeys(keys::kContentSection, change, holds("one||two||")), FileError::Changed);
    EXPECT_EQ(NoteBytes(File()), kStored);
    EXPECT_EQ(store.ReplaceKeys(keys::kContentSection, change, holds("one||two||three||")), FileError::None);
    // Only the content section's keys change; the settings stay as they were.
    EXPECT_EQ(NoteBytes(File()), PlainFile("mine||", "1") + kSettings);
}

} // namespace
