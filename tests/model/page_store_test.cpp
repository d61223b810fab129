/*
 * Tests PageStore against a real file. The fixture's Start rebuilds a RecordingBook from the file
 * and saves through the store, so each test writes bytes with WriteFile, loads or saves, and
 * compares the file with NoteBytes. FaultyFileSystem counts writes and fails a chosen file
 * operation on demand, so tests can check that a failed save leaves the old file, is reported
 * through LastError and is retried. With StartWriter the same checks are made once Flush has
 * returned.
 */
#include "page_store_fixture.h"

#include "model/config_keys.h"
#include "model/config_store.h"
#include "model/page_store.h"
#include "model/text_codec.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::string_literals;

namespace {

// An empty page is still one item followed by the "||" separator, so the content value is "||" and
// the count is 1.
TEST_F(PageStoreTest, NoFileStartsWithOneEmptyPageAndWritesTheSpecifiedForm) {
    auto note = Start();
    EXPECT_EQ(note->book.PageCount(), 1);
    EXPECT_EQ(note->counter, "1/1");
    EXPECT_EQ(NoteBytes(File()), PlainFile("||", "1"));
}

TEST_F(PageStoreTest, CleanPagesAreWrittenByteForByteInThePlainForm) {
    auto note = Start();
    note->book.Editor(1).SetText(u"A");
    note->book.NewPage();
    note->book.NewPage();
    // Page 2 stays empty, so the items are "A", "" and this text, each followed by "||". The
    // single bars inside the text are not escaped, and the Chinese is stored as code-page bytes
    // through SystemCodec.
    note->book.Editor(3).SetText(u"C \u5185\u5bb9 x|y");
    EXPECT_EQ(pages.SavePages(note->book), SaveOutcome::Written);
    EXPECT_EQ(NoteBytes(File()), PlainFile("A||||C \xc4\xda\xc8\xdd x|y||", "3"));
}

// One stored file, given as the value after the content key and the count value, with the page
// texts a load must produce from it.
struct StoredFileCase {
    const char* name;
    std::string content;
    std::string count;
    std::vector<std::u16string> pages;
};

TEST_F(PageStoreTest, PlainFilesReadAsStored) {
    // The count caps the items read ("a||b||c||" with count 2 gives two pages) but never adds
    // pages. A full-width digit or trailing junk still yields the number. "a|||b||" splits at the
    // first "||", so the second page starts with "|".
    const StoredFileCase cases[] = {
        {"three pages, one empty", "a||||c||", "3", {u"a", u"", u"c"}},
        {"surplus items are dropped", "a||b||c||", "2", {u"a", u"b"}},
        {"full-width count", "a||b||", "\xa3\xb2", {u"a", u"b"}},
        {"count with trailing junk", "a||b||", "2abc", {u"a", u"b"}},
        {"count beyond the items makes no empty pages", "a||b||", "5", {u"a", u"b"}},
        {"huge count", "a||", "2000000000", {u"a"}},
        {"count without items", "", "3", {u""}},
        {"escape-like text in a plain file is left alone", "x\\ny||\\u0041||", "2", {u"x\\ny", u"\\u0041"}},
        {"GBK text", "\xc4\xda\xc8\xdd||", "1", {u"\u5185\u5bb9"}},
        {"a|||b", "a|||b||", "2", {u"a", u"|b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(File(), PlainFile(c.content, c.count));
        auto start = std::chrono::steady_clock::now();
        auto note = Start();
        // The bound matters for the huge count: loading must not do work for pages that do not
        // exist.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(note->Texts(), c.pages);
        // After a load the last page is current, and only that one page is visible.
        EXPECT_EQ(note->book.CurrentPage(), note->book.PageCount());
        EXPECT_EQ(note->VisibleCount(), 1);
    }
}

// Whatever the user types comes back exactly after a save and a restart.
TEST_F(PageStoreTest, EveryPageTextSurvivesASaveAndRestart) {
    // Covers what plain storage cannot hold as typed: separators, line breaks, leading blanks,
    // backslash sequences, control characters, a lone surrogate and the euro sign.
    const std::vector<std::u16string> texts = {
        u"line one\r\nline two\r\n",
        u"a||b",
        u"  leading and trailing spaces  ",
        u"\"quoted\"",
        u"'single'",
        u"",
        u"emoji \U0001F600 and Thai \u0E01\u0E32 and Hangul \uD55C",
        u"ends with a bar|",
        u"|",
        u"||",
        u"back\\slash \\n \\p \\u0041 \\",
        u"\ttab first",
        u"\u3000ideographic space first",
        u"control \x01\x1a\x7f chars",
        u"lone surrogate \xD800 here",
        u"\u5185\u5bb9 plain Chinese",
        u"\r",
        u"\n\n\n",
        u"euro at the end \u20ac",
        u"\u20ac\u20ac|",
    };
    for (size_t first = 0; first < texts.size(); ++first) {
        // Each text once as the first page (where the reader trims) and once further on.
        std::vector<std::u16string> book = {texts[first], u"middle", texts[(first + 7) % texts.size()]};
        {
            // The book that saved goes out of scope before the reload, so only the file carries
            // the text across.
            RecordingBook note;
            note.Fill(book, 1);
            ASSERT_EQ(pages.SavePages(note.book), SaveOutcome::Written);
        }
        // A new PageStore over the same ConfigStore keeps nothing from the save that just ran.
        PageStore fresh(store, SystemCodec());
        RecordingBook restarted;
        fresh.LoadPages(restarted.book);
        EXPECT_EQ(restarted.Texts(), book) << "first page #" << first;
    }
}

// A damaged count (a hand edit, an interrupted copy) must not cost the text: the items of 内容
// are the pages, and the first save keeps every one of them.
TEST_F(PageStoreTest, ADamagedCountKeepsEveryPage) {
    // The file has no count line at all. The other cases give a count that parses to nothing
    // usable.
    const std::string withoutCount = kHead + kContent + "a||b\\n||c||\r\n";
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"missing", withoutCount},
        {"empty", PlainFile("a||b\\n||c||", "")},
        {"zero", PlainFile("a||b\\n||c||", "0")},
        {"negative", PlainFile("a||b\\n||c||", "-3")},
        {"not a number", PlainFile("a||b\\n||c||", "abc")},
        {"full-width minus", PlainFile("a||b\\n||c||", "\xa3\xad\xa3\xb1")},
        {"blank", PlainFile("a||b\\n||c||", "   ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(File(), c.file);
        auto note = Start();
        // There is no escaped-page key, so "b\\n" stays a literal backslash and n.
        EXPECT_EQ(note->Texts(), (std::vector<std::u16string>{u"a", u"b\\n", u"c"}));
        EXPECT_EQ(note->book.CurrentPage(), 3);
        // Loading rewrote the count to the number of items read.
        EXPECT_EQ(NoteBytes(File()), PlainFile("a||b\\n||c||", "3"));
    }
    // No file, or nothing stored under 内容, is still one empty page.
    for (const std::string& file : {PlainFile("", "0"), PlainFile("", "abc"), kHead}) {
        // With no items, the count is ignored and the note is one empty page.
        WriteFile(File(), file);
        EXPECT_EQ(Start()->Texts(), std::vector<std::u16string>{u""});
    }
}

TEST_F(PageStoreTest, EscapedPagesAreNamedAndTheMarkerGoesWhenNotNeeded) {
    RecordingBook note;
    // Page 2 holds a line break, so it can only be stored escaped.
    note.Fill({u"a", u"b\nc", u"d"}, 1);
    pages.SavePages(note.book);
    // The escaped text is followed by an escaped-page entry: the item number 2, a colon and a
    // checksum of the stored item.
    EXPECT_EQ(NoteBytes(File()),
              kHead + kContent + "a||b\\nc||d||\r\n" + kCount + "3\r\n" + kEscaped + "2:FA08418B\r\n");
    note.book.Editor(2).SetText(u"bc");
    pages.SavePages(note.book);
    // Once no page needs escaping, the escaped-page key is removed rather than left empty.
    EXPECT_EQ(NoteBytes(File()), PlainFile("a||bc||d||", "3"));
}

// The escaped-page list names items by number; a list that no longer matches its item (another
// program rewrote 内容 and left the list) decodes nothing that does not still read as an
// escaped page (see escaped_pages_test.cpp).
TEST_F(PageStoreTest, AnEscapedPageListOnlyDecodesTheItemsItWasWrittenFor) {
    // An entry decodes its item only when the number points at it and the checksum part is well
    // formed. An entry with a bare number is accepted. In a comma list, bad entries are skipped
    // while a good one still applies.
    const struct {
        const char* name;
        std::string list;
        std::vector<std::u16string> pages;
    } cases[] = {
        {"matching entry", "1:38CE0F0A", {u"x\ny", u"c"}},
        {"entry for a changed item that still reads as escaped", "1:FA08418B", {u"x\ny", u"c"}},
        {"entry for an item that moved", "2:38CE0F0A", {u"x\\ny", u"c"}},
        {"entry beyond the items", "5:38CE0F0A", {u"x\\ny", u"c"}},
        {"entry as earlier versions wrote it", "1", {u"x\ny", u"c"}},
        {"malformed checksum", "1:38CE0F0", {u"x\\ny", u"c"}},
        {"not a number", "one", {u"x\\ny", u"c"}},
        {"good entry among bad ones", "x,1:38CE0F0A,2:00000000", {u"x\ny", u"c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(File(), PlainFile("x\\ny||c||", "2") + kEscaped + c.list + "\r\n");
        EXPECT_EQ(Start()->Texts(), c.pages);
    }
}

// A tab is an ordinary character of the value: stored as typed, except at the very start of
// the first page, which the reader would trim.
TEST_F(PageStoreTest, TabsAreStoredVerbatimWhereTheReaderKeepsThem) {
    RecordingBook note;
    note.Fill({u"a\tb\t", u"\tc"}, 1);
    pages.SavePages(note.book);
    EXPECT_EQ(NoteBytes(File()), PlainFile("a\tb\t||\tc||", "2"));
    // A tab at the very start of page 1 is written as "\\t". That makes the page escaped, so it
    // gets an entry, while the later tab and the other page stay raw.
    note.book.Editor(1).SetText(u"\tfirst\tpage");
    pages.SavePages(note.book);
    EXPECT_EQ(NoteBytes(File()),
              kHead + kContent + "\\tfirst\tpage||\tc||\r\n" + kCount + "2\r\n" + kEscaped + "1:BB7EAB9A\r\n");
}

TEST_F(PageStoreTest, LongNotesSurviveWhole) {
    std::u16string big;
    // Over a mebibyte of text, repeated until at least 1,048,576 UTF-16 units, to show nothing is
    // cut off on the way through.
    while (big.size() < 1024 * 1024)
        big += u"\u9752\u67ab\u8d34 note text, line\r\n";
    RecordingBook note;
    note.Fill({big, u"second"}, 1);
    ASSERT_EQ(pages.SavePages(note.book), SaveOutcome::Written);
    RecordingBook restarted;
    // A temporary store loads the book, so nothing cached by the saving store helps.
    PageStore(store, SystemCodec()).LoadPages(restarted.book);
    EXPECT_EQ(restarted.Texts(), (std::vector<std::u16string>{big, u"second"}));
}

TEST_F(PageStoreTest, StartUpWritesAtMostOnceAndNotAtAllWhenTheFileHoldsTheBook) {
    WriteFile(File(), PlainFile("a||||c||", "3"));
    auto note = Start();
    // The file already matches the loaded book, so start-up writes nothing.
    EXPECT_EQ(files.Writes(), 0);

    WriteFile(File(), PlainFile("a||b||c||", "2"));
    note = Start();
    // The surplus item "c" is dropped in a single rewrite so that the file matches the two-page
    // book.
    EXPECT_EQ(files.Writes(), 1);
    EXPECT_EQ(NoteBytes(File()), PlainFile("a||b||", "2"));
}

TEST_F(PageStoreTest, AnIdleNoteWritesNothingAndTakesInAnOutsideChange) {
    auto note = Start();
    int before = files.Writes();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pages.SavePages(note->book), SaveOutcome::Unchanged);
    EXPECT_EQ(files.Writes(), before);

    note->book.Editor(1).SetText(u"typed");
    EXPECT_EQ(pages.SavePages(note->book), SaveOutcome::Written);
    EXPECT_EQ(pages.SavePages(note->book), SaveOutcome::Unchanged);

    WriteFile(File(), PlainFile("someone else||and more||", "2"));
    int writes = files.Writes();
    // The file no longer holds what this store last wrote. The save takes the outside text into
    // the book instead of writing over it, and makes no write.
    EXPECT_EQ(pages.SavePages(note->book), SaveOutcome::TakenIn);
    EXPECT_EQ(note->Texts(), (std::vector<std::u16string>{u"someone else", u"and more"}));
    EXPECT_EQ(pages.SavePages(note->book), SaveOutcome::Unchanged);
    EXPECT_EQ(files.Writes(), writes);
    EXPECT_EQ(NoteBytes(File()), PlainFile("someone else||and more||", "2"));
}

TEST_F(PageStoreTest, PageSavesKeepTheSettingsSection) {
    // A settings section before the pages and an unrelated section after them must keep their
    // bytes and order through a page save.
    WriteFile(File(), "[\xd7\xd4\xb6\xa8\xd2\xe5]\r\n\xb1\xb3\xbe\xb0=blue1\r\n" + PlainFile("x||", "1") +
                          "[other]\r\nk=v\r\n");
    auto note = Start();
    note->book.Editor(1).SetText(u"y");
    pages.SavePages(note->book);
    EXPECT_EQ(NoteBytes(File()), "[\xd7\xd4\xb6\xa8\xd2\xe5]\r\n\xb1\xb3\xbe\xb0=blue1\r\n" + PlainFile("y||", "1") +
                                     "[other]\r\nk=v\r\n");
    EXPECT_EQ(store.Read(keys::kSettingsSection, keys::kBackground), "blue1");
}

// Every step of a save can fail, once or from then on: the file is always the old note or the
// new one, the failure is reported, and the next save retries.
TEST_F(PageStoreTest, AFailedSaveLeavesTheOldFileAndIsRetried) {
    // Six operations, three errors and once-or-sticky give 36 runs. FailAt with 1 fails the first
    // matching operation.
    const FileOp ops[] = {FileOp::Read, FileOp::Create, FileOp::Write, FileOp::Flush, FileOp::Close, FileOp::Replace};
    const FileError errors[] = {FileError::DiskFull, FileError::AccessDenied, FileError::Locked};
    for (FileOp op : ops) {
        for (FileError error : errors) {
            for (bool sticky : {false, true}) {
                SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(op) << " error " << static_cast<int>(error)
                                                << " sticky " << sticky);
                // Clears any failure left from the previous run before the file is reset and
                // loaded.
                files.Heal();
                WriteFile(File(), PlainFile("old||", "1"));
                auto note = Start();
                note->book.Editor(1).SetText(u"new");
                files.FailAt(op, 1, error, sticky);
                EXPECT_EQ(pages.SavePages(note->book), SaveOutcome::Failed);
                EXPECT_EQ(pages.LastError(), error);
                EXPECT_EQ(NoteBytes(File()), PlainFile("old||", "1"));
                // A failure at any step leaves no temporary file behind.
                EXPECT_FALSE(std::filesystem::exists(File().string() + ".tmp"));
                // A one-time failure is over, so the retry writes. A sticky one keeps failing
                // until Heal.
                EXPECT_EQ(pages.SavePages(note->book), sticky ? SaveOutcome::Failed : SaveOutcome::Written);
                files.Heal();
                pages.SavePages(note->book);
                EXPECT_EQ(NoteBytes(File()), PlainFile("new||", "1"));
                // A successful save clears the error from the earlier failures.
                EXPECT_EQ(pages.LastError(), FileError::None);
            }
        }
    }
}

TEST_F(PageStoreTest, SingleKeyWritesAreAtomicToo) {
    WriteFile(File(), PlainFile("keep||", "1"));
    // A single-key write also goes through a flushed temporary file. Failing the flush must leave
    // the file exactly as it was.
    files.FailAt(FileOp::Flush, 1, FileError::DiskFull, false);
    EXPECT_FALSE(store.Write(keys::kSettingsSection, keys::kMute, keys::kTrue));
    EXPECT_EQ(NoteBytes(File()), PlainFile("keep||", "1"));
    EXPECT_TRUE(store.Write(keys::kSettingsSection, keys::kMute, keys::kTrue));
    // No settings section existed yet, so the retried write appends one after the pages.
    EXPECT_EQ(NoteBytes(File()),
              PlainFile("keep||", "1") + "[\xd7\xd4\xb6\xa8\xd2\xe5]\r\n\xbe\xb2\xd2\xf4=\xd5\xe6\r\n");
}

TEST(PageEscaping, UnknownEscapesAndTruncatedCodesStayAsWritten) {
    EXPECT_EQ(UnescapePage("a\\qb", SystemCodec()), u"a\\qb");
    EXPECT_EQ(UnescapePage("\\u12", SystemCodec()), u"\\u12");
    EXPECT_EQ(UnescapePage("end\\", SystemCodec()), u"end\\");
    EXPECT_EQ(UnescapePage("\\u00410", SystemCodec()), u"A0");
    EXPECT_EQ(EscapePage(u" a|b\\\r\n", SystemCodec()), "\\u0020a\\pb\\\\\\r\\n");
    // The euro sign is a single byte (0x80) in code page 936: the decoder must not pair it
    // with the backslash that follows.
    for (std::u16string text : {u"\u20ac\n", u"\u20ac\\", u"x\u20ac\u20ac\x00|"}) {
        // Each text must come back unchanged after an escape and unescape round trip.
        EXPECT_EQ(UnescapePage(EscapePage(text, SystemCodec()), SystemCodec()), text);
    }
}

} // namespace

namespace {

// With the writer thread the window thread only encodes; the file still ends up holding the
// book, failures still show and are retried, and settings written meanwhile are kept.
TEST_F(PageStoreTest, TheWriterThreadSavesRetriesAndKeepsSettings) {
    // With the writer running, saves only encode and hand the note over. Flush waits for queued
    // writes, so the bytes are checked only after it.
    pages.StartWriter();
    auto note = Start();
    pages.Flush();
    EXPECT_EQ(NoteBytes(File()), PlainFile("||", "1"));

    note->book.Editor(1).SetText(u"typed");
    // Written means the note was handed over. The file itself changes only by the next Flush.
    EXPECT_EQ(pages.SavePages(note->book), SaveOutcome::Written);
    pages.Flush();
    EXPECT_EQ(NoteBytes(File()), PlainFile("typed||", "1"));
    int writes = files.Writes();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pages.SavePages(note->book), SaveOutcome::Unchanged);
    pages.Flush();
    EXPECT_EQ(files.Writes(), writes) << "an idle note writes nothing";

    // Every replace now fails until Heal, so the new text never reaches the file.
    files.FailAt(FileOp::Replace, 1, FileError::DiskFull, true);
    note->book.Editor(1).SetText(u"while the disk is full");
    pages.SavePages(note->book);
    pages.Flush();
    EXPECT_EQ(pages.LastError(), FileError::DiskFull);
    EXPECT_EQ(NoteBytes(File()), PlainFile("typed||", "1"));
    files.Heal();
    // The book has not changed since the failed save, yet this save writes it: a failed write does
    // not count as saved.
    pages.SavePages(note->book); // the next tick tries again
    pages.Flush();
    EXPECT_EQ(pages.LastError(), FileError::None);
    EXPECT_EQ(NoteBytes(File()), PlainFile("while the disk is full||", "1"));

    // Settings written on the window thread while pages are being written are never lost.
    for (int i = 0; i < 50; ++i) {
        note->book.Editor(1).SetText(u"page " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
        pages.SavePages(note->book);
        store.Write(keys::kSettingsSection, keys::kBackground, i % 2 ? "blue1" : "red1");
    }
    pages.Flush();
    EXPECT_EQ(store.Read(keys::kSettingsSection, keys::kBackground), "blue1");
    EXPECT_EQ(store.Read(keys::kContentSection, keys::kContent), "page x||");
}

} // namespace
