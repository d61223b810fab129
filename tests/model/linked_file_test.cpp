// A configuration file that is a symbolic link (one way to put it in a synced folder): every
// write goes to the file the link ends at, and the link stays a link.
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

const std::string kSettings = "[\xd7\xd4\xb6\xa8\xd2\xe5]\r\n\xb1\xb3\xbe\xb0=blue1\r\n"; // [自定义] 背景=blue1

// Saves a page and a setting the way the note does, through the path given.
void SaveThrough(const fs::path& path, const std::u16string& page) {
    ConfigStore store(path, RealFileSystem(), SystemCodec());
    StoredPages before;
    const FileError read = ReadStoredPages(store, before);
    ASSERT_TRUE(read == FileError::None || read == FileError::NotFound);
    RecordingBook note;
    note.Fill({page}, 1);
    ASSERT_EQ(WriteStored(store, EncodePages(note.book, SystemCodec()), DigestOf(before)), FileError::None);
    ASSERT_TRUE(store.Write(keys::kSettingsSection, keys::kBar, "green2"));
}

std::u16string PageIn(const fs::path& path) {
    ConfigStore store(path, RealFileSystem(), SystemCodec());
    StoredPages stored;
    EXPECT_EQ(ReadStoredPages(store, stored), FileError::None);
    return StoredPageTexts(stored, SystemCodec()).at(0);
}

TEST(LinkedFile, WritesGoToTheFileTheLinksEndAtAndTheLinksStay) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // link -> where it points, in order
        std::string file;                                       // what they end at, in the folder
    } cases[] = {
        {"a relative link into another folder", {{"config.ini", "synced/note.ini"}}, "synced/note.ini"},
        {"an absolute link", {{"config.ini", "@/synced/note.ini"}}, "synced/note.ini"},
        {"a chain of two links", {{"config.ini", "hop.ini"}, {"hop.ini", "synced/note.ini"}}, "synced/note.ini"},
        {"a link from another folder, relative to its own",
         {{"config.ini", "links/hop.ini"}, {"links/hop.ini", "../synced/note.ini"}},
         "synced/note.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directories(dir.path / "synced");
        fs::create_directories(dir.path / "links");
        WriteFile(dir.path / c.file, kSettings);
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to.starts_with("@") ? (dir.path / to.substr(2)).string() : to, dir.path / link);
        const fs::path config = dir.path / "config.ini";
        EXPECT_EQ(fs::weakly_canonical(RealFileSystem().FinalPath(config)), fs::weakly_canonical(dir.path / c.file));

        SaveThrough(config, u"\u4E2D\u6587\nnew");
        for (const auto& [link, to] : c.links)
            EXPECT_TRUE(fs::is_symlink(dir.path / link)) << link;
        const std::string saved = ReadFile(dir.path / c.file);
        EXPECT_NE(saved.find(kSettings.substr(0, kSettings.size() - 2)), std::string::npos) << "settings kept";
        EXPECT_NE(saved.find("\xb2\xbc\xcc\xf5=green2"), std::string::npos) << "the setting written";
        EXPECT_EQ(PageIn(dir.path / c.file), u"\u4E2D\u6587\nnew");
        // No temporary file left anywhere, and none beside the link.
        for (const auto& entry : fs::recursive_directory_iterator(dir.path))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();

        // Two notes that share the file through the link and directly see each other's writes.
        SaveThrough(dir.path / c.file, u"from the other note");
        EXPECT_EQ(PageIn(config), u"from the other note");
    }
}

// A link to a file that is not there (yet): the file is made where the link points.
TEST(LinkedFile, ADanglingLinkGetsItsFile) {
    TempDir dir;
    fs::create_directories(dir.path / "synced");
    fs::create_symlink("synced/note.ini", dir.path / "config.ini");
    SaveThrough(dir.path / "config.ini", u"first");
    EXPECT_TRUE(fs::is_symlink(dir.path / "config.ini"));
    EXPECT_EQ(PageIn(dir.path / "synced/note.ini"), u"first");
}

// A path that is no link gives itself, and so does a loop of links (the write then fails there,
// as on any file that cannot be opened, rather than following the loop).
TEST(LinkedFile, PathsThatAreNoLinksGiveThemselves) {
    TempDir dir;
    WriteFile(dir.path / "plain.ini", kSettings);
    EXPECT_EQ(RealFileSystem().FinalPath(dir.path / "plain.ini"), dir.path / "plain.ini");
    EXPECT_EQ(RealFileSystem().FinalPath(dir.path / "missing.ini"), dir.path / "missing.ini");
    fs::create_symlink("b.ini", dir.path / "a.ini");
    fs::create_symlink("a.ini", dir.path / "b.ini");
    EXPECT_EQ(RealFileSystem().FinalPath(dir.path / "a.ini"), dir.path / "a.ini");
}

} // namespace
