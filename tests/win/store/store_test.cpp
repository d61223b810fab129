// The configuration store against the real Windows file and profile functions (under Wine).
#include "../../model/fake_book.h"

#include "model/config_keys.h"
#include "model/config_store.h"
#include "model/page_store.h"
#include "model/text_codec.h"
#include "platform/unique.h"

#include "tests/support/file_bytes.h"
#include "tests/win/temp_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Reads a fixture as raw bytes from tests/fixtures under QF_SOURCE_DIR, so the tests compare what
// was written byte for byte.
std::string Fixture(const char* name) {
    return ReadBytes(std::filesystem::path(QF_SOURCE_DIR) / "tests/fixtures" / name);
}

// Fails the chosen step of a save, passing everything else to the real file system.
class ReplaceFails final : public FileSystem {
public:
    // While true, Replace returns FileError::Other and touches neither path; set it to false to
    // let the next save reach the real file system.
    bool fail = true;
    FileError ReadAll(const std::filesystem::path& p, std::string& b) override { return Real().ReadAll(p, b); }
    FileStamp Stamp(const std::filesystem::path& p) override { return Real().Stamp(p); }
    FileError CreateTemp(const std::filesystem::path& p) override { return Real().CreateTemp(p); }
    FileError Write(std::string_view b) override { return Real().Write(b); }
    FileError Flush() override { return Real().Flush(); }
    FileError Close() override { return Real().Close(); }
    // Only this step fails, so a save still writes and closes its temporary file. The test then
    // checks that the old file is untouched and that no ".tmp" file is left.
    FileError Replace(const std::filesystem::path& t, const std::filesystem::path& p) override {
        return fail ? FileError::Other : Real().Replace(t, p);
    }
    void Remove(const std::filesystem::path& p) override { Real().Remove(p); }
    std::filesystem::path FinalPath(const std::filesystem::path& p) override { return Real().FinalPath(p); }

private:
    // Every call goes to the one real file system, so the flag is this class's only state.
    static FileSystem& Real() { return RealFileSystem(); }
};

// Each test gets its own temp folder and the configuration file's path inside it. The file itself
// is not created here.
class WinStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture bytes and the code page literals in these tests only match under code page
        // 936.
        ASSERT_EQ(GetACP(), 936u) << "tests expect code page 936 (LC_ALL=zh_CN.UTF-8)";
        dir = NewTempFolder(L"store");
        file = ConfigFileIn(dir);
    }
    // RemoveTempFolder clears the read-only attribute first, so a test that stops partway through
    // the read-only case still leaves no folder behind.
    void TearDown() override { RemoveTempFolder(dir); }

    std::filesystem::path dir;
    std::filesystem::path file;
};

TEST_F(WinStoreTest, WritesTheExpectedGbkBytes) {
    ConfigStore store(file, RealFileSystem(), SystemCodec());
    PageStore pages(store, SystemCodec());
    RecordingBook note;
    note.Fill({u"A", u"", u"C"}, 1);
    ASSERT_EQ(pages.SavePages(note.book), SaveOutcome::Written);
    ASSERT_TRUE(store.Write(keys::kSettingsSection, keys::kBackground, "blue1"));
    ASSERT_TRUE(store.Write(keys::kSettingsSection, keys::kMute, keys::kTrue));
    // Both settings are written after SavePages, and the fixture holds pages and settings
    // together. This checks that single-key writes made after a save keep the saved pages.
    EXPECT_EQ(NoteBytes(file), Fixture("three-pages.ini"));

    // Line breaks, "||", a leading space and an emoji are kept by the escaped form.
    std::filesystem::remove(file);
    ConfigStore fresh(file, RealFileSystem(), SystemCodec());
    PageStore freshPages(fresh, SystemCodec());
    RecordingBook tricky;
    // There is no file yet, so editor 1 is the only page; the test fills it and then adds page 2.
    freshPages.LoadPages(tricky.book); // a first run: one empty page
    tricky.book.Editor(1).SetText(u"\u5185\u5bb9\n\u771f");
    tricky.book.NewPage();
    tricky.book.Editor(2).SetText(u" x|\U0001F600");
    ASSERT_EQ(freshPages.SavePages(tricky.book), SaveOutcome::Written);
    EXPECT_EQ(NoteBytes(file), Fixture("escaped-pages.ini"));
    RecordingBook restarted;
    // A new PageStore reads back through the escaped form, so the round trip is checked as well as
    // the bytes.
    PageStore(fresh, SystemCodec()).LoadPages(restarted.book);
    EXPECT_EQ(restarted.Texts(), tricky.Texts());
}

// The same sequence of writes through WritePrivateProfileStringA and through the store gives
// the same file, so files move freely between this program and anything that uses the profile API.
TEST_F(WinStoreTest, LayoutAgreesWithWritePrivateProfileString) {
    struct Step {
        std::string_view section, key, value;
    };
    // The steps go back to a section after the other one was written, overwrite existing keys and
    // end with an empty value. This covers where new keys and sections go and how old values are
    // replaced.
    const Step steps[] = {
        {keys::kContentSection, keys::kContent, "||"},
        {keys::kContentSection, keys::kPageCount, "1"},
        {keys::kSettingsSection, keys::kBackground, "green1"},
        {keys::kContentSection, keys::kPageCount, "2"},
        {keys::kSettingsSection, keys::kMute, keys::kTrue},
        {keys::kContentSection, keys::kContent, "a||\xc4\xda\xc8\xdd||"},
        {keys::kSettingsSection, keys::kFontName, ""},
    };
    std::filesystem::path profileFile = dir / "profile.ini";
    std::string profilePath = profileFile.string();
    ConfigStore store(file, RealFileSystem(), SystemCodec());
    for (const Step& step : steps) {
        WritePrivateProfileStringA(std::string(step.section).c_str(), std::string(step.key).c_str(),
                                   std::string(step.value).c_str(), profilePath.c_str());
        ASSERT_TRUE(store.Write(step.section, step.key, step.value));
        // The files are compared after every step, so a failure names the first step at which the
        // layouts differ.
        EXPECT_EQ(ReadBytes(file), ReadBytes(profileFile)) << "after writing " << step.value;
    }
}

