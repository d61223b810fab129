// Another program (a sync client) moves its copy over the file while a write is under way:
// between the new file being written and it being moved over the old one.  Its change is never
// lost: the write gives up (Changed) or is made again on top of it.
#include "fake_book.h"
#include "store_fixtures.h"

#include "model/config_keys.h"
#include "model/config_store.h"
#include "model/page_escaping.h"
#include "model/page_writer.h"
#include "model/text_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kHead = "[\xc4\xda\xc8\xdd]\r\n\xc4\xda\xc8\xdd=";                 // [内容] 内容=
const std::string kCount = "\xd7\xdc\xd2\xb3\xca\xfd=";                              // 总页数=
const std::string kSettingsHead = "[\xd7\xd4\xb6\xa8\xd2\xe5]\r\n\xb1\xb3\xbe\xb0="; // [自定义] 背景=

std::string NoteFile(const std::string& pages, int count, const std::string& background) {
    return kHead + pages + "\r\n" + kCount + std::to_string(count) + "\r\n" + kSettingsHead + background + "\r\n";
}

class ReplaceRaceTest : public ::testing::Test {
protected:
    fs::path File() const { return dir.path / "config.ini"; }

    // What a sync client does: its whole copy written elsewhere, then moved over the file.
    void MoveInOutsideCopy(const std::string& bytes) {
        WriteFile(dir.path / "sync.partial", bytes);
        fs::rename(dir.path / "sync.partial", File());
        ++outsideChanges;
    }

    FileError WritePages(const std::vector<std::u16string>& pages, const StoredDigest& guard) {
        RecordingBook note;
        note.Fill(pages, 1);
        return WriteStored(store, EncodePages(note.book, SystemCodec()), guard);
    }

    StoredDigest FileDigest() {
        StoredPages stored;
        EXPECT_EQ(ReadStoredPages(store, stored), FileError::None);
        return DigestOf(stored);
    }

    void ExpectNoTemporaryFile() {
        for (const auto& entry : fs::directory_iterator(dir.path))
            EXPECT_NE(entry.path().extension(), ".tmp");
    }

    TempDir dir;
    FaultyFileSystem files;
    ConfigStore store{File(), files, SystemCodec()};
    int outsideChanges = 0;
};

TEST_F(ReplaceRaceTest, APageWriteNeverReplacesPagesMovedInWhileItWrote) {
    const struct {
        const char* name;
        std::string outside;
    } cases[] = {
        {"another page added", NoteFile("a||b||c||", 3, "blue1")},
        // The same size and, maybe, the same time: only the file's identity tells them apart.
        {"a page changed, same size", NoteFile("x||b||", 2, "blue1")},
        {"the pages gone", kSettingsHead + "blue1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(File(), NoteFile("a||b||", 2, "blue1"));
        const StoredDigest guard = FileDigest();
        files.afterClose = [&] { MoveInOutsideCopy(c.outside); };
        EXPECT_EQ(WritePages({u"a", u"b typed here"}, guard), FileError::Changed);
        files.afterClose = nullptr;
        EXPECT_EQ(ReadFile(File()), c.outside);
        ExpectNoTemporaryFile();
    }
}

// What the write did not read is not its business: a change to the settings alone, moved in
// while the pages were being written, is kept and the pages go on top of it.
TEST_F(ReplaceRaceTest, APageWriteIsMadeAgainOnTopOfASettingsChange) {
    WriteFile(File(), NoteFile("a||b||", 2, "blue1"));
    const StoredDigest guard = FileDigest();
    files.afterClose = [&] {
        if (outsideChanges == 0) MoveInOutsideCopy(NoteFile("a||b||", 2, "red1"));
    };
    EXPECT_EQ(WritePages({u"a", u"b typed here"}, guard), FileError::None);
    EXPECT_EQ(ReadFile(File()), NoteFile("a||b typed here||", 2, "red1"));
    EXPECT_EQ(files.Writes(), 1);
    ExpectNoTemporaryFile();
}

// A settings write never read the pages: pages moved in while it wrote stay, with the setting
// made again on top of them.
TEST_F(ReplaceRaceTest, ASettingsWriteIsMadeAgainOnTopOfPagesMovedIn) {
    WriteFile(File(), NoteFile("a||b||", 2, "blue1"));
    files.afterClose = [&] {
        if (outsideChanges == 0) MoveInOutsideCopy(NoteFile("a||b||c from the other computer||", 3, "blue1"));
    };
    EXPECT_TRUE(store.Write(keys::kSettingsSection, keys::kBackground, "green1"));
    EXPECT_EQ(ReadFile(File()), NoteFile("a||b||c from the other computer||", 3, "green1"));
    ExpectNoTemporaryFile();
}

// A file that changes under every try: the write gives up without writing, the setting waits,
// and goes in with the next write once the file is still.
TEST_F(ReplaceRaceTest, AFileThatNeverHoldsStillIsNotWrittenOver) {
    WriteFile(File(), NoteFile("a||", 1, "blue1"));
    files.afterClose = [&] { MoveInOutsideCopy(NoteFile("a||" + std::to_string(outsideChanges) + "||", 2, "blue1")); };
    EXPECT_FALSE(store.Write(keys::kSettingsSection, keys::kBackground, "green1"));
    const std::string last = NoteFile("a||" + std::to_string(outsideChanges - 1) + "||", 2, "blue1");
    EXPECT_EQ(ReadFile(File()), last);
    EXPECT_EQ(files.Writes(), 0);
    EXPECT_GT(outsideChanges, 1) << "tried more than once";
    ExpectNoTemporaryFile();

    files.afterClose = nullptr;
    EXPECT_EQ(store.WritePending(), FileError::None);
    EXPECT_EQ(ReadFile(File()), NoteFile("a||" + std::to_string(outsideChanges - 1) + "||", 2, "green1"));
}

} // namespace
