// The note started while another program holds its configuration file without sharing (a
// scanner or a sync client at log-on): it waits, never writes over the file, keeps what is
// typed, and takes the stored pages and settings in once the file is free.
#include "note_fixture.h"

#include "ui/controls/picture_control.h"

#include <algorithm>

namespace {

// Holds a file open with no sharing, as the other program does.
class HeldFile {
public:
    explicit HeldFile(const std::filesystem::path& path)
        : handle_(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldFile() { Release(); }
    bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }
    void Release() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

const std::string kBlueMuted =
    SettingsFile("\xb1\xb3\xbe\xb0=blue1\r\n\xbe\xb2\xd2\xf4=\xd5\xe6\r\n"); // 背景=blue1 静音=真

TEST_F(NoteTest, AHeldFileAtStartUpIsWaitedForAndNeverWrittenOver) {
    const std::string stored = PagesFile("one||two||three||", "3") + kBlueMuted;
    WriteBytes(file, stored);
    HeldFile held(file);
    ASSERT_TRUE(held.Held());
    Start();

    EXPECT_EQ(book().PageCount(), 1);
    EXPECT_TRUE(program->pages.Waiting());
    EXPECT_TRUE(IsWindowVisible(program->note.controls.saveNotice));
    EXPECT_EQ(WindowText(program->note.controls.saveNotice), L"正在等待配置文件…");
    EXPECT_EQ(ControlPictureName(note().controls.sheet), "white1") << "nothing stored is known yet";

    // Typing, a new page, a skin change: all kept while the file stays held.
    SendMessageW(EditorWindow(book().Editor(1)), WM_CHAR, L'x', 0);
    Press(note().controls.newLabel);
    book().Editor(2).SetText(u"second");
    program->store.Write(keys::kSettingsSection, keys::kBar, "green2");
    Pump(1500);
    held.Release();
    EXPECT_EQ(ReadBytes(file), stored) << "nothing was written while the file was held";

    Pump(1200); // the retries run even before the note has had the focus
    EXPECT_FALSE(program->pages.Waiting());
    EXPECT_EQ(book().PageCount(), 5);
    EXPECT_EQ(PageText(1), u"one");
    EXPECT_EQ(PageText(3), u"three");
    EXPECT_EQ(PageText(4), u"x");
    EXPECT_EQ(PageText(5), u"second");
    EXPECT_EQ(book().CurrentPage(), 5);
    EXPECT_EQ(WindowText(note().controls.counterLabel), L"5/5");
    EXPECT_FALSE(IsWindowVisible(program->note.controls.saveNotice));
    EXPECT_EQ(ControlPictureName(note().controls.sheet), "blue1");
    EXPECT_EQ(ControlPictureName(note().controls.barButton), "green2") << "the change made meanwhile wins";
    EXPECT_EQ(note().muteSetting, "\xd5\xe6");
    program->pages.Flush();
    EXPECT_EQ(program->store.Read(keys::kContentSection, keys::kContent), "one||two||three||x||second||");
    EXPECT_EQ(program->store.Read(keys::kContentSection, keys::kPageCount), "5");
    EXPECT_EQ(program->store.Read(keys::kSettingsSection, keys::kBar), "green2");
    EXPECT_EQ(program->store.Read(keys::kSettingsSection, keys::kBackground), "blue1");
}

TEST_F(NoteTest, AHeldFileWithNothingTypedOpensOnTheStoredLastPage) {
    const std::string stored = PagesFile("one||two||three||", "3") + kBlueMuted;
    WriteBytes(file, stored);
    {
        HeldFile held(file);
        Start();
        EXPECT_TRUE(program->pages.Waiting());
    }
    Pump(1200);
    EXPECT_EQ(book().PageCount(), 3);
    EXPECT_EQ(book().CurrentPage(), 3);
    EXPECT_EQ(PageText(3), u"three");
    EXPECT_EQ(WindowText(note().controls.counterLabel), L"3/3");
    program->pages.Flush();
    EXPECT_EQ(ReadBytes(file), stored) << "the file already held the book";
}

// Exit through the real save path while the file is held: nothing is written over it, the
// user is asked (with the reason), and what was typed comes back at the next start, once.
TEST_F(NoteTest, LeavingWhileTheFileIsHeldAsksAndTheNextStartPutsTheTextBack) {
    const std::string stored = PagesFile("one||two||three||", "3");
    WriteBytes(file, stored);
    HeldFile held(file);
    Start();
    book().Editor(1).SetText(u"typed while held");
    std::vector<FileError> asked;
    note().askToWait = [&asked](FileError reason, bool recovered) {
        asked.push_back(reason);
        EXPECT_TRUE(recovered);
        return asked.size() < 2; // wait once, then exit anyway
    };
    LeaveNote(*program, true);
    held.Release();
    EXPECT_EQ(ReadBytes(file), stored);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], FileError::Locked);
    const std::filesystem::path recovery = dir / L"青枫贴恢复.ini";
    EXPECT_TRUE(std::filesystem::exists(recovery));

    DestroyWindow(program->note.controls.window);
    program.reset();
    Start();
    program->pages.Flush();
    std::vector<std::u16string> texts;
    for (int k = 1; k <= book().PageCount(); ++k)
        texts.push_back(PageText(k));
    // The recovered page shares no page with the file: where it goes among them is the merge's
    // choice (the same on every computer).
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"one", u"three", u"two", u"typed while held"}));
    EXPECT_NE(program->store.Read(keys::kContentSection, keys::kContent).find("typed while held||"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(recovery)) << "taken in once, then kept in the history folder";
    EXPECT_TRUE(std::filesystem::exists(dir / L"青枫贴历史" / L"青枫贴恢复.ini"));
}

// The end of the Windows session asks nothing: the text goes to the recovery file.
TEST_F(NoteTest, TheSessionEndWhileTheFileIsHeldWritesTheRecoveryFileWithoutAsking) {
    WriteBytes(file, PagesFile("one||", "1"));
    Start();
    book().Editor(1).SetText(u"one and more");
    HeldFile held(file);
    int asked = 0;
    note().askToWait = [&asked](FileError, bool) {
        ++asked;
        return false;
    };
    SendMessageW(note().controls.window, WM_QUERYENDSESSION, 0, 0);
    SendMessageW(note().controls.window, WM_ENDSESSION, TRUE, 0);
    held.Release();
    EXPECT_EQ(asked, 0);
    EXPECT_NE(ReadBytes(dir / L"青枫贴恢复.ini").find("one and more"), std::string::npos);
}

} // namespace