TEST_F(WinStoreTest, ReadsWhatTheProfileFunctionsWrite) {
    // Each value is also its own key, or "empty" for the empty one. The values cover spaces at
    // both ends, both kinds of quotes, '=', ';' and code page bytes.
    const char* values[] = {"plain", "  spaced  ", "\"quoted\"", "'single'", "a=b", "", "\xd5\xe6", "x;y"};
    file = dir / "read.ini"; // an ASCII name, so that the A functions find the same file
    std::string path = file.string();
    for (const char* value : values)
        WritePrivateProfileStringA("s", value[0] ? value : "empty", value, path.c_str());
    // Keys written by hand with the odd spacing people use.
    std::string text = ReadBytes(file) + "[t]\r\n  spaced key  =  v  \r\nQUOTE=\"a b\"\r\n";
    WriteBytes(file, text);
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str()); // drop the profile cache

    ConfigStore store(file, RealFileSystem(), SystemCodec());
    // GetPrivateProfileStringA with an empty default gives the expected answer. For a missing key
    // or section, the store must also return the empty string.
    auto check = [&](const char* section, const char* key) {
        char buffer[1024];
        GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, path.c_str());
        EXPECT_EQ(store.Read(section, key), buffer) << section << "/" << key;
    };
    for (const char* value : values)
        check("s", value[0] ? value : "empty");
    check("t", "spaced key");
    // "T" and "quote" differ in case from "[t]" and "QUOTE", so the store must match sections and
    // keys without regard to case, as the profile functions do.
    check("T", "quote");
    check("s", "missing");
    check("missing", "plain");
}

TEST_F(WinStoreTest, AnInterruptedSaveLeavesTheOldFile) {
    WriteBytes(file, Fixture("three-pages.ini"));
    ReplaceFails files;
    ConfigStore store(file, files, SystemCodec());
    PageStore pages(store, SystemCodec());
    RecordingBook note;
    pages.LoadPages(note.book);
    note.book.Editor(1).SetText(u"changed");
    // The save fails at Replace. The fixture bytes stay in place, and the temporary file is
    // removed.
    EXPECT_EQ(pages.SavePages(note.book), SaveOutcome::Failed);
    EXPECT_EQ(ReadBytes(file), Fixture("three-pages.ini"));
    EXPECT_FALSE(std::filesystem::exists(file.wstring() + L".tmp"));

    // The same PageStore still holds the changed text, so the retry writes it. The background
    // setting from the fixture survives the rewrite.
    files.fail = false;
    EXPECT_EQ(pages.SavePages(note.book), SaveOutcome::Written);
    // Each page is followed by "||": the pages "changed", "" and "C" give "changed||||C||".
    EXPECT_EQ(store.Read(keys::kContentSection, keys::kContent), "changed||||C||");
    EXPECT_EQ(store.Read(keys::kSettingsSection, keys::kBackground), "blue1");
}

TEST_F(WinStoreTest, ReadOnlyAndLockedFilesFailUntilWritableAgain) {
    WriteBytes(file, Fixture("three-pages.ini"));
    ConfigStore store(file, RealFileSystem(), SystemCodec());
    PageStore pages(store, SystemCodec());
    RecordingBook note;
    pages.LoadPages(note.book);
    note.book.Editor(3).SetText(u"typed while read-only");

    // A read-only target makes the save fail with AccessDenied and leaves its bytes as they were.
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(pages.SavePages(note.book), SaveOutcome::Failed);
    EXPECT_EQ(pages.LastError(), FileError::AccessDenied);
    EXPECT_EQ(ReadBytes(file), Fixture("three-pages.ini"));
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);

    {
        // A share mode of 0 keeps every other open out while this handle lives. The save must
        // report Locked rather than AccessDenied.
        UniqueHandle lock(
            CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_NE(lock.get(), INVALID_HANDLE_VALUE);
        EXPECT_EQ(pages.SavePages(note.book), SaveOutcome::Failed);
        EXPECT_EQ(pages.LastError(), FileError::Locked);
    }
    // The handle closes at the end of the block, and the failed save has changed nothing.
    EXPECT_EQ(ReadBytes(file), Fixture("three-pages.ini"));

    // Once the file is writable and unlocked, the same edit saves. Pages 1 and 2 keep the
    // fixture's "A" and "".
    EXPECT_EQ(pages.SavePages(note.book), SaveOutcome::Written);
    RecordingBook restarted;
    PageStore(store, SystemCodec()).LoadPages(restarted.book);
    EXPECT_EQ(restarted.Texts(), (std::vector<std::u16string>{u"A", u"", u"typed while read-only"}));
}

} // namespace
